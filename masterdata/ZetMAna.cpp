/*
 * Holds the staff datasets with their SQL and the rules applied when badges, timetables, profiles
 * and professional data are saved or deleted. DataModuleCreate binds the connection and then fills
 * in the statements. The BeforePost and QzBeforeDelete hooks can refuse before anything is
 * written, QzBeforeExec completes a statement's parameters or skips it, and QzAfterExec marks that
 * today's shifts need rebuilding. The row signals then call rebuildIfPending, which does it once.
 * A badge save passes its state between these steps in member variables, so its statements depend
 * on their order.
 */
#include "masterdata/ZetMAna.h"
#include "core/ZetuRealTime.h"
#include "suite/QzConnection.h"
#include "suite/QzError.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"

TdmZetAna *dmZetAna = nullptr;

namespace {

QzQueryCollection *makeDataset(QObject *owner, const char *name)
{
    auto *ds = new QzQueryCollection(owner);
    ds->setObjectName(QString::fromLatin1(name));
    return ds;
}

// What a statement does, by its own verb: the badge insertion inside the update list of
// the badge rows is an insertion.
QzExecInfo::Kind statementKind(const QzExecInfo &info)
{
    // Only the text up to the first space counts, so a statement must have a space, not a line
    // break, after its verb. Anything other than INSERT or DELETE counts as an update.
    const QString verb = info.sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    if (verb == QLatin1String("INSERT"))
        return QzExecInfo::Insert;
    if (verb == QLatin1String("DELETE"))
        return QzExecInfo::Delete;
    return QzExecInfo::Update;
}

bool isTable(const QzExecInfo &info, const char *table)
{
    return info.tableName.compare(QLatin1String(table), Qt::CaseInsensitive) == 0;
}

// Turns a key value into an int, with 0 for anything unusable: null, non-numeric text, 0 and -5
// all give 0, while 42 gives 42. Callers rely on 0 meaning no key.
int positive(const QVariant &v)
{
    bool ok = false;
    const int i = v.toInt(&ok);
    return ok && i > 0 ? i : 0;
}

QVariant typedNullInt() { return QVariant(QMetaType(QMetaType::Int)); }

// Cuts off the time, so 5 March 14:30 becomes 5 March, and turns anything that is not a date into
// a null of date type. A null DEND means an assignment without an end.
QVariant asDate(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QVariant(QMetaType(QMetaType::QDate));
    const QDate d = v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

const char kCodeMessage[] = "Codice badge già assegnato";

} // namespace

TdmZetAna::TdmZetAna(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmZetAna"));
    xqcBadge = makeDataset(this, "xqcBadge");
    xqcGBadge = makeDataset(this, "xqcGBadge");
    xqcAnaOrario = makeDataset(this, "xqcAnaOrario");
    xqcAnaOro2 = makeDataset(this, "xqcAnaOro2");
    xqcAnaPrfQua = makeDataset(this, "xqcAnaPrfQua");
    xqcAnaPrfQuaAll = makeDataset(this, "xqcAnaPrfQuaAll");
    xqcDatiProfessionali = makeDataset(this, "xqcDatiProfessionali");

    connect(xqcBadge, &QzQueryCollection::QzBeforeExec, this, &TdmZetAna::xqcBadgeQzBeforeExec);
    connect(xqcBadge, &QzQueryCollection::QzAfterExec, this, &TdmZetAna::xqcBadgeQzAfterExec);
    connect(xqcAnaOrario, &QzQueryCollection::QzBeforeExec, this, &TdmZetAna::xqcAnaOrarioQzBeforeExec);
    connect(xqcAnaOrario, &QzQueryCollection::QzAfterExec, this, &TdmZetAna::xqcAnaOrarioQzAfterExec);
    connect(xqcAnaPrfQua, &QzQueryCollection::QzBeforeExec, this, &TdmZetAna::xqcAnaPrfQuaQzBeforeExec);
    connect(xqcDatiProfessionali, &QzQueryCollection::QzBeforeExec, this,
            &TdmZetAna::xqcDatiProfessionaliQzBeforeExec);
    connect(xqcDatiProfessionali, &QzQueryCollection::QzAfterExec, this,
            &TdmZetAna::xqcDatiProfessionaliQzAfterExec);
    connect(xqcAnaOro2, &QzQueryCollection::QzAfterExec, this, &TdmZetAna::xqcAnaOro2QzAfterExec);
    // These hooks are assigned, not connected as signals, and can stop the operation by throwing
    // QzAbort.
    xqcBadge->BeforePost = [this](QzQueryCollection &ds) { xqcBadgeBeforePost(ds); };
    xqcBadge->QzBeforeDelete = [this](QzQueryCollection &ds) { xqcBadgeQzBeforeDelete(ds); };
    xqcAnaOrario->QzBeforeDelete = [this](QzQueryCollection &ds) { xqcAnaOrarioQzBeforeDelete(ds); };
    xqcAnaPrfQua->QzBeforeDelete = [this](QzQueryCollection &ds) { xqcAnaPrfQuaQzBeforeDelete(ds); };
    xqcAnaPrfQua->OnNewRecord = [](QzQueryCollection &ds) {
        // maxima of 0 mean no limit
        ds.SetFieldByName(QStringLiteral("IANAPRFMAXP"), 0);
        ds.SetFieldByName(QStringLiteral("IANAPRFMAXS"), 0);
        ds.SetFieldByName(QStringLiteral("IANAPRFOREANNOPRECC"), 0);
        // The staff key comes from the parameter the dataset was opened with, so a new row belongs
        // to the person being shown.
        ds.SetFieldByName(QStringLiteral("IANAID"), ds.Params().value(QStringLiteral("IANAID")));
    };
    auto carryStaff = [](QzQueryCollection &ds) {
        ds.SetFieldByName(QStringLiteral("IANAID"), ds.Params().value(QStringLiteral("IANAID")));
    };
    xqcBadge->OnNewRecord = carryStaff;
    xqcAnaOrario->OnNewRecord = carryStaff;

    // today's planned shifts are rebuilt once the save is committed, never inside it
    for (QzQueryCollection *ds : {xqcBadge, xqcAnaOrario, xqcDatiProfessionali, xqcAnaOro2}) {
        // All three signals lead to the same slot, which does nothing unless a statement has
        // marked a rebuild. xqcAnaPrfQua is not in the loop, so saving a profile starts no rebuild
        // here.
        connect(ds, &QzQueryCollection::RowInserted, this, &TdmZetAna::rebuildIfPending);
        connect(ds, &QzQueryCollection::RowChanged, this, &TdmZetAna::rebuildIfPending);
        connect(ds, &QzQueryCollection::RowRemoved, this, &TdmZetAna::rebuildIfPending);
    }
}

void TdmZetAna::DataModuleCreate()
{
    BindConnection();
    BuildAnaStatements();
}

void TdmZetAna::BindConnection(const QString &connectionName)
{
    m_conn = connectionName;
    for (QzQueryCollection *ds : {xqcBadge, xqcGBadge, xqcAnaOrario, xqcAnaOro2, xqcAnaPrfQua, xqcAnaPrfQuaAll,
                                  xqcDatiProfessionali})
        ds->SetConnection(connectionName);
}

QSqlDatabase TdmZetAna::Connection() const
{
    // The false argument returns the named connection without opening it; with no name the global
    // connection serves.
    return m_conn.isEmpty() ? qqoQzGlobConn() : QSqlDatabase::database(m_conn, false);
}

void TdmZetAna::BuildAnaStatements()
{
    // Replaces the dataset's parameters and starts each at 0, the value that stands for no key
    // elsewhere in this module.
    auto params = [](QzQueryCollection *ds, const QStringList &names) {
        ds->Params() = QzParams();
        for (const QString &p : names)
            ds->SetParam(p, 0);
    };
    // staff of category 3 whose staff record is in the institution, with the state text
    const QString institution = QStringLiteral(
        "INNER JOIN TANA_ANAGRAFICHE ANA ON (ANA.IANAID = %1.IANAID) "
        "INNER JOIN TANACAG CAG ON (CAG.IANAID = ANA.IANAID) "
        "INNER JOIN TCAG_ANACATEG CT ON (CT.ICAGID = CAG.ICAGID AND CT.ICAGID = 3) "
        "INNER JOIN TANAPER_PERSONALE ANAPER ON (ANAPER.IANACAGID = CAG.IANACAGID AND ANAPER.IDWGID = :IDWGID) "
        "LEFT JOIN TSTAB_STATOABILI STAB ON (STAB.ISTABID = ANAPER.ISTABTALMEROID) ");

    // ---- badge assignments of the staff member; rows are assignments, keyed by them
    xqcBadge->SelectSQL = QStringLiteral(
        "SELECT ANABDG.IANABDGID, ANABDG.IANAID, ANABDG.IBDGID, BDG.SBDGCOD, BDG.SBDGDESC, BDG.LBDGENABLE, "
        "ANABDG.DDELETE, ANABDG.DSTART, ANABDG.DEND "
        "FROM TANABDG ANABDG INNER JOIN TBDG_BADGE BDG ON (BDG.IBDGID = ANABDG.IBDGID) "
        "WHERE ANABDG.IANAID = :IANAID AND BDG.DDELETE IS NULL ORDER BY ANABDG.DSTART, ANABDG.DEND");
    xqcBadge->SetTableName(QStringLiteral("TANABDG"));
    xqcBadge->SetKeyField(QStringLiteral("IANABDGID"));
    // Shared by the insert and update lists; xqcBadgeQzBeforeExec skips it when the code already
    // has a live badge.
    const QString badgeInsert = QStringLiteral(
        "INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD, LBDGENABLE) VALUES (:QZGENID, :SBDGCOD, 1)");
    // The badge comes first because the assignment needs its key.
    xqcBadge->InsertSQL = QStringList{
        badgeInsert,
        QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART, DEND) "
                       "VALUES (:QZGENID, :IANAID, :IBDGID, :DSTART, :DEND)")};
    // Example of an edit: the assignment is on badge 7 and the new code is unknown. The insertion
    // creates badge 12, the code update goes to 12, the assignment moves to 12, and the last
    // statement deletes 7 unless another assignment still points to it. Run any earlier, the
    // deletion would find the assignment still on 7 and keep it.
    xqcBadge->UpdateSQL = QStringList{
        badgeInsert,
        QStringLiteral("UPDATE TBDG_BADGE SET SBDGCOD = :SBDGCOD WHERE IBDGID = :IBDGID"),
        QStringLiteral("UPDATE TANABDG SET IBDGID = :IBDGID, DSTART = :DSTART, DEND = :DEND, "
                       "DINSERT = CURRENT_TIMESTAMP WHERE IANABDGID = :IANABDGID"),
        // only the badges this save may have left alone: the previous one and the chosen one
        QStringLiteral("DELETE FROM TBDG_BADGE BDG WHERE BDG.IBDGID IN (:IBDGIDPREV, :IBDGIDCHOSEN) "
                       "AND NOT EXISTS (SELECT 1 FROM TANABDG ANABDG WHERE ANABDG.IBDGID = BDG.IBDGID)")};
    // The assignment goes first; while it existed, the NOT EXISTS test would keep its badge.
    xqcBadge->DeleteSQL = QStringList{
        QStringLiteral("DELETE FROM TANABDG WHERE IANABDGID = :QZCURRID"),
        QStringLiteral("DELETE FROM TBDG_BADGE BDG WHERE BDG.IBDGID = :IBDGID "
                       "AND NOT EXISTS (SELECT 1 FROM TANABDG ANABDG WHERE ANABDG.IBDGID = BDG.IBDGID)")};
    // One save writes to two tables, and a failure half way must not leave a new badge without its
    // assignment.
    xqcBadge->WriteInTransaction = true;
    params(xqcBadge, {QStringLiteral("IANAID")});

    xqcGBadge->SelectSQL = QStringLiteral(
        "SELECT DISTINCT ANABDG.IANABDGID, ANABDG.IANAID, ANABDG.IBDGID, BDG.SBDGCOD, ANA.SANACOGNOME, ANA.SANANOME, "
        "ANAPER.ISTABTALMEROID, STAB.SSTABATTDESC, ANABDG.DSTART, ANABDG.DEND "
        "FROM TANABDG ANABDG INNER JOIN TBDG_BADGE BDG ON (BDG.IBDGID = ANABDG.IBDGID) ")
        + institution.arg(QStringLiteral("ANABDG"))
        + QStringLiteral("WHERE ANABDG.DDELETE IS NULL ORDER BY BDG.SBDGCOD, ANA.SANACOGNOME");
    xqcGBadge->SetKeyField(QStringLiteral("IANABDGID"));
    params(xqcGBadge, {QStringLiteral("IDWGID")});

    // ---- timetable assignments of the staff member, archived ones included
    xqcAnaOrario->SelectSQL = QStringLiteral(
        "SELECT DISTINCT ANAORO.IANAOROID, ANAORO.IOROID, ANAORO.IANAID, COALESCE(ANAORO.DSTART, ORO.DSTART) AS DSTART, "
        "ANAORO.DEND, ANAORO.DINSERT, ANAORO.DDELETE, ORO.SOROCOD, ORO.SORODESC, ORO.DSTART AS DSTART_1, "
        "ORO.DEND AS DEND_1 "
        "FROM TANAORO ANAORO LEFT JOIN TORO_ORARIO ORO ON (ORO.IOROID = ANAORO.IOROID) "
        "WHERE ANAORO.IANAID = :IANAID ORDER BY 4, 1");
    xqcAnaOrario->SetTableName(QStringLiteral("TANAORO"));
    xqcAnaOrario->SetKeyField(QStringLiteral("IANAOROID"));
    xqcAnaOrario->InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO TANAORO (IANAOROID, IANAID, IOROID, DSTART, DEND) VALUES (:QZGENID, :IANAID, :IOROID, :DSTART, :DEND)")};
    // an edited assignment keeps its staff member and archive mark
    xqcAnaOrario->UpdateSQL = QStringList{QStringLiteral(
        "UPDATE TANAORO SET IOROID = :IOROID, DSTART = :DSTART, DEND = :DEND WHERE IANAOROID = :QZCURRID")};
    xqcAnaOrario->DeleteSQL = QStringList{QStringLiteral("DELETE FROM TANAORO WHERE IANAOROID = :QZCURRID")};
    params(xqcAnaOrario, {QStringLiteral("IANAID")});

    // Dates missing from an assignment fall back to those of its timetable; ORO_DSTART and
    // ORO_DEND keep the timetable's own.
    xqcAnaOro2->SelectSQL = QStringLiteral(
        "SELECT DISTINCT ANAORO.IANAOROID, ANAORO.IOROID, ANAORO.IANAID, COALESCE(ANAORO.DSTART, ORO.DSTART) AS DSTART, "
        "COALESCE(ANAORO.DEND, ORO.DEND) AS DEND, ANAORO.DINSERT, ANAORO.DDELETE, ANA.SANACOGNOME, ANA.SANANOME, "
        "ORO.SOROCOD, ORO.SORODESC, ORO.DSTART AS ORO_DSTART, ORO.DEND AS ORO_DEND, ANAPER.ISTABTALMEROID, "
        "STAB.SSTABATTDESC "
        "FROM TANAORO ANAORO INNER JOIN TORO_ORARIO ORO ON (ORO.IOROID = ANAORO.IOROID) ")
        + institution.arg(QStringLiteral("ANAORO"))
        + QStringLiteral("WHERE ANAORO.DDELETE IS NULL ORDER BY ORO.SOROCOD, ANA.SANACOGNOME");
    xqcAnaOro2->SetKeyField(QStringLiteral("IANAOROID"));
    params(xqcAnaOro2, {QStringLiteral("IDWGID")});

    // ---- the live profile assignment of the staff member
    xqcAnaPrfQua->SelectSQL = QStringLiteral(
        "SELECT ANAPRF.IANAPRFQUAID, ANAPRF.IANAID, ANAPRF.IPRFQUAID, PRF.SPRFCOD, PRF.SPRFQUADESC, "
        "ANAPRF.IANAPRFMAXP, ANAPRF.IANAPRFMAXS, OREP.SOREMINSDESC AS OREP, ORES.SOREMINSDESC AS ORES, "
        "ANAPRF.IANAPRFOREANNOPRECC "
        "FROM TANAPRFQUA ANAPRF LEFT JOIN TPRFQUA PRF ON (PRF.IPRFQUAID = ANAPRF.IPRFQUAID) "
        "LEFT JOIN TOREMIN OREP ON (OREP.IOREMINID = ANAPRF.IANAPRFMAXP) "
        "LEFT JOIN TOREMIN ORES ON (ORES.IOREMINID = ANAPRF.IANAPRFMAXS) "
        "WHERE ANAPRF.IANAID = :IANAID AND ANAPRF.DEND IS NULL");
    xqcAnaPrfQua->SetTableName(QStringLiteral("TANAPRFQUA"));
    xqcAnaPrfQua->SetKeyField(QStringLiteral("IANAPRFQUAID"));
    // DEND is not among the columns: a new row relies on it being null to pass the DEND IS NULL
    // filter of the select.
    xqcAnaPrfQua->InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO TANAPRFQUA (IANAPRFQUAID, IANAID, IPRFQUAID, IANAPRFMAXP, IANAPRFMAXS, IANAPRFOREANNOPRECC) "
        "VALUES (:QZGENID, :IANAID, :IPRFQUAID, :IANAPRFMAXP, :IANAPRFMAXS, :IANAPRFOREANNOPRECC)")};
    xqcAnaPrfQua->UpdateSQL = QStringList{QStringLiteral(
        "UPDATE TANAPRFQUA SET IPRFQUAID = :IPRFQUAID, IANAPRFMAXP = :IANAPRFMAXP, IANAPRFMAXS = :IANAPRFMAXS, "
        "IANAPRFOREANNOPRECC = :IANAPRFOREANNOPRECC WHERE IANAPRFQUAID = :IANAPRFQUAID")};
    params(xqcAnaPrfQua, {QStringLiteral("IANAID")});

    xqcAnaPrfQuaAll->SelectSQL = QStringLiteral(
        "SELECT DISTINCT ANAPRF.IANAPRFQUAID, ANAPRF.IANAID, ANAPRF.IPRFQUAID, ANA.SANACOGNOME, ANA.SANANOME, "
        "PRF.SPRFCOD, PRF.SPRFQUADESC, ANAPER.ISTABTALMEROID, STAB.SSTABATTDESC "
        "FROM TANAPRFQUA ANAPRF INNER JOIN TPRFQUA PRF ON (PRF.IPRFQUAID = ANAPRF.IPRFQUAID) ")
        + institution.arg(QStringLiteral("ANAPRF"))
        + QStringLiteral("WHERE ANAPRF.DEND IS NULL ORDER BY PRF.SPRFCOD, ANA.SANACOGNOME");
    xqcAnaPrfQuaAll->SetKeyField(QStringLiteral("IANAPRFQUAID"));
    params(xqcAnaPrfQuaAll, {QStringLiteral("IDWGID")});

    // ---- professional data of the staff member in the institution
    xqcDatiProfessionali->SelectSQL = QStringLiteral(
        "SELECT ANAPER.IANAPERID, ANAPER.IDWGID, STAB.ISTABID, STAB.SSTABATTDESC, ANAPER.IQARID, ANAPER.IQUAPID, "
        "ANAPER.ICALID, ANAPER.IANACAGID, QUAP.IQUAPUSERCODE, QUAP.SQUAPLDESC, QUAP.SQUAPSDESC, "
        "CAL.ICALZARORADACODE, CAL.SCALLDESC, CAL.SCALSDESC, ANAPER.IDCTID, DCT.SDCTSDESC, ANAPER.ISTABTALMEROID "
        "FROM TANAPER_PERSONALE ANAPER INNER JOIN TANACAG CAG ON (CAG.IANACAGID = ANAPER.IANACAGID) "
        "LEFT JOIN TSTAB_STATOABILI STAB ON (STAB.ISTABID = ANAPER.ISTABTALMEROID) "
        "LEFT JOIN TQUAP_QUALPERS QUAP ON (QUAP.IQUAPID = ANAPER.IQUAPID) "
        "LEFT JOIN TCAL_CATLIQUID CAL ON (CAL.ICALID = ANAPER.ICALID) "
        "LEFT JOIN TDCT_DOCENTEATA DCT ON (DCT.IDCTID = ANAPER.IDCTID) "
        "WHERE CAG.IANAID = :IANAID AND ANAPER.IDWGID = :IDWGID");
    xqcDatiProfessionali->SetTableName(QStringLiteral("TANAPER_PERSONALE"));
    xqcDatiProfessionali->SetKeyField(QStringLiteral("IANAPERID"));
    // The category link is looked up from IANAID, and IDCTID is taken from the chosen
    // qualification, so neither has to be entered. The update derives IDCTID the same way, which
    // keeps it in step with a changed qualification.
    xqcDatiProfessionali->InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, IDWGID, IQUAPID, IDCTID, ICALID, ISTABTALMEROID) "
        "VALUES (:QZGENID, (SELECT FIRST 1 CAG.IANACAGID FROM TANACAG CAG WHERE CAG.IANAID = :IANAID AND CAG.ICAGID = 3), "
        ":IDWGID, :IQUAPID, (SELECT QUAP.IDCTID FROM TQUAP_QUALPERS QUAP WHERE QUAP.IQUAPID = :IQUAPID), :ICALID, 1)")};
    xqcDatiProfessionali->UpdateSQL = QStringList{QStringLiteral(
        "UPDATE TANAPER_PERSONALE SET IDWGID = :IDWGID, IQUAPID = :IQUAPID, "
        "IDCTID = (SELECT QUAP.IDCTID FROM TQUAP_QUALPERS QUAP WHERE QUAP.IQUAPID = :IQUAPID), ICALID = :ICALID, "
        "ISTABTALMEROID = :ISTABTALMEROID WHERE IANAPERID = :QZCURRID")};
    params(xqcDatiProfessionali, {QStringLiteral("IANAID"), QStringLiteral("IDWGID")});
}

