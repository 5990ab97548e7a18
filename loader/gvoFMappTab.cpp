/*
 * Shows the rows of a mapping table in a grid and lets the user fill each row's write fields from
 * a row picked in a child lookup list. Key presses in the grid views arrive through the event
 * filter, which maps or clears the current row. Mapping copies the lookup's current row, so both
 * datasets must stand on the right record first. The mark field holds a letter plus a run id, and
 * the cell colours are derived from it. Window places are kept in function statics, so they
 * outlive each dialog.
 */
#include "loader/gvoFMappTab.h"
#include "loader/gvoFLookup.h"
#include "loader/gvoUGridCols.h"
#include "suite/QzClientDataSet.h"
#include "suite/QzClientGrid.h"
#include "suite/QzColors.h"
#include "suite/QzError.h"
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kStatus = QStringLiteral("STATUS__FLAG");

// Until the program ends: the last mapping dialog's geometry and where the lookup list was.
QRect &lastMappingGeometry()
{
    static QRect r;
    return r;
}
// The place is stored with the mapping code, so a list opened for another code does not take over
// this geometry.
struct LookupPlace { QString code; QRect geometry; };
LookupPlace &lastLookupPlace()
{
    static LookupPlace p;
    return p;
}

// Falls back to the primary screen and then to a fixed 1280 x 800, so the size arithmetic always
// has a rectangle to work on.
QRect screenRect(const QWidget *w)
{
    const QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1280, 800);
}

// The colours repeat the values used in CellColor; change both together or the legend no longer
// matches the grid. The byte order is blue, green, red, so 0xFFFF00 is cyan.
struct LegendItem { unsigned int bgr; const char *text; };
const LegendItem kLegend[] = {
    {0xFF8080, "Dati originali in ingresso"},
    {0x80FFFF, "Dati da mappare"},
    {0xFFFF00, "Dati mappati manualmente"},
    {0xFFFF80, "Dati mappati manualmente in un'altra importazione"},
    {0xFFFFFF, "Dati mappati automaticamente"},
    {0xD6D6D6, "Dati mappati automaticamente in un'altra importazione"},
};
}

TfmMappTab::TfmMappTab(QWidget *parent) : TfmQzDialog(parent)
{
    setObjectName(QStringLiteral("fmMappTab"));
    setWindowTitle(QStringLiteral("Mapping-Table"));
    auto *lay = new QVBoxLayout(this);
    grX = CreateGridPanel(this, paGrid);
    grX->Model()->CellColor = [this](int row, int column) { return CellColor(row, column); };
    lay->addWidget(paGrid, 1);

    paHelp = new QWidget(this);
    paHelp->setObjectName(QStringLiteral("paHelp"));
    auto *hl = new QHBoxLayout(paHelp);
    hl->setContentsMargins(0, 0, 0, 0);
    auto *hint = new QLabel(QStringLiteral("<INVIO> permette il \"mappaggio\" dei dati"), paHelp);
    hint->setObjectName(QStringLiteral("laHint"));
    hint->setTextFormat(Qt::PlainText);
    QFont hf = hint->font();
    hf.setBold(true);
    hint->setFont(hf);
    hl->addWidget(hint, 0, Qt::AlignTop);
    paLegend = new QWidget(paHelp);
    paLegend->setObjectName(QStringLiteral("paLegend"));
    auto *ll = new QGridLayout(paLegend);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setHorizontalSpacing(6);
    ll->setVerticalSpacing(2);
    // Two legend items go on each grid row, each taking a swatch column and a text column: item 3
    // lands on row 1, columns 2 and 3.
    for (int i = 0; i < int(sizeof(kLegend) / sizeof(kLegend[0])); ++i) {
        auto *swatch = new QLabel(paLegend);
        swatch->setFixedSize(28, 14);
        swatch->setAutoFillBackground(true);
        swatch->setFrameShape(QFrame::Box);
        QPalette p = swatch->palette();
        p.setColor(QPalette::Window, QzBgrColor(kLegend[i].bgr));
        swatch->setPalette(p);
        auto *text = new QLabel(QString::fromUtf8(kLegend[i].text), paLegend);
        ll->addWidget(swatch, i / 2, (i % 2) * 2);
        ll->addWidget(text, i / 2, (i % 2) * 2 + 1);
    }
    ll->setColumnStretch(1, 1);
    ll->setColumnStretch(3, 1);
    hl->addWidget(paLegend, 1);
    lay->addWidget(paHelp);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buOk = new QPushButton(QStringLiteral("OK"), this);
    buOk->setObjectName(QStringLiteral("buOk"));
    // Without this, Enter in the dialog could press a button and close it, while Enter is meant to
    // map a row.
    buOk->setAutoDefault(false);
    buBreak = new QPushButton(QStringLiteral("Interrompi"), this);
    buBreak->setObjectName(QStringLiteral("buBreak"));
    buBreak->setAutoDefault(false);
    buttons->addWidget(buOk);
    buttons->addWidget(buBreak);
    lay->addLayout(buttons);
    connect(buOk, &QPushButton::clicked, this, &QDialog::accept);
    // This is the only place that sets m_break. Closing the dialog by OK or in another way leaves
    // it false, and the caller does not take it as a request to stop.
    connect(buBreak, &QPushButton::clicked, this, [this]() {
        m_break = true;
        reject();
    });

    m_lookup = new TfmLookup(this);
    // The views receive the keys, not the grid widget around them, so the filter goes on each
    // view.
    for (QTableView *v : grX->Views())
        v->installEventFilter(this);

    const QRect sg = screenRect(this);
    if (lastMappingGeometry().isValid()) {
        setGeometry(lastMappingGeometry());
    } else {
        resize(qRound((sg.width() - 10) / 2.0), qRound((sg.height() - 20) / 2.0));
        move(x(), sg.y() + 20);
    }
}

