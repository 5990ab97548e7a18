/*
 * Holds the SQL of the clocks module and runs it: the terminal list, the badge holders, the days
 * and clock-ins to display, and the insert that stores a clock-in. Datasets get their texts in
 * setStatements and run when opened, while single statements go through a short-lived QzQuery on
 * Connection(). The badge check and the clock-in insert instead reuse queries kept by prepared(),
 * which BindConnection drops because they belong to the previous connection. Posting a terminal
 * passes through xqcTerminaliQzBeforeExec, which supplies its layout and order number.
 */
#include "acquisition/ZETmOrg.h"
#include <QSqlError>
#include "core/ZETuUtil.h"
#include "suite/QzConnection.h"
#include "suite/QzError.h"
#include "suite/QzSql.h"

// Stays null until a module is assigned, so the terminal window and its grid test it before use.
TdmZETOrg *dmZETOrg = nullptr;

namespace
{
// Strings are bound as empty text, never as null: the unique key of the clock-ins
// would not compare null columns.
QString nn(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }

// This order must match the SELECT list in ClockInInsertSql and the first binding loop of
// InsertClockIn. DINSERT comes last and takes no parameter, as the server fills it with
// CURRENT_TIMESTAMP.
const char *kTmbColumns =
    "IANABDGID, STMBQORG, STMBQBADGECODE, STMBQVERSO, STMBQCASUALCODE, DTMBQDATA, ITMBQORA, DINSERT";
}

// The text has 14 placeholders, or 15 with a terminal: the optional terminal id, seven values for
// the new row, then the same seven in another order for the NOT EXISTS test. RDB$DATABASE holds
// one row, so the SELECT yields one row or none. The casts give a type to parameters that have no
// column to take it from. The PLAN names the index UQ_TTMB_CLOCKIN, so the statement cannot be
// prepared if that index is missing.
QString TdmZETOrg::ClockInInsertSql(bool withTerminal)
{
    // One statement tests for the identical row and writes the new one.
    return QStringLiteral("INSERT INTO TTMB_TIMBRATURE (ITMBID, %1%2) "
                          "SELECT (SELECT L_ICNTID FROM PYSETGETID('TTMB_TIMBRATURE', 0)), %3"
                          "CAST(? AS INTEGER), CAST(? AS VARCHAR(30)), CAST(? AS VARCHAR(30)), "
                          "CAST(? AS VARCHAR(5)), CAST(? AS VARCHAR(20)), CAST(? AS DATE), CAST(? AS INTEGER), "
                          "CURRENT_TIMESTAMP FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM TTMB_TIMBRATURE T "
                          "WHERE T.IANABDGID = CAST(? AS INTEGER) AND T.DTMBQDATA = CAST(? AS DATE) "
                          "AND T.ITMBQORA = CAST(? AS INTEGER) AND T.STMBQVERSO = CAST(? AS VARCHAR(5)) "
                          "AND T.STMBQORG = CAST(? AS VARCHAR(30)) AND T.STMBQBADGECODE = CAST(? AS VARCHAR(30)) "
                          "AND T.STMBQCASUALCODE = CAST(? AS VARCHAR(20)) PLAN (T INDEX (UQ_TTMB_CLOCKIN)))")
        .arg(withTerminal ? QStringLiteral("ITRMID, ") : QString(), QString::fromLatin1(kTmbColumns),
             withTerminal ? QStringLiteral("CAST(? AS INTEGER), ") : QString());
}

namespace
{
// Either sign is enough: the native code, or the constraint wording in the server's message.
// InsertClockIn reads a match as "already stored" rather than as an error.
bool isUniqueViolation(const QSqlError &e)
{
    return e.nativeErrorCode() == QLatin1String("-803") ||
           e.databaseText().contains(QLatin1String("UNIQUE KEY"), Qt::CaseInsensitive);
}

// Two workstations waiting on each other's uncommitted clock-ins: the engine refuses one.
bool isDeadlock(const QSqlError &e)
{
    return e.nativeErrorCode() == QLatin1String("-913") || QzIsConcurrencyConflict(e.databaseText());
}
}