// Returns the key of the badge that has this code and is not deleted, or 0 when there is none.
// Among several the lowest key wins, so the answer stays the same from call to call.
int TdmZetAna::liveBadge(const QString &code) const
{
    if (code.isEmpty())
        return 0;
    QzQuery q(Connection(), QStringLiteral(
        "SELECT FIRST 1 BDG.IBDGID FROM TBDG_BADGE BDG WHERE BDG.SBDGCOD = :SBDGCOD AND BDG.DDELETE IS NULL "
        "ORDER BY BDG.IBDGID"));
    q.bind(QStringLiteral("SBDGCOD"), code);
    return q.scalar(0).toInt();
}

// Tells whether another live assignment without an end date holds the badge. One with an end date
// does not count, even if that date is in the future.
bool TdmZetAna::badgeHeldOpen(int iBdgId, const QVariant &exceptAssignment) const
{
    QzQuery q(Connection(), QStringLiteral(
        "SELECT COUNT(*) FROM TANABDG ANABDG WHERE ANABDG.IBDGID = :IBDGID AND ANABDG.DDELETE IS NULL "
        "AND ANABDG.DEND IS NULL AND ANABDG.IANABDGID <> :IANABDGID"));
    // A new row has no key, and in SQL a comparison with NULL would match no row; positive() turns
    // it into 0, which excludes nothing as long as keys are positive.
    q.bind(QStringLiteral("IBDGID"), iBdgId).bind(QStringLiteral("IANABDGID"), positive(exceptAssignment));
    return q.scalar(0).toInt() > 0;
}

