/*
 * Fills the candidate list of the enabling wizard from a caller's query and orders either list by
 * the clicked column. A header click stores the column before SortList runs, because lvCompare
 * reads it from there; the two lists share that one setting.
 */
#include "masterdata/MurrDblAbilita.h"
#include "suite/QzSql.h"
#include <QApplication>
#include <QTreeWidget>

namespace {
// The destructor restores the cursor, so it also comes back when the query throws.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

QString stateText(const QTreeWidgetItem *it)
{
    // an empty state is shown as not in service and sorts as shown
    return it->text(1);
}
}

TfrMurDblAbilita::TfrMurDblAbilita(QWidget *parent) : TfrQzDoubleListView(parent)
{
    setObjectName(QStringLiteral("frMurDblAbilita"));
    SetColumns({QStringLiteral("Cognome Nome"), QStringLiteral("Stato"), QStringLiteral("Categoria")}, {200, 110, 110});
    lvRight->setSelectionMode(QAbstractItemView::SingleSelection);
}

void TfrMurDblAbilita::LoadCandidates(const QSqlDatabase &db, const QString &sql, const QzParams &params)
{
    lvLeft->clear();
    lvRight->clear();
    WaitCursor wait;
    QzQuery q(db, sql);
    q.params() = params;
    q.open();
    while (q.next()) {
        const QString state = q.value(QStringLiteral("SSTABSDESC")).toString();
        AddItem(lvLeft, q.value(QStringLiteral("SANACOGNNOME")).toString(), q.value(QStringLiteral("IANAID")).toInt(),
                {state.isEmpty() ? NotInService() : state, q.value(QStringLiteral("SCAGSDESCZARORADA")).toString()});
    }
    // The right list was emptied above, so listeners must learn that nothing is chosen any more.
    emit lvRightChange();
}

void TfrMurDblAbilita::lvColumnClick(QTreeWidget *list, int column)
{
    m_sortColumn = column;
    SortList(list);
}

int TfrMurDblAbilita::lvCompare(const QTreeWidgetItem *a, const QTreeWidgetItem *b) const
{
    if (m_sortColumn == 0)
        return QString::compare(a->text(0), b->text(0), Qt::CaseInsensitive);
    // Joining state and name orders rows of equal state by name: "AttivoBianchi" comes before
    // "AttivoRossi".
    if (m_sortColumn == 1)
        return QString::compare(stateText(a) + a->text(0), stateText(b) + b->text(0), Qt::CaseInsensitive);
    return QString::compare(a->text(m_sortColumn), b->text(m_sortColumn), Qt::CaseInsensitive);
}