TdmZETOrg::TdmZETOrg(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmZETOrg"));
    auto make = [this](const char *name) {
        auto *ds = new QzQueryCollection(this);
        ds->setObjectName(QString::fromLatin1(name));
        return ds;
    };
    xqcTerminali = make("xqcTerminali");
    xqcTmbDate = make("xqcTmbDate");
    xqcTMbOrig = make("xqcTMbOrig");
    xqcTmbBadge = make("xqcTmbBadge");
    xqcTmbRange = make("xqcTmbRange");
    xqcTmbQua = make("xqcTmbQua");
    // The signal passes the statement's values by reference, so the handler can change them before
    // they reach the database.
    connect(xqcTerminali, &QzQueryCollection::QzBeforeExec, this, &TdmZETOrg::xqcTerminaliQzBeforeExec);
    // DTMBDAY is not in the SELECT; xqcTmbDateCalcFields works it out for each row from DTMBQDATA.
    xqcTmbDate->AddField(QStringLiteral("DTMBDAY"));
    xqcTmbDate->OnCalcFields = [this](QzQueryCollection &ds, int row) { xqcTmbDateCalcFields(ds, row); };
    // Statement texts only: nothing runs until a dataset is opened.
    setStatements();
}

void TdmZETOrg::DataModuleCreate()
{
    BindConnection(QString());
    setStatements();
}

// An empty name selects the shared connection. The kept queries are dropped last, so the next
// clock-in prepares its statement on the new connection.
void TdmZETOrg::BindConnection(const QString &connectionName)
{
    m_conn = connectionName;
    for (QzQueryCollection *ds : {xqcTerminali, xqcTmbDate, xqcTMbOrig, xqcTmbBadge, xqcTmbRange, xqcTmbQua})
        ds->SetConnection(connectionName);
    ResetStatements();
}

QSqlDatabase TdmZETOrg::Connection() const
{
    // The false argument keeps Qt from opening a closed connection as a side effect of asking for
    // it.
    return m_conn.isEmpty() ? qqoQzGlobConn() : QSqlDatabase::database(m_conn, false);
}