TfmMappTab::~TfmMappTab() = default;

// Call this before SetColumns, which arranges the grid against m_ds at once. The help strip with
// the legend shows only when the table has the mark field, since without it no cell is coloured by
// mapping.
void TfmMappTab::SetMapDataSet(TQzClientDataSet *ds)
{
    m_ds = ds;
    grX->SetDataSet(ds);
    paHelp->setVisible(ds && ds->HasField(kStatus));
}

void TfmMappTab::SetColumns(const QString &columns)
{
    m_columns = columns;
    ArrangeCols();
}

void TfmMappTab::ArrangeCols()
{
    const int total = ArrangeGridColumns(grX, m_ds, m_columns, false);
    const QRect sg = screenRect(this);
    // Fits the columns plus 50 pixels, but never below the last dialog's width nor above the
    // screen's. With columns of 600, a last width of 800 and a screen of 1920, the result is 800,
    // and the left edge goes to 560.
    const int w = qMin(sg.width(), qMax(total + 50, lastMappingGeometry().isValid() ? lastMappingGeometry().width() : 0));
    resize(w, height());
    move(qMax(0, sg.x() + (sg.width() - w) / 2), y());
}

// Parses "target=source" pairs, the target being a field of the mapping table and the source one
// of the lookup: "A=B; C" gives (A, B) and (C, empty). Each call replaces the earlier list.
void TfmMappTab::SetWriteFields(const QString &pairs)
{
    m_writeFields.clear();
    for (const QString &p : pairs.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = p.indexOf(QLatin1Char('='));
        m_writeFields << qMakePair(p.left(eq).trimmed(), eq < 0 ? QString() : p.mid(eq + 1).trimmed());
    }
}

void TfmMappTab::SetFixedCols(int n) { grX->SetFixedCols(n); }
void TfmMappTab::SetLookupColumns(const QString &columns) { m_lookup->SetColumns(columns); }
void TfmMappTab::SetLookupDataSet(TQzClientDataSet *ds) { m_lookup->SetDataSet(ds); }
void TfmMappTab::SetLookupKeyField(const QString &f) { m_lookup->SetKeyField(f); }
void TfmMappTab::SetLookupTitle(const QString &t) { m_lookup->SetCaption(t); }
void TfmMappTab::SetLookupReload(std::function<void()> reload) { m_lookup->SetReload(std::move(reload)); }

