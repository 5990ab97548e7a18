/*
 * Lists the staff of one institution and school year in a read-only grid with a detail page, and
 * lets the user jump to a person picked in a search dialog. The constructor prepares the query,
 * columns and detail fields but leaves the query closed; OpenForYear opens it, and until then
 * CurrentAnaId gives 0 and LocatePerson false. The search runs its own SQL, so the person chosen
 * there still has to be looked up in the open list and may be absent from it.
 */
#include "totals/ZEtrAnaTotComp.h"
#include "suite/QzConnection.h"
#include "suite/QzDBEdits.h"
#include "suite/QzError.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzImages.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSearchForm.h"
#include <QAction>
#include <QFormLayout>
#include <QLineEdit>
#include <QToolBar>

TfrZEtAnaTotComp::TfrZEtAnaTotComp(QWidget *parent) : TfrQzDBROGrid(parent)
{
    xqcQselect = new QzQueryCollection(this);
    xqcQselect->setObjectName(QStringLiteral("xqcQselect"));
    xqcQselect->SelectSQL = StaffSql();
    // The joins can give one person several rows, so this key names a person and not a single row.
    xqcQselect->SetKeyField(QStringLiteral("IANAID"));
    xqcQselect->SetParam(QStringLiteral("IANSID"), GetQzuParamValue(QStringLiteral("QZUP_AnsId")).toInt());
    xqcQselect->SetParam(QStringLiteral("IDWGID"), GetQzuParamValue(QStringLiteral("QZUP_DwgId")).toInt());
    SetDataSet(xqcQselect);
    setToolTip(QStringLiteral("Totale Complessivi - Anagrafe"));

    acFind = new QAction(QzThemeIcon(QStringLiteral("edit-find"), QStringLiteral("FIND")),
                         QStringLiteral("Trova un soggetto anagrafico (Shift+Ctrl+T)"), this);
    acFind->setObjectName(QStringLiteral("acFind"));
    acFind->setToolTip(acFind->text());
    acFind->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_T));
    // Qt fires such a shortcut while the focus is in a widget that holds the action or in one of
    // its children. Adding the action to the frame itself, and not just to the tool bar, makes it
    // work from the grid and the detail page too.
    acFind->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(acFind);
    tbMain->addAction(acFind);
    if (QWidget *b = tbMain->widgetForAction(acFind))
        b->setObjectName(QStringLiteral("obFind"));
    connect(acFind, &QAction::triggered, this, &TfrZEtAnaTotComp::acFindExecute);

    // The entries ending in false carry ids and stay hidden. The profile fields of the query have
    // no column here and appear on the detail page instead.
    SetColumns({{QStringLiteral("IANAID"), QString(), -1, false},
                {QStringLiteral("SANACOGNOME"), QStringLiteral("Cognome"), 100},
                {QStringLiteral("SANANOME"), QStringLiteral("Nome"), 100},
                {QStringLiteral("IANABDGID"), QString(), -1, false},
                {QStringLiteral("SBDGCOD"), QStringLiteral("Badge"), 40},
                {QStringLiteral("IANAOROID"), QString(), -1, false},
                {QStringLiteral("SOROCOD"), QStringLiteral("Cod. Orario"), 60},
                {QStringLiteral("SORODESC"), QStringLiteral("Orario"), 200}});

    const QList<QPair<QString, QString>> detail = {
        {QStringLiteral("SANACOGNOME"), QStringLiteral("Cognome")}, {QStringLiteral("SANANOME"), QStringLiteral("Nome")},
        {QStringLiteral("SBDGCOD"), QStringLiteral("Badge")}, {QStringLiteral("SOROCOD"), QStringLiteral("Cod. Orario")},
        {QStringLiteral("SORODESC"), QStringLiteral("Orario")}, {QStringLiteral("SPRFCOD"), QStringLiteral("Cod. PrfQua")},
        {QStringLiteral("SPRFQUADESC"), QStringLiteral("Profilo Quadratura")}};
    // Each pair becomes a read-only field bound to the grid's data source, so it follows the
    // current row. Its object name is "ed" plus the field, as in edSBDGCOD.
    for (const auto &d : detail) {
        auto *e = new TQzDBEdit(tsDetail);
        e->setObjectName(QStringLiteral("ed") + d.first);
        e->SetDataSource(xdsMain, d.first);
        e->SetReadOnlyAlways(true);
        DetailForm()->addRow(d.second, e);
    }
}