void TdmZETOrg::setStatements()
{
    // Ended and deleted terminals stay out of the list. The LEFT JOIN keeps a terminal whose model
    // row is missing, with empty model columns.
    xqcTerminali->SelectSQL = QStringLiteral(
        "SELECT TRM.ITRMID, TRM.IORGID, TRM.ITRMCOD, TRM.STRMDESC, TRM.BTRMTRC, ORG.SORGMOD, ORG.SORGMARCA, "
        "ORG.BORGTRC, TRM.DSTART, TRM.DEND, TRM.DINSERT, TRM.DDELETE FROM TTRM_TERMINALI TRM "
        "LEFT JOIN TORG_OROLOGI ORG ON (ORG.IORGID = TRM.IORGID) "
        "WHERE TRM.DEND IS NULL AND TRM.DDELETE IS NULL ORDER BY TRM.ITRMCOD");
    // ITRMCOD and, when the model has a layout, BTRMTRC are filled in by xqcTerminaliQzBeforeExec
    // just before this runs.
    xqcTerminali->InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO TTRM_TERMINALI (ITRMID, IORGID, ITRMCOD, STRMDESC, BTRMTRC, DSTART, DINSERT) "
        "VALUES (:QZGENID, :IORGID, :ITRMCOD, :STRMDESC, :BTRMTRC, :DSTART, :DINSERT)")};
    // ITRMCOD is left out on purpose of this statement: the order number changes through
    // quOrderTrm alone, so editing a description cannot move a terminal in the list.
    xqcTerminali->UpdateSQL = QStringList{QStringLiteral(
        "UPDATE TTRM_TERMINALI SET STRMDESC = :STRMDESC, BTRMTRC = :BTRMTRC, IORGID = :IORGID "
        "WHERE ITRMID = :QZCURRID AND DDELETE IS NULL AND DEND IS NULL")};
    xqcTerminali->DeleteSQL.clear();
    xqcTerminali->SetTableName(QStringLiteral("TTRM_TERMINALI"));
    xqcTerminali->SetKeyField(QStringLiteral("ITRMID"));

    quOrderTrm.SQL = QStringLiteral("UPDATE TTRM_TERMINALI SET ITRMCOD = :ITRMCOD WHERE ITRMID = :ITRMID");
    quBOrgTrc.SQL = QStringLiteral(
        "SELECT BORGTRC FROM TORG_OROLOGI WHERE IORGID = :IORGID AND DEND IS NULL AND DDELETE IS NULL");
    SQLSpBadgeProcName = QStringLiteral("PZET_CHECKBADGE");

    // Keeps the assignments that overlap the school year IANSID: one that ended before DANSINIZIO
    // or starts after DANSFINE drops out, and one without an end date counts as still running. The
    // badge and range datasets share this text.
    const QString holders = QStringLiteral(
        "SELECT ANABDG.IANABDGID, ANABDG.IANAID, ANABDG.IBDGID, BDG.SBDGCOD, BDG.LBDGENABLE, "
        "ANA.SANACOGNOME, ANA.SANANOME FROM TANABDG ANABDG "
        "INNER JOIN TBDG_BADGE BDG ON (BDG.IBDGID = ANABDG.IBDGID) "
        "INNER JOIN TANA_ANAGRAFICHE ANA ON (ANA.IANAID = ANABDG.IANAID) "
        "INNER JOIN TANS_ANNISCOLAST ANS ON (ANS.IANSID = :IANSID) "
        "WHERE ANABDG.DDELETE IS NULL AND (ANABDG.DEND IS NULL OR ANABDG.DEND >= ANS.DANSINIZIO) "
        "AND ANABDG.DSTART <= ANS.DANSFINE");
    xqcTmbBadge->SelectSQL = holders;
    xqcTmbRange->SelectSQL = holders;

    // UNION removes repeated rows, so a day present in both tables for the same assignment appears
    // once. A holder with clock-ins under two assignments on one day still gets two rows, because
    // IANABDGID is part of the row.
    xqcTmbDate->SelectSQL = QStringLiteral(
        "SELECT DISTINCT TMB.DTMBQDATA, TMB.IANABDGID FROM TTMB_TIMBRATURE TMB "
        "INNER JOIN TANABDG ANABDG ON (ANABDG.IANABDGID = TMB.IANABDGID) "
        "WHERE ANABDG.IANAID = :IANAID AND TMB.DTMBQDATA BETWEEN :DATEIN AND :DATEOUT "
        "UNION SELECT DISTINCT TIUQ.DTMBQDATA, TIUQ.IANABDGID FROM TTMBIUQ TIUQ "
        "INNER JOIN TANABDG ANABDG ON (ANABDG.IANABDGID = TIUQ.IANABDGID) "
        "WHERE ANABDG.IANAID = :IANAID AND TIUQ.DTMBQDATA BETWEEN :DATEIN AND :DATEOUT");
    // The LEFT JOIN keeps a clock-in whose minute has no description in TOREMIN; an inner join
    // would hide it.
    xqcTMbOrig->SelectSQL = QStringLiteral(
        "SELECT TMB.ITMBQORA, OREMIN.SOREMINSDESC, TMB.STMBQVERSO, TMB.STMBQCASUALCODE "
        "FROM TTMB_TIMBRATURE TMB INNER JOIN TANABDG ANABDG ON (ANABDG.IANABDGID = TMB.IANABDGID) "
        "LEFT JOIN TOREMIN OREMIN ON (OREMIN.IOREMINID = TMB.ITMBQORA) "
        "WHERE ANABDG.IANAID = :IANAID AND TMB.DTMBQDATA = :DATEX ORDER BY TMB.ITMBQORA");
    xqcTmbQua->SelectSQL = QStringLiteral(
        "SELECT TIUQ.ITMBIUQID, TIUQ.ITMBQORA, OREMIN.SOREMINSDESC, TIUQ.STMBQVERSO, TIUQ.STMBQCASUALCODE, "
        "TIUQ.IQUGID, TIUQ.ITMBID FROM TTMBIUQ TIUQ INNER JOIN TANABDG ANABDG ON (ANABDG.IANABDGID = TIUQ.IANABDGID) "
        "LEFT JOIN TOREMIN OREMIN ON (OREMIN.IOREMINID = TIUQ.ITMBQORA) "
        "WHERE ANABDG.IANAID = :IANAID AND TIUQ.DTMBQDATA = :DATEX AND TIUQ.DDELETE IS NULL "
        "ORDER BY TIUQ.ITMBQORA");
}

