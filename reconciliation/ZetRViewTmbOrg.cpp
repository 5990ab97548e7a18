/*
 * Shows the original clock-ins of one person and day in a read-only grid. The constructor ties a
 * query collection to a table model and leaves the query closed; LoadTerminalClockIns then sets
 * person and day and opens it. The model asks CellColour for the text colour, passing it the
 * column title and the row's direction and cause, so the query's wording, the titles and the
 * colour rules have to agree.
 */
#include "reconciliation/ZetRViewTmbOrg.h"
#include "suite/QzDataSource.h"
#include "suite/QzItemModel.h"
#include "suite/QzQueryCollection.h"
#include <QBrush>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The two lists run in parallel, one title per field. CellColour recognises columns by title, so
// renaming "Verso" or "Causale" here without changing it there loses the colours.
const QStringList kFields{QStringLiteral("ITMBORA"), QStringLiteral("VERSO"), QStringLiteral("STMBQCASUALCODE")};
const QStringList kTitles{QStringLiteral("Timbratura"), QStringLiteral("Verso"), QStringLiteral("Causale")};

// The colour of a cell depends on other columns of its row.
class TmbOrgModel : public QzItemModel
{
public:
    using QzItemModel::QzItemModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Roles other than the text colour, and a model without data set, take the inherited path;
        // the row lookups below need both a valid index and a data set.
        if (role != Qt::ForegroundRole || !index.isValid() || !DataSet())
            return QzItemModel::data(index, role);
        return TfrZetViewTmbOrg::CellColour(
            headerData(index.column(), Qt::Horizontal).toString(),
            DataSet()->Value(index.row(), QStringLiteral("VERSO")).toString(),
            DataSet()->Value(index.row(), QStringLiteral("STMBQCASUALCODE")).toString(), role);
    }
};
}

TfrZetViewTmbOrg::TfrZetViewTmbOrg(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frZetViewTmbOrg"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsTmbOrg"));
    pcMain->addTab(page, QStringLiteral("Timbrature originali"));
    layout->addWidget(pcMain);
    auto *pl = new QVBoxLayout(page);
    pl->setContentsMargins(0, 0, 0, 0);
    grTmbOrg = new QTableView(page);
    grTmbOrg->setObjectName(QStringLiteral("grTmbOrg"));
    grTmbOrg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grTmbOrg->setSelectionBehavior(QAbstractItemView::SelectRows);
    grTmbOrg->horizontalHeader()->setStretchLastSection(true);
    pl->addWidget(grTmbOrg);

    xqcTmbOrig = new QzQueryCollection(this);
    xqcTmbOrig->setObjectName(QStringLiteral("xqcTmbOrig"));
    // The time is held in minutes and split into hours and minutes, each padded to two digits: 485
    // gives 8 and 5, shown as "08.05". Sorting uses the raw minutes. A null or unknown direction
    // falls to "Nessun verso", whose 12 characters just fit the cast.
    xqcTmbOrig->SelectSQL = QStringLiteral(
        "SELECT LPAD(CAST(T.ITMBQORA / 60 AS VARCHAR(4)), 2, '0') || '.' || "
        "LPAD(CAST(MOD(T.ITMBQORA, 60) AS VARCHAR(2)), 2, '0') AS ITMBORA, "
        "CAST(CASE TRIM(T.STMBQVERSO) WHEN '0' THEN 'Entrata' WHEN '1' THEN 'Uscita' ELSE 'Nessun verso' END "
        "AS VARCHAR(12)) AS VERSO, T.STMBQCASUALCODE "
        "FROM TANABDG B JOIN TTMB_TIMBRATURE T ON T.IANABDGID = B.IANABDGID "
        "WHERE B.IANAID = :ANAID AND T.DTMBQDATA = :DATA ORDER BY T.ITMBQORA");
    xqcTmbOrig->SetParam(QStringLiteral("ANAID"), QVariant(QMetaType(QMetaType::Int)));
    xqcTmbOrig->SetParam(QStringLiteral("DATA"), QVariant(QMetaType(QMetaType::QDate)));
    xdsMain = new TQzDataSource(xqcTmbOrig, this);
    xdsMain->setObjectName(QStringLiteral("xdsMain"));
    m_model = new TmbOrgModel(xqcTmbOrig, this);
    m_model->SetColumns(kFields, kTitles);
    grTmbOrg->setModel(m_model);
}

QVariant TfrZetViewTmbOrg::CellColour(const QString &title, const QString &verso, const QString &cause, int role)
{
    if (role != Qt::ForegroundRole)
        return QVariant();
    if (title == QLatin1String("Verso") && verso.trimmed() == QLatin1String("Uscita"))
        return QBrush(Qt::red);
    if (title == QLatin1String("Verso") && verso.trimmed() == QLatin1String("Entrata"))
        return QBrush(QColor(0, 128, 0));
    // Codes are compared trimmed, so a padded "00" stays uncoloured, while an empty cause counts
    // as different and gets the blue brush.
    if (title == QLatin1String("Causale") && cause.trimmed() != QLatin1String("00"))
        return QBrush(Qt::blue);
    return QVariant();
}

void TfrZetViewTmbOrg::LoadTerminalClockIns(int ianaid, const QDate &day)
{
    // Despite its name, blocked holds whether updates were enabled before the call. Restoring that
    // value, not plain true, respects a caller that had already suspended painting.
    const bool blocked = grTmbOrg->updatesEnabled();
    grTmbOrg->setUpdatesEnabled(false);
    xqcTmbOrig->Close();
    xqcTmbOrig->SetParam(QStringLiteral("ANAID"), ianaid);
    // An invalid day becomes a null date, which no row equals in SQL, so the grid ends up empty.
    xqcTmbOrig->SetParam(QStringLiteral("DATA"), day.isValid() ? QVariant(day) : QVariant(QMetaType(QMetaType::QDate)));
    try {
        xqcTmbOrig->Open();
    } catch (...) {
        // Painting must be restored before the error goes on to the caller, otherwise the grid
        // would stay frozen.
        grTmbOrg->setUpdatesEnabled(blocked);
        throw;
    }
    grTmbOrg->setUpdatesEnabled(blocked);
}