// Questions and refusals come before any write, so the statements then run in one transaction.
void TdmZetAna::xqcBadgeBeforePost(QzQueryCollection &ds)
{
    // What an earlier save left is cleared first, since the statement hooks read these members
    // later.
    m_rebuildPending = false;
    m_changeConfirmed = false;
    m_chosenBadge = 0;
    const QString code = ds.FieldByName(QStringLiteral("SBDGCOD")).toString().trimmed();
    m_foundBadge = liveBadge(code);
    // Taken before any statement runs: the hooks need the old badge either to keep it or to remove
    // it once unused. 0 stands for a new row.
    m_previousBadge = ds.state() == QzQueryCollection::dsEdit ? positive(ds.FieldByName(QStringLiteral("IBDGID"))) : 0;
    const QVariant assignment = ds.state() == QzQueryCollection::dsEdit ? ds.FieldByName(QStringLiteral("IANABDGID"))
                                                                        : QVariant();
    // a badge still held without an end by another assignment is not given again; an edited
    // row that keeps its badge gives nothing
    if (m_foundBadge > 0 && m_foundBadge != m_previousBadge && badgeHeldOpen(m_foundBadge, assignment)) {
        QzMessageDlg(QString::fromUtf8(kCodeMessage), mtInformation, mbOK);
        throw QzAbort();
    }
    // An insertion replaces no badge and needs no question; m_changeConfirmed then stays false,
    // which matters only for an edit.
    if (ds.state() != QzQueryCollection::dsEdit)
        return;
    m_changeConfirmed = true;
    const QString question = QStringLiteral(
        "L'operazione di cambio badge potrebbe fare perdere le timbrature non acquisite col vecchio \n"
        "numero di badge. Vuoi continuare?");
    if (QzMessageDlg(question, mtWarning, mbYesNo) != mrYes) {
        m_changeConfirmed = false;
        // the badge stays: the row shows its code again, the dates are still saved
        QzQuery q(Connection(), QStringLiteral("SELECT SBDGCOD FROM TBDG_BADGE WHERE IBDGID = :IBDGID"));
        q.bind(QStringLiteral("IBDGID"), m_previousBadge);
        ds.SetFieldByName(QStringLiteral("SBDGCOD"), q.scalar());
    }
}