void TdmZETOrg::OrderTerminal(int itrmid, int itrmcod)
{
    QzQuery q(Connection(), quOrderTrm.SQL);
    q.bind(QStringLiteral("ITRMCOD"), itrmcod).bind(QStringLiteral("ITRMID"), itrmid);
    q.exec();
}

void TdmZETOrg::StoreTerminalLayout(int itrmid, const QByteArray &layout)
{
    QzQuery q(Connection(), QStringLiteral(
        "UPDATE TTRM_TERMINALI SET BTRMTRC = :BTRMTRC WHERE (ITRMID = :ITRMID) "
        "AND (TTRM_TERMINALI.DDELETE IS NULL) AND (TTRM_TERMINALI.DEND IS NULL)"));
    q.bind(QStringLiteral("BTRMTRC"), layout).bind(QStringLiteral("ITRMID"), itrmid);
    q.exec();
}

// The server builds the whole line. A code of 4 figures gets six leading zeros and an 11-character
// name five trailing spaces, which with the separator and " S" makes 29 characters. A code longer
// than 10 is not cut, so its line is longer.
QStringList TdmZETOrg::TrexomNameLines(const QDate &day)
{
    // archived assignments are gone for this system: their holders are not sent
    QzQuery q(Connection(), QStringLiteral(
        "SELECT (CASE WHEN CHAR_LENGTH(BDG.SBDGCOD) < 10 THEN LPAD(BDG.SBDGCOD, 10, '0') ELSE BDG.SBDGCOD END) "
        "|| ' ' || (CASE WHEN CHAR_LENGTH(ANA.SANACOGNOME || ' ' || ANA.SANANOME) <= 16 "
        "THEN RPAD(ANA.SANACOGNOME || ' ' || ANA.SANANOME, 16, ' ') "
        "ELSE SUBSTRING(ANA.SANACOGNOME || ' ' || ANA.SANANOME FROM 1 FOR 16) END) || ' S' AS MESSAGGIONOME "
        "FROM TANABDG ANABDG INNER JOIN TBDG_BADGE BDG ON (BDG.IBDGID = ANABDG.IBDGID) "
        "INNER JOIN TANA_ANAGRAFICHE ANA ON (ANA.IANAID = ANABDG.IANAID) "
        "WHERE ANABDG.DSTART <= :DTMB AND (ANABDG.DEND IS NULL OR ANABDG.DEND >= :DTMB) "
        "AND ANABDG.DDELETE IS NULL ORDER BY BDG.SBDGCOD"));
    q.bind(QStringLiteral("DTMB"), day);
    q.open();
    QStringList lines;
    // In SQL, joining text with a null gives null, so a holder lacking the code or part of the
    // name has no usable line and is skipped.
    while (q.next())
        if (!q.value(0).isNull())
            lines << q.value(0).toString();
    return lines;
}

// The result is null both when no live model has this id and when the model has no layout stored;
// callers treat the two alike.
QVariant TdmZETOrg::ModelLayout(int iorgid)
{
    QzQuery q(Connection(), quBOrgTrc.SQL);
    q.bind(QStringLiteral("IORGID"), iorgid);
    q.open();
    return q.next() ? q.value(QStringLiteral("BORGTRC")) : QVariant();
}