void TfmMappTab::SetMapping(const QString &flagLetter)
{
    TQzClientDataSet *lookup = m_lookup->DataSet();
    if (!m_ds || !lookup)
        return;
    try {
        m_ds->Edit();
        for (const auto &wf : m_writeFields) {
            const int c = lookup->FieldIndexOrThrow(wf.second);
            // A lookup without a current row writes null into the field; otherwise the value is
            // copied as text, formatted by the lookup field's own type.
            m_ds->SetFieldByName(wf.first, lookup->RecNo() < 0 ? QVariant()
                                 : QVariant(TQzClientDataSet::ValueText(lookup->Value(lookup->RecNo(), c),
                                                                        lookup->FieldDefs().at(c).type)));
        }
        // The mark is set in the same edit as the values, so a single Post stores both and a
        // Cancel drops both.
        if (m_ds->HasField(kStatus))
            m_ds->SetFieldByName(kStatus, flagLetter + m_runId);
        m_ds->Post();
    } catch (const QzError &) {
        m_ds->Cancel();
    }
}

void TfmMappTab::ClearMapping()
{
    if (!m_ds || m_ds->RecNo() < 0)
        return;
    try {
        m_ds->Edit();
        for (const auto &wf : m_writeFields)
            m_ds->SetFieldByName(wf.first, QString());
        m_ds->Post();
    } catch (const QzError &) {
        m_ds->Cancel();
    }
}

void TfmMappTab::MapCurrentRow()
{
    TQzClientDataSet *lookup = m_lookup->DataSet();
    if (!m_ds || m_ds->RecNo() < 0 || !lookup)
        return;
    if (lastLookupPlace().code == m_code && lastLookupPlace().geometry.isValid())
        m_lookup->setGeometry(lastLookupPlace().geometry);
    // A filter left from an earlier search could hide the row that Locate has to find.
    lookup->ClearFilter();
    QString key;
    try {
        key = m_ds->AsString(m_keyField);
    } catch (const QzError &) {
    }
    // A row with no key yet, or whose key field cannot be read, starts at the top of the lookup
    // list.
    if (key.isEmpty()) {
        lookup->First();
    } else {
        bool found = false;
        try {
            found = lookup->Locate(m_lookup->KeyField(), key);
        } catch (const QzError &) {
        }
        // When the present mapping is found, the list gets the focus on that row; otherwise the
        // search edit does, so the user can type at once.
        m_lookup->SetInitialFocus(found ? static_cast<QWidget *>(m_lookup->grX->FocusView()) : m_lookup->edFind);
    }
    const int r = ExecLookup ? ExecLookup(m_lookup) : m_lookup->exec();
    if (r == QDialog::Accepted) {
        SetMapping(QStringLiteral("M"));
        // Moving on lets the user map successive rows by pressing Enter repeatedly.
        m_ds->Next();
    }
    lastLookupPlace() = LookupPlace{m_code, m_lookup->geometry()};
}

QColor TfmMappTab::CellColor(int row, int column) const
{
    if (!m_ds || !m_ds->HasField(kStatus))
        return QColor();
    if (column < grX->FixedCols())
        return QzBgrColor(0xFF8080);
    const QString flag = m_ds->Value(row, kStatus).toString();
    if (flag.isEmpty())
        return QzBgrColor(0x80FFFF);
    // The text after the first letter is the run id. With run id "7", "M7" is a manual mapping of
    // this run, and "M6" one of another run, shown paler.
    const bool current = flag.mid(1) == m_runId;
    if (flag.startsWith(QLatin1Char('M')))
        return QzBgrColor(current ? 0xFFFF00 : 0xFFFF80);
    if (flag.startsWith(QLatin1Char('A')))
        return QzBgrColor(current ? 0xFFFFFF : 0xD6D6D6);
    return QzBgrColor(0x80FFFF);
}

void TfmMappTab::showEvent(QShowEvent *e)
{
    TfmQzDialog::showEvent(e);
    // Cleared at each showing, so a break from an earlier showing is not reported again.
    m_break = false;
    grX->FocusView()->setFocus();
}

// Stores the geometry whatever the result, for the next dialog's constructor to pick up.
void TfmMappTab::done(int r)
{
    lastMappingGeometry() = geometry();
    TfmQzDialog::done(r);
}

bool TfmMappTab::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && grX->isAncestorOf(qobject_cast<QWidget *>(o))) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F8) {
            MapCurrentRow();
            // Returning true consumes the key, so neither the view nor the dialog acts on it as
            // well.
            return true;
        }
        if (key == Qt::Key_Delete) {
            ClearMapping();
            return true;
        }
    }
    return TfmQzDialog::eventFilter(o, e);
}