// Decides for the statements of a badge save whether they run and with which keys. m_chosenBadge
// is settled at the badge insertion, whether that runs or is skipped, and the later statements use
// it; moving the insertion down the list would leave them with 0.
void TdmZetAna::xqcBadgeQzBeforeExec(QzExecInfo &info)
{
    const QzExecInfo::Kind kind = statementKind(info);
    if (isTable(info, "TBDG_BADGE") && kind == QzExecInfo::Insert) {
        // A change answered with No keeps the old badge and creates none.
        if (xqcBadge->state() == QzQueryCollection::dsEdit && !m_changeConfirmed) {
            info.proceed = false;
            m_chosenBadge = m_previousBadge;
        } else if (m_foundBadge > 0) {
            // The code already has a live badge, so that one is reused: if the code belongs to
            // badge 9, no badge is created and 9 is assigned.
            info.proceed = false;
            m_chosenBadge = m_foundBadge;
        } else {
            // The new badge takes a key generated for TBDG_BADGE, not for TANABDG, the table this
            // dataset is registered on. xqcBadgeQzAfterExec then takes it over as the chosen
            // badge.
            SetFieldValue(info, QStringLiteral("QZGENID"), QzNewKey(Connection(), QStringLiteral("TBDG_BADGE")));
        }
    } else if (isTable(info, "TBDG_BADGE") && kind == QzExecInfo::Update) {
        // The code goes to the chosen badge. Writing a new code to the previous one would change
        // it for other assignments that share that badge.
        if (!m_changeConfirmed)
            info.proceed = false;
        else
            SetFieldValue(info, QStringLiteral("IBDGID"), m_chosenBadge);
    } else if (isTable(info, "TANABDG") && kind == QzExecInfo::Insert) {
        SetFieldValue(info, QStringLiteral("IBDGID"), m_chosenBadge);
        SetFieldValue(info, QStringLiteral("IANAID"), xqcBadge->Params().value(QStringLiteral("IANAID")));
    } else if (isTable(info, "TANABDG") && kind == QzExecInfo::Update) {
        // The statement names its key IANABDGID, so the current row's key is copied there.
        SetFieldValue(info, QStringLiteral("IANABDGID"), info.values.value(QStringLiteral("QZCURRID")));
        SetFieldValue(info, QStringLiteral("IBDGID"), m_changeConfirmed ? m_chosenBadge : m_previousBadge);
    } else if (isTable(info, "TBDG_BADGE") && kind == QzExecInfo::Delete
               && xqcBadge->state() == QzQueryCollection::dsEdit) {
        // Both can be the same key, for instance after a No; the assignment still points to it, so
        // nothing is deleted.
        SetFieldValue(info, QStringLiteral("IBDGIDPREV"), m_previousBadge);
        SetFieldValue(info, QStringLiteral("IBDGIDCHOSEN"), m_chosenBadge);
    }
}