// Runs before a terminal is written and completes the values. Statements for other tables and
// kinds other than insert and update pass through untouched.
void TdmZETOrg::xqcTerminaliQzBeforeExec(QzExecInfo &info)
{
    if (info.tableName.trimmed().compare(QLatin1String("TTRM_TERMINALI"), Qt::CaseInsensitive) != 0)
        return;
    if (info.kind != QzExecInfo::Insert && info.kind != QzExecInfo::Update)
        return;
    // A missing model converts to 0, which the test below excludes from the layout lookup.
    const int iorgid = info.values.value(QStringLiteral("IORGID")).toInt();
    // A terminal keeps the layout it was given or edited: the model's default comes in
    // when the terminal is added and when its model is changed, never on a plain update.
    bool takeModelLayout = info.kind == QzExecInfo::Insert;
    if (!takeModelLayout) {
        QVariant key = info.values.value(QStringLiteral("QZCURRID"));
        if (key.isNull())
            key = info.values.value(QStringLiteral("ITRMID"));
        // The stored row still has the old model at this point, so comparing with it shows whether
        // the model changes. With 3 stored, posting 5 brings in the layout of model 5, while
        // posting 3 again keeps the terminal's own.
        QzQuery q(Connection(), QStringLiteral("SELECT IORGID FROM TTRM_TERMINALI WHERE ITRMID = :ITRMID"));
        q.bind(QStringLiteral("ITRMID"), key);
        const QVariant stored = q.scalar();
        takeModelLayout = stored.isNull() || stored.toInt() != iorgid;
    }
    if (iorgid > 0 && takeModelLayout) {
        const QVariant layout = ModelLayout(iorgid);
        // Bound as bytes: the terminal's layout column is binary.
        if (!layout.isNull())
            SetFieldValue(info, QStringLiteral("BTRMTRC"), layout.toString().toUtf8());
    }
    // A new terminal goes to the end of the list: with a record count of 4 it gets number 5.
    if (info.kind == QzExecInfo::Insert)
        SetFieldValue(info, QStringLiteral("ITRMCOD"), xqcTerminali->RecordCount() + 1);
}

void TdmZETOrg::xqcTmbDateCalcFields(QzQueryCollection &ds, int row)
{
    ds.SetCalcValue(row, QStringLiteral("DTMBDAY"), DayName(ds.Value(row, QStringLiteral("DTMBQDATA")).toDate()));
}

// "000123" becomes "123", while "000" and an empty code come back unchanged, so a code made of
// zeros never turns into an empty one.
QString TdmZETOrg::StripBadgeZeros(const QString &code)
{
    int i = 0;
    while (i < code.size() && code.at(i) == QLatin1Char('0'))
        ++i;
    return i == code.size() ? code : code.mid(i);
}

void TdmZETOrg::ResetStatements()
{
    m_insTrm.reset();
    m_insNoTrm.reset();
    m_checkBadge.reset();
    m_insTrmKey.clear();
    m_insNoTrmKey.clear();
    m_checkBadgeKey.clear();
}

// Returns the query kept in the slot, preparing it again when the slot is empty, the connection or
// database differs from the key, or the connection is closed. The reference is valid until the
// slot is reset or replaced, so callers should not hold it beyond their own call.
QSqlQuery &TdmZETOrg::prepared(std::unique_ptr<QSqlQuery> &slot, QString &key, const QString &sql)
{
    // Prepared once per connection and database: the acquisition runs these per record.
    const QSqlDatabase db = Connection();
    const QString k = db.connectionName() + QLatin1Char('|') + db.databaseName();
    if (!slot || key != k || !db.isOpen()) {
        slot = std::make_unique<QSqlQuery>(db);
        if (!slot->prepare(sql)) {
            const QString msg = slot->lastError().text().trimmed();
            // An emptied slot forces a new prepare next time; otherwise a query that failed to
            // prepare could be handed out as ready.
            slot.reset();
            throw QzError(msg + QStringLiteral("\n") + sql);
        }
        key = k;
    }
    return *slot;
}

int TdmZETOrg::ExecCheckBadge(const QString &badgeCode, const QDate &day)
{
    QSqlQuery &q = prepared(m_checkBadge, m_checkBadgeKey,
                            QStringLiteral("EXECUTE PROCEDURE %1 (?, ?)").arg(SQLSpBadgeProcName));
    q.bindValue(0, nn(badgeCode));
    q.bindValue(1, day);
    if (!q.exec()) {
        const QString msg = q.lastError().text().trimmed();
        // The failed query is dropped, so the next check starts from a newly prepared one. The
        // message is copied first because it comes from that query.
        m_checkBadge.reset();
        throw QzError(msg);
    }
    int id = 0;
    if (q.next())
        id = q.value(0).toInt();
    // Releases the result but keeps the statement prepared for the next badge.
    q.finish();
    return id;
}

int TdmZETOrg::StoreClockIn(int terminalId, const QString &badgeCode, int iAnaBdgId, const QDate &day, int minute,
                            const QString &verso, const QString &cause, const QString &terminalCode)
{
    // Zeros are stripped here and not in InsertClockIn or FindClockIn, which use the code as
    // given. To find a row stored through this method, pass FindClockIn the stripped code.
    return InsertClockIn(terminalId, StripBadgeZeros(badgeCode), iAnaBdgId, day, minute, verso, cause, terminalCode);
}