// Needs IANSID and IDWGID bound. A badge counts when its period touches the school year, both ends
// included: for a year from 1 September to 31 August, a badge that ended on that 1 September is
// kept, one that ended the day before is not, and an empty DEND means still running. The left
// joins keep a person who has no timetable or profile row at all. IANAID closes the sort so that
// the rows of two people with the same name don't mix.
QString TfrZEtAnaTotComp::StaffSql()
{
    return QStringLiteral(
        "SELECT ANA.IANAID, ANA.SANACOGNOME, ANA.SANANOME, AB.IANABDGID, B.SBDGCOD, AO.IANAOROID, O.SOROCOD, O.SORODESC, "
        "P.SPRFCOD, P.SPRFQUADESC "
        "FROM TANA_ANAGRAFICHE ANA "
        "INNER JOIN TANABDG AB ON AB.IANAID = ANA.IANAID "
        "INNER JOIN TBDG_BADGE B ON B.IBDGID = AB.IBDGID "
        "INNER JOIN TANACAG C ON C.IANAID = ANA.IANAID "
        "INNER JOIN TANAPER_PERSONALE PER ON PER.IANACAGID = C.IANACAGID "
        "INNER JOIN TANS_ANNISCOLAST ANS ON ANS.IANSID = :IANSID "
        "LEFT JOIN TANAORO AO ON AO.IANAID = ANA.IANAID "
        "LEFT JOIN TORO_ORARIO O ON O.IOROID = AO.IOROID "
        "LEFT JOIN TANAPRFQUA AP ON AP.IANAID = ANA.IANAID "
        "LEFT JOIN TPRFQUA P ON P.IPRFQUAID = AP.IPRFQUAID "
        "WHERE C.ICAGID = 3 AND PER.IDWGID = :IDWGID AND PER.ISTABTALMEROID = 1 "
        "AND AB.DDELETE IS NULL AND AB.DSTART <= ANS.DANSFINE AND (AB.DEND IS NULL OR AB.DEND >= ANS.DANSINIZIO) "
        "AND AO.DDELETE IS NULL "
        "ORDER BY ANA.SANACOGNOME, ANA.SANANOME, ANA.IANAID");
}

void TfrZEtAnaTotComp::OpenForYear(int iansid)
{
    Guarded([&]() {
        xqcQselect->Close();
        // Read again at each opening, so a change of institution since the constructor ran takes
        // effect here.
        xqcQselect->SetParam(QStringLiteral("IDWGID"), GetQzuParamValue(QStringLiteral("QZUP_DwgId")).toInt());
        xqcQselect->SetParam(QStringLiteral("IANSID"), iansid);
        xqcQselect->Open();
    });
}

// A closed list gives 0 as well as an empty one; TfmZetFerie passes that 0 on as "no person".
int TfrZEtAnaTotComp::CurrentAnaId() const
{
    if (!xqcQselect->Active() || xqcQselect->IsEmpty())
        return 0;
    return xqcQselect->FieldByName(QStringLiteral("IANAID")).toInt();
}

bool TfrZEtAnaTotComp::LocatePerson(int ianaid)
{
    return ianaid > 0 && xqcQselect->Active() && xqcQselect->Locate(QStringLiteral("IANAID"), ianaid);
}

// This search asks for no badge and no school year, unlike StaffSql, so it can offer people the
// list doesn't hold. A cancelled dialog and a failed preparation both give 0.
int TfrZEtAnaTotComp::ChoosePerson()
{
    TfmQzSearch dlg(this, qqoQzGlobConn());
    dlg.setWindowTitle(QStringLiteral("Ricerca soggetto anagrafico"));
    try {
        QzParams params;
        params.set(QStringLiteral("IDWGID"), GetQzuParamValue(QStringLiteral("QZUP_DwgId")).toInt());
        dlg.SetKeyField(QStringLiteral("IANAID"));
        // The ## markers are not SQL and must be replaced before the statement runs; the AND
        // before the first one means a condition has to come there.
        dlg.SetSql(QStringLiteral(
                       "SELECT A.IANAID, A.SANACOGNOME, A.SANANOME FROM TANA_ANAGRAFICHE A "
                       "INNER JOIN TANACAG C ON C.IANAID = A.IANAID "
                       "INNER JOIN TCAG_ANACATEG G ON G.ICAGID = C.ICAGID "
                       "INNER JOIN TANAPER_PERSONALE P ON P.IANACAGID = C.IANACAGID "
                       "WHERE A.DDELETE IS NULL AND C.ICAGID = 3 AND P.IDWGID = :IDWGID AND P.ISTABTALMEROID = 1 "
                       "AND ##WHERE## ##ORDERBY##"),
                   params);
        dlg.SetColumnVisible(0, false);
        dlg.SetColumnSearchable(0, false);
        dlg.SetColumnTitle(1, QStringLiteral("Cognome"));
        dlg.SetColumnSearchName(1, QStringLiteral("A.SANACOGNOME"));
        dlg.SetColumnTitle(2, QStringLiteral("Nome"));
        dlg.SetColumnSearchName(2, QStringLiteral("A.SANANOME"));
        dlg.SetSearchField(QStringLiteral("SANACOGNOME"));
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
        return 0;
    }
    TQzDBLookupEdit::FitSearchWidth(&dlg);
    if (dlg.exec() != QDialog::Accepted)
        return 0;
    return dlg.SelectedKey().toInt();
}

void TfrZEtAnaTotComp::acFindExecute()
{
    const int id = ChoosePerson();
    // A cancelled search gives 0 and ends silently; the message is for a person who was chosen but
    // not found in the list.
    if (id > 0 && !LocatePerson(id))
        QzMessageDlg(QStringLiteral("Il dipendente scelto non compare nell'elenco: non ha un badge valido nell'anno scolastico."),
                     mtInformation, mbOK);
}