// Keeps the generated badge key for the statements that follow. Only writes to the assignment
// table mark a rebuild; a badge row alone does not.
void TdmZetAna::xqcBadgeQzAfterExec(const QzExecInfo &info)
{
    const QzExecInfo::Kind kind = statementKind(info);
    if (isTable(info, "TBDG_BADGE") && kind == QzExecInfo::Insert)
        m_chosenBadge = info.values.value(QStringLiteral("QZGENID")).toInt();
    else if (isTable(info, "TANABDG"))
        m_rebuildPending = true;
}

void TdmZetAna::xqcBadgeQzBeforeDelete(QzQueryCollection &ds)
{
    m_rebuildPending = false;
    // Adds the counts of two tables, so one stamping in either blocks the deletion. RDB$DATABASE
    // is Firebird's one-row system table and makes the sum come back as exactly one row.
    if (readOne(QStringLiteral("SELECT (SELECT COUNT(*) FROM TTMB_TIMBRATURE TMB WHERE TMB.IANABDGID = :ID) + "
                               "(SELECT COUNT(*) FROM TTMBIUQ TIUQ WHERE TIUQ.IANABDGID = :ID) FROM RDB$DATABASE"),
                positive(ds.FieldByName(QStringLiteral("IANABDGID")))).toInt() > 0) {
        QzMessageDlg(QStringLiteral("Impossibile eliminare il badge: ci sono timbrature registrate con questo badge.\n"
                                    "Indicare invece la data di fine validità."),
                     mtWarning, mbOK);
        throw QzAbort();
    }
}

