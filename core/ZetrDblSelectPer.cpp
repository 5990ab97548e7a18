/*
 * Fills the left list of a two-list picker with staff who hold a badge valid in the current school
 * year, and sorts the lists by the clicked column. The constructor builds the filter panel and the
 * columns, then runs the query once. A header click stores its column in m_sortColumn, which the
 * comparison reads; both lists share that one setting.
 */
#include "core/ZetrDblSelectPer.h"
#include "core/ZETmConn.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzSql.h"
#include <QApplication>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Restores the cursor however the fill ends.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// A value that is not a number gives 0.
int globalId(const char *name)
{
    return GetQzuParamValue(QString::fromLatin1(name)).toInt();
}
}

// The school year is joined by its id alone, so its single row supplies the dates for every
// person, and an unknown year id empties the list. A badge qualifies when its period overlaps the
// year: one valid from February to March counts for a year running September to June. Someone with
// two qualifying badges appears twice.
QString TfrZetDblSelectPer::SelectSql()
{
    return QStringLiteral(
        "select Tana.ianaid, TAna.sAnaCognome||' '||TAna.sAnaNome sAnaCognNome , bdg.sbdgcod, QUAP.SQUAPSDESC "
        "from tana_anagrafiche Tana "
        "inner join tanabdg Anabdg on (anabdg.ianaid=Tana.ianaid) "
        "inner join tbdg_badge bdg on (bdg.ibdgid=anabdg.ibdgid) "
        "inner join Tanacag anacag on (anacag.ianaid=Tana.ianaid) "
        "inner join TCAG_ANACATEG cag on (cag.icagid=anacag.icagid) "
        "inner join Tanaper_PERSONALE anaper on (anaper.ianacagid=anacag.ianacagid ) "
        "left join TQUAP_QUALPERS QUAP on anaper.IQUAPID = QUAP.IQUAPID "
        "inner join TANS_ANNISCOLAST ans on ans.iansid = :IANSID AND (anaper.IDWGID =:IDWGID) AND (cag.icagid=3) "
        "And (anaper.istabtalmeroid=1) AND (anabdg.ddelete is null) "
        "AND ((anabdg.DEND is NULL) or (anabdg.DEND >= ans.DANSINIZIO)) AND anabdg.DSTART <= ans.DANSFINE "
        "order by Tana.sAnaCognome");
}

TfrZetDblSelectPer::TfrZetDblSelectPer(QWidget *parent) : TfrQzDoubleListView(parent)
{
    setObjectName(QStringLiteral("frZetDblSelectPer"));
    paFiltro = new QWidget(this);
    paFiltro->setObjectName(QStringLiteral("paFiltro"));
    paFiltro->setFixedHeight(25);
    TopArea()->addWidget(paFiltro);

    // The badge column starts with width 0, but its text is still filled in and can be compared.
    SetColumns({QStringLiteral("Cognome Nome"), QStringLiteral("Badge"), QStringLiteral("Qualifica")}, {200, 0, 120});

    Fill();
}

TfrZetDblSelectPer::~TfrZetDblSelectPer() = default;

// Adds to lvLeft without clearing it first, which suits the single call from the constructor. If
// the query throws, the cursor is still restored.
void TfrZetDblSelectPer::Fill()
{
    WaitCursor wait;
    // A statement kept after its read would keep its transaction open, and with it every
    // row version written while the window stays open.
    const QSqlDatabase db = dmZETConn ? dmZETConn->xqoMain() : qqoQzGlobConn();
    QzQuery q(db, SelectSql());
    q.bind(QStringLiteral("IANSID"), globalId("QZUP_AnsId"));
    q.bind(QStringLiteral("IDWGID"), globalId("QZUP_DwgId"));
    q.open();
    while (q.next()) {
        AddItem(lvLeft, q.value(QStringLiteral("SANACOGNNOME")).toString(), q.value(QStringLiteral("IANAID")).toInt(),
                {q.value(QStringLiteral("SBDGCOD")).toString(), q.value(QStringLiteral("SQUAPSDESC")).toString()});
    }
}

void TfrZetDblSelectPer::lvColumnClick(QTreeWidget *list, int column)
{
    // Stored before sorting starts, because lvCompare takes the column from here.
    m_sortColumn = column;
    SortList(list);
}

int TfrZetDblSelectPer::lvCompare(const QTreeWidgetItem *a, const QTreeWidgetItem *b) const
{
    switch (m_sortColumn) {
    case 0:
        return QString::compare(a->text(0), b->text(0), Qt::CaseInsensitive);
    case 1: {
        const int byBadge = QString::compare(a->text(1), b->text(1), Qt::CaseInsensitive);
        // Equal badge codes fall back to the name, which gives them a stable order. Codes compare
        // as text, so "10" comes before "9".
        return byBadge != 0 ? byBadge : QString::compare(a->text(0), b->text(0), Qt::CaseInsensitive);
    }
    default:
        return QString::compare(a->text(m_sortColumn), b->text(m_sortColumn), Qt::CaseInsensitive);
    }
}