// The terminal id is ignored: a clock-in is identified by assignment, terminal code, badge code,
// direction text, cause, day and minute, the same seven values that InsertClockIn tests.
int TdmZETOrg::FindClockIn(int, const QString &badgeCode, int iAnaBdgId, const QDate &day, int minute,
                           const QString &verso, const QString &cause, const QString &terminalCode)
{
    QzQuery q(Connection(), QStringLiteral(
        "SELECT ITMBID FROM TTMB_TIMBRATURE WHERE IANABDGID = :IANABDGID AND STMBQORG = :STMBQORG "
        "AND STMBQBADGECODE = :STMBQBADGECODE AND STMBQVERSO = :STMBQVERSO AND STMBQCASUALCODE = :STMBQCASUALCODE "
        "AND DTMBQDATA = :DTMBQDATA AND ITMBQORA = :ITMBQORA"));
    q.bind(QStringLiteral("IANABDGID"), iAnaBdgId)
        .bind(QStringLiteral("STMBQORG"), nn(terminalCode))
        .bind(QStringLiteral("STMBQBADGECODE"), nn(badgeCode))
        .bind(QStringLiteral("STMBQVERSO"), nn(verso))
        .bind(QStringLiteral("STMBQCASUALCODE"), nn(cause.trimmed()))
        .bind(QStringLiteral("DTMBQDATA"), day)
        .bind(QStringLiteral("ITMBQORA"), minute);
    try {
        q.open();
        if (q.next()) {
            const QVariant v = q.value(0);
            return v.isNull() ? 0 : v.toInt();
        }
    } catch (const QzError &e) {
        // The prefix tells a failed search apart from a failed insert in the message.
        throw QzError(QStringLiteral("funzione select : ") + e.message());
    }
    return 0;
}

int TdmZETOrg::InsertClockIn(int terminalId, const QString &badgeCode, int iAnaBdgId, const QDate &day, int minute,
                             const QString &verso, const QString &cause, const QString &terminalCode)
{
    // An id of -1 means no terminal: ITRMID is then left out of the statement. The two forms have
    // separate slots, so switching between them does not force a new prepare.
    const bool withTerminal = terminalId != -1;
    QSqlQuery &q = withTerminal ? prepared(m_insTrm, m_insTrmKey, ClockInInsertSql(true))
                                : prepared(m_insNoTrm, m_insNoTrmKey, ClockInInsertSql(false));
    // The comparison in SQL is never true for null, so a null text here would let a duplicate past
    // the NOT EXISTS test. The cause is trimmed as in FindClockIn, so that both see the same
    // value.
    const QString org = nn(terminalCode), bdg = nn(badgeCode), ver = nn(verso), cau = nn(cause.trimmed());
    int i = 0;
    if (withTerminal)
        q.bindValue(i++, terminalId);
    for (const QVariant &v : {QVariant(iAnaBdgId), QVariant(org), QVariant(bdg), QVariant(ver), QVariant(cau),
                              QVariant(day), QVariant(minute)})
        q.bindValue(i++, v);
    // The same seven values again, now in the order of the WHERE clause: day and minute move
    // forward, and the direction precedes the terminal and badge codes. The index runs on from the
    // first loop.
    for (const QVariant &v : {QVariant(iAnaBdgId), QVariant(day), QVariant(minute), QVariant(ver), QVariant(org),
                              QVariant(bdg), QVariant(cau)})
        q.bindValue(i++, v);
    // A failed statement leaves nothing behind, so it can simply run again.
    for (int attempt = 0;; ++attempt) {
        if (q.exec())
            break;
        const QSqlError err = q.lastError();
        // Another workstation stored the same clock-in between our test and our write.
        if (isUniqueViolation(err))
            return 0;
        // Only a deadlock is tried again. Attempts count from 0, so the statement runs at most
        // four times, and the fourth failure is thrown.
        if (!isDeadlock(err) || attempt >= 3)
            throw QzError(err.text().trimmed());
    }
    // No row affected means that the NOT EXISTS test found the same clock-in.
    return q.numRowsAffected() > 0 ? 1 : 0;
}