void TdmZetAna::xqcAnaOrarioQzBeforeExec(QzExecInfo &info)
{
    if (!isTable(info, "TANAORO") || statementKind(info) == QzExecInfo::Delete)
        return;
    // A missing or zero timetable key is left as it came, not replaced by 0.
    const int ioroid = positive(info.values.value(QStringLiteral("IOROID")));
    if (ioroid > 0)
        SetFieldValue(info, QStringLiteral("IOROID"), ioroid);
    // The dataset's parameter, not the row, decides whose assignment is added.
    if (statementKind(info) == QzExecInfo::Insert) {
        const int ianaid = positive(xqcAnaOrario->Params().value(QStringLiteral("IANAID")));
        if (ianaid > 0)
            SetFieldValue(info, QStringLiteral("IANAID"), ianaid);
    }
    // Dates are passed on without a time, because checks such as OverlapsAssignment compare them
    // with whole days, the end day included.
    SetFieldValue(info, QStringLiteral("DSTART"), asDate(info.values.value(QStringLiteral("DSTART"))));
    SetFieldValue(info, QStringLiteral("DEND"), asDate(info.values.value(QStringLiteral("DEND"))));
}

void TdmZetAna::xqcAnaOrarioQzAfterExec(const QzExecInfo &)
{
    m_rebuildPending = true;
}

