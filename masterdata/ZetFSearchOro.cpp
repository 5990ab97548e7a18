/*
 * Extends the search dialog with a check box that widens the timetable list to disabled entries.
 * The first show puts the statement in place before the base class reads rows; toggling the box
 * swaps the statement and searches again. Both go through useStatement, which carries the column
 * settings across the change.
 */
#include "masterdata/ZetFSearchOro.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include <QCheckBox>
#include <QShowEvent>
#include <QVBoxLayout>

static QzRegisterClass regSearchOro(QStringLiteral("TfmZetSearchOro"),
                                    [](QWidget *p) -> QWidget * { return new TfmZetSearchOro(p); });

TfmZetSearchOro::TfmZetSearchOro(QWidget *parent, const QSqlDatabase &db) : TfmQzSearch(parent, db)
{
    setObjectName(QStringLiteral("fmZetSearchOro"));
    chkviweAll = new QCheckBox(QStringLiteral("Visualizza anche orari disabilitati"), Body());
    chkviweAll->setObjectName(QStringLiteral("chkviweAll"));
    if (auto *layout = qobject_cast<QVBoxLayout *>(Body()->layout()))
        layout->addWidget(chkviweAll);
    connect(chkviweAll, &QCheckBox::toggled, this, &TfmZetSearchOro::chkviweAllClick);
}

QString TfmZetSearchOro::TimetablesSql(bool withDisabled)
{
    // The inner join leaves out timetables without any week, and DISTINCT reduces one with three
    // weeks to a single row. The search condition goes outside the inner SELECT, so it applies on
    // top of the deleted and disabled tests.
    return QStringLiteral(
               "SELECT * FROM (SELECT DISTINCT ORO.IOROID, ORO.SOROCOD, ORO.SORODESC, ORO.DSTART, ORO.DEND "
               "FROM TORO_ORARIO ORO INNER JOIN TSETORO_SETTIMORA SETT ON (SETT.IOROID = ORO.IOROID) "
               "WHERE ORO.DDELETE IS NULL")
           + (withDisabled ? QString() : QStringLiteral(" AND (ORO.LORODISABLE = 0 OR ORO.LORODISABLE IS NULL)"))
           + QStringLiteral(") ORO WHERE ##WHERE## ORDER BY ORO.SOROCOD");
}

void TfmZetSearchOro::useStatement(const QString &sql)
{
    // The settings are copied out before the statement changes and put back by position. This
    // works between the two timetable statements because both select the same five columns.
    QList<Column> kept;
    for (int i = 0; i < ColumnCount(); ++i)
        kept << ColumnAt(i);
    SetSql(sql);
    for (int i = 0; i < kept.size() && i < ColumnCount(); ++i) {
        SetColumnTitle(i, kept.at(i).title);
        SetColumnVisible(i, kept.at(i).visible);
        SetColumnSearchable(i, kept.at(i).searchable);
        SetColumnWidth(i, kept.at(i).width);
    }
}

void TfmZetSearchOro::FormActivate()
{
    // Set before the statement, so a failure is told once and not repeated at each show.
    m_activated = true;
    useStatement(TimetablesSql(chkviweAll->isChecked()));
}

void TfmZetSearchOro::chkviweAllClick()
{
    try {
        useStatement(TimetablesSql(chkviweAll->isChecked()));
        Search();
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
}

void TfmZetSearchOro::showEvent(QShowEvent *e)
{
    // the statement is in place before the base reads the first rows
    if (!m_activated && !e->spontaneous()) {
        try {
            FormActivate();
        } catch (const QzError &err) {
            QzMessageDlg(err.message(), mtError, mbOK);
        }
    }
    TfmQzSearch::showEvent(e);
}