void TdmZetAna::xqcAnaOrarioQzBeforeDelete(QzQueryCollection &ds)
{
    m_rebuildPending = false;
    // Rows of TQTU_QUADTURNI refer to the assignment by its key, so a single one blocks the
    // deletion; the user is told to set an end date and archive it instead.
    if (readOne(QStringLiteral("SELECT COUNT(*) FROM TQTU_QUADTURNI WHERE IANAOROID = :ID"),
                positive(ds.FieldByName(QStringLiteral("IANAOROID")))).toInt() > 0) {
        QzMessageDlg(QStringLiteral("Impossibile eliminare l'orario: è già usato nei giorni di quadratura del "
                                    "dipendente.\nIndicare la data di fine validità e storicizzarlo."),
                     mtWarning, mbOK);
        throw QzAbort();
    }
}

void TdmZetAna::xqcAnaPrfQuaQzBeforeExec(QzExecInfo &info)
{
    if (!isTable(info, "TANAPRFQUA"))
        return;
    const QzExecInfo::Kind kind = statementKind(info);
    if (kind == QzExecInfo::Insert) {
        const int iprf = positive(info.values.value(QStringLiteral("IPRFQUAID")));
        if (iprf > 0)
            SetFieldValue(info, QStringLiteral("IPRFQUAID"), iprf);
        const int ianaid = positive(xqcAnaPrfQua->Params().value(QStringLiteral("IANAID")));
        if (ianaid > 0)
            SetFieldValue(info, QStringLiteral("IANAID"), ianaid);
    } else if (kind == QzExecInfo::Update) {
        // As with the badges, the statement names its key after the column, so the current row's
        // key is copied there.
        SetFieldValue(info, QStringLiteral("IANAPRFQUAID"), info.values.value(QStringLiteral("QZCURRID")));
    }
}

void TdmZetAna::xqcAnaPrfQuaQzBeforeDelete(QzQueryCollection &ds)
{
    // One TQPF_QUADPRFQUA row that refers to this profile assignment is enough to stop the
    // deletion.
    if (readOne(QStringLiteral("SELECT COUNT(*) FROM TQPF_QUADPRFQUA WHERE IANAPRFQUAID = :ID"),
                positive(ds.FieldByName(QStringLiteral("IANAPRFQUAID")))).toInt() > 0) {
        QzMessageDlg(QStringLiteral("Impossibile eliminare il profilo: è già usato nei giorni di quadratura del "
                                    "dipendente.\nModificare il profilo invece di eliminarlo."),
                     mtWarning, mbOK);
        throw QzAbort();
    }
}

void TdmZetAna::xqcDatiProfessionaliQzBeforeExec(QzExecInfo &info)
{
    if (!isTable(info, "TANAPER_PERSONALE") || statementKind(info) == QzExecInfo::Delete)
        return;
    // The institution comes from a global value and overrides whatever the row holds. Without a
    // positive one, a null typed as integer is bound.
    const QVariant dwg = GetQzuParamValue(QStringLiteral("QZUP_DwgId"));
    SetFieldValue(info, QStringLiteral("IDWGID"), positive(dwg) > 0 ? QVariant(positive(dwg)) : typedNullInt());
    // The select list has no IANAID, so the subselect of the insertion gets it from the dataset's
    // parameter.
    SetFieldValue(info, QStringLiteral("IANAID"), xqcDatiProfessionali->Params().value(QStringLiteral("IANAID")));
}

void TdmZetAna::xqcDatiProfessionaliQzAfterExec(const QzExecInfo &)
{
    m_rebuildPending = true;
}

void TdmZetAna::xqcAnaOro2QzAfterExec(const QzExecInfo &)
{
    m_rebuildPending = true;
}

void TdmZetAna::rebuildIfPending()
{
    if (!m_rebuildPending)
        return;
    // Cleared before the rebuild, so a row signal raised meanwhile cannot start a second one.
    m_rebuildPending = false;
    // the assignment is saved already: a failed rebuild keeps the previous table and is told
    RebuildRealTimeTableAndTell(Connection());
}

QVariant TdmZetAna::AssignmentDelete(int ianaOroId) const
{
    return readOne(QStringLiteral("SELECT DDELETE FROM TANAORO WHERE IANAOROID = :ID"), ianaOroId);
}

QVariant TdmZetAna::AssignmentEnd(int ianaOroId) const
{
    return readOne(QStringLiteral("SELECT DEND FROM TANAORO WHERE IANAOROID = :ID"), ianaOroId);
}

// Live means not archived; an assignment whose end date has passed still counts.
bool TdmZetAna::HasLiveAssignment(int ianaId) const
{
    return readOne(QStringLiteral("SELECT COUNT(*) FROM TANAORO WHERE IANAID = :ID AND DDELETE IS NULL"), ianaId).toInt() > 0;
}

// Counts assignments that have not ended before the start day. With a start of 1 September, one
// that ended on 31 August does not count and one without an end does. Archived ones are included,
// since DDELETE is not tested, and the row being edited is left out by its key.
bool TdmZetAna::OverlapsAssignment(int ianaId, int exceptIanaOroId, const QDate &start) const
{
    // an assignment that ends on the new start day still holds that day
    QzQuery q(Connection(), QStringLiteral(
        "SELECT COUNT(*) FROM TANAORO ANAORO INNER JOIN TORO_ORARIO ORO ON (ORO.IOROID = ANAORO.IOROID) "
        "WHERE ANAORO.IANAID = :IANAID AND ANAORO.IANAOROID <> :IANAOROID "
        "AND (ANAORO.DEND >= :DDATA OR ANAORO.DEND IS NULL)"));
    q.bind(QStringLiteral("IANAID"), ianaId).bind(QStringLiteral("IANAOROID"), exceptIanaOroId);
    q.bind(QStringLiteral("DDATA"), start);
    return q.scalar(0).toInt() > 0;
}

// Counts archived assignments too, unlike HasLiveAssignment.
int TdmZetAna::AssignmentCount(int ianaId) const
{
    return readOne(QStringLiteral("SELECT COUNT(*) FROM TANAORO WHERE IANAID = :ID"), ianaId).toInt();
}

// Runs a query for a single value. The statement must call its parameter ID, which may occur in it
// more than once.
QVariant TdmZetAna::readOne(const QString &sql, const QVariant &id) const
{
    QzQuery q(Connection(), sql);
    q.bind(QStringLiteral("ID"), id);
    return q.scalar();
}

// Archives an assignment by stamping it with the server's time, so the client's clock plays no
// part, or clears the stamp. The write bypasses xqcAnaOrario and the hooks that would mark a
// rebuild, so refresh and rebuild are done by hand here.
void TdmZetAna::setArchiveMark(int ianaOroId, bool archived)
{
    QzQuery q(Connection(), archived
        ? QStringLiteral("UPDATE TANAORO SET DDELETE = (SELECT SERVERDATE FROM PYGETSERVERTIMESTAMP) WHERE IANAOROID = :ID")
        : QStringLiteral("UPDATE TANAORO SET DDELETE = NULL WHERE IANAOROID = :ID"));
    q.bind(QStringLiteral("ID"), ianaOroId);
    q.exec();
    if (xqcAnaOrario->Active())
        xqcAnaOrario->Refresh();
    m_rebuildPending = true;
    rebuildIfPending();
}

void TdmZetAna::ArchiveAssignment(int ianaOroId)
{
    setArchiveMark(ianaOroId, true);
}

void TdmZetAna::UnarchiveAssignment(int ianaOroId)
{
    setArchiveMark(ianaOroId, false);
}

// Looks for another assignment with the same badge code and returns the holder's surname and name,
// or an empty string when there is none. With atStart only the start day is tested, otherwise the
// range up to the end. Example for 10 to 20 March: one from 15 to 25 March covers the end day, one
// from 1 to 12 March ends inside, and an open one from 18 March begins inside.
QString TdmZetAna::BadgeCollision(const QString &code, const QVariant &ianaBdgId, const QDate &start,
                                  const QDate &end, bool atStart) const
{
    QString sql = QStringLiteral(
        "SELECT FIRST 1 ANA.SANACOGNOME, ANA.SANANOME FROM TANABDG ANABDG "
        "INNER JOIN TBDG_BADGE BDG ON (BDG.IBDGID = ANABDG.IBDGID) "
        "INNER JOIN TANA_ANAGRAFICHE ANA ON (ANA.IANAID = ANABDG.IANAID) "
        "WHERE BDG.SBDGCOD = :SBDGCOD AND ANABDG.IANABDGID <> :IANABDGID AND ");
    // an assignment that ends on the day the other starts overlaps it
    if (atStart)
        sql += QStringLiteral("((ANABDG.DEND >= :S AND ANABDG.DSTART <= :S) OR (ANABDG.DEND IS NULL AND ANABDG.DSTART <= :S))");
    else
        sql += QStringLiteral(
            "((ANABDG.DSTART <= :E AND ANABDG.DEND >= :E) OR (ANABDG.DEND IS NULL AND ANABDG.DSTART <= :S) "
            "OR (ANABDG.DEND <= :E AND ANABDG.DEND >= :S) OR (ANABDG.DEND IS NULL AND ANABDG.DSTART >= :S "
            "AND ANABDG.DSTART <= :E))");
    QzQuery q(Connection(), sql);
    q.bind(QStringLiteral("SBDGCOD"), code.trimmed());
    // A row not saved yet has no key; 0 keeps the comparison from becoming unknown, which would
    // hide every collision.
    q.bind(QStringLiteral("IANABDGID"), positive(ianaBdgId));
    q.bind(QStringLiteral("S"), start);
    // The start-day form has no :E to bind. A period without an end is taken to run to 31 December
    // 2100 for this test.
    if (!atStart)
        q.bind(QStringLiteral("E"), end.isValid() ? end : QDate(2100, 12, 31));
    q.open();
    if (!q.next())
        return QString();
    return q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
}

// Trimmed because the profile page compares it for equality with a trimmed parameter. It is empty
// when no row carries a code, which hides the previous-year field there.
QString TdmZetAna::SchoolCode() const
{
    QzQuery q(Connection(), QStringLiteral(
        "SELECT FIRST 1 SSEDINFCODZARORADA FROM TSEDINF_SEDEINFO WHERE SSEDINFCODZARORADA IS NOT NULL "
        "AND TRIM(SSEDINFCODZARORADA) <> ''"));
    return q.scalar().toString().trimmed();
}

QString TdmZetAna::ProfileDescription(int iPrfQuaId) const
{
    return readOne(QStringLiteral("SELECT SPRFQUADESC FROM TPRFQUA WHERE IPRFQUAID = :ID"), iPrfQuaId).toString();
}
