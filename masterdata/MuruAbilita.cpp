/*
 * Lists the subjects that can be brought to an enabling state and then applies that state to the
 * chosen ones. CandidateSql builds the statement together with its parameters, so the two must be
 * used as a pair. Apply runs enableOne for each subject inside a single transaction, following the
 * chain from category row (TANACAG) to staff record (TANAPER_PERSONALE) to school-year row
 * (TAPER_PERSONALE) and creating the links that are missing. An error on one subject undoes the
 * work done for the earlier ones too.
 */
#include "masterdata/MuruAbilita.h"
#include "masterdata/MurmGestionePersonale.h"
#include "suite/QzError.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"

namespace MurAbilita {

QList<QPair<int, QString>> States(const QSqlDatabase &db)
{
    QzQuery q(db, QStringLiteral("SELECT ISTABID, SSTABSDESC FROM TSTAB_STATOABILI ORDER BY ISTABID"));
    q.open();
    QList<QPair<int, QString>> r;
    while (q.next())
        r << qMakePair(q.value(0).toInt(), q.value(1).toString());
    return r;
}

// Each condition adds its placeholder and its parameter together, after the caller's old
// parameters are cleared. The category is among the selected columns, so under AllSubjects a
// subject with two categories can come back as two rows with the same IANAID.
QString CandidateSql(int scope, int stateId, int dwgId, int ansId, QzParams &params)
{
    params.clear();
    // the staff record read is the institution's, so a state of another institution offers nothing
    QString sql = QStringLiteral(
        "SELECT DISTINCT ana.IANAID, ana.SANACOGNOME || ' ' || ana.SANANOME AS SANACOGNNOME, stab.SSTABSDESC, "
        "cag.SCAGSDESCZARORADA, ana.SANACOGNOME, ana.SANANOME "
        "FROM TANA_ANAGRAFICHE ana "
        "LEFT JOIN TANACAG anacag ON anacag.IANAID = ana.IANAID "
        "LEFT JOIN TCAG_ANACATEG cag ON cag.ICAGID = anacag.ICAGID "
        "LEFT JOIN TANAPER_PERSONALE anaper ON anaper.IANACAGID = anacag.IANACAGID");
    // The institution is tested in the join and not in WHERE, so a subject without a record there
    // stays in the result with null staff columns. In WHERE the test would drop those subjects.
    if (dwgId > 0) {
        sql += QStringLiteral(" AND anaper.IDWGID = :IDWGID");
        params.set(QStringLiteral("IDWGID"), dwgId);
    }
    sql += QStringLiteral(" LEFT JOIN TAPER_PERSONALE aper ON aper.IANAPERID = anaper.IANAPERID AND ");
    if (ansId > 0) {
        sql += QStringLiteral("aper.IANSID = :IANSID");
        params.set(QStringLiteral("IANSID"), ansId);
    } else {
        sql += QStringLiteral("aper.IANSID IS NULL");
    }
    sql += QStringLiteral(" LEFT JOIN TSTAB_STATOABILI stab ON stab.ISTABID = anaper.ISTABTALMEROID WHERE ");
    // Category 3 is the staff category, the same one enableOne creates. StaffOfInstitution without
    // an institution falls back to the plain staff condition, as there is nothing to match a
    // record against.
    if (scope == AllSubjects)
        sql += QStringLiteral("anacag.ICAGID IS NOT NULL");
    else if (scope == Staff || dwgId <= 0)
        sql += QStringLiteral("anacag.ICAGID = 3");
    else
        sql += QStringLiteral("anacag.ICAGID = 3 AND anaper.IANAPERID IS NOT NULL");
    params.set(QStringLiteral("ISTAB"), stateId);
    // Comparing null with <> is never true in SQL, so subjects without a state need the extra test
    // and are offered for state 1 only. For state 2, a subject in state 1 is listed and one with
    // no state is not.
    if (stateId == 1)
        sql += QStringLiteral(" AND (anaper.ISTABTALMEROID <> :ISTAB OR anaper.ISTABTALMEROID IS NULL)");
    else
        sql += QStringLiteral(" AND anaper.ISTABTALMEROID <> :ISTAB");
    // A DISTINCT select can be ordered only by what it returns, which is why surname and name are
    // also selected separately.
    sql += QStringLiteral(" ORDER BY ana.SANACOGNOME, ana.SANANOME");
    return sql;
}

namespace {
// A null value converts to 0, and the callers read 0 as "not found"; this relies on real keys
// never being 0.
int intOf(const QSqlDatabase &db, const QString &sql, const QzParams &p)
{
    QzQuery q(db, sql);
    q.params() = p;
    return q.scalar(0).toInt();
}

// Brings one subject to the state, reusing existing rows before inserting new ones. It must run
// inside the transaction of Apply, since a throw halfway leaves earlier statements to be rolled
// back. ianaCagId comes back as 0 when the subject was left alone.
void enableOne(const QSqlDatabase &db, int ianaId, int stateId, int dwgId, int ansId, int &ianaCagId)
{
    QzParams p;
    p.set(QStringLiteral("IANAID"), ianaId);
    // Archived rows are counted as well, so a subject whose staff category was archived does not
    // get a second row.
    if (intOf(db, QStringLiteral("SELECT COUNT(*) FROM TANACAG WHERE IANAID = :IANAID AND ICAGID = 3"), p) == 0) {
        QzQuery ins(db, QStringLiteral(
            "INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID, SANACAGCODE, DSTART) VALUES "
            "((SELECT L_ICNTID FROM PYSETGETID('TANACAG', 0)), :IANAID, 3, :SANACAGCODE, "
            "(SELECT SERVERDATE FROM PYGETSERVERTIMESTAMP))"));
        ins.bind(QStringLiteral("IANAID"), ianaId);
        ins.bind(QStringLiteral("SANACAGCODE"), MurNextStaffCode(db));
        ins.exec();
    }
    // Reads the key back after a possible insert, and skips archived rows. With one archived row
    // the count above is 1, nothing is inserted, and this yields 0, which Apply reports as
    // archivedOnly.
    ianaCagId = intOf(db, QStringLiteral("SELECT FIRST 1 IANACAGID FROM TANACAG WHERE IANAID = :IANAID AND ICAGID = 3 "
                                         "AND DDELETE IS NULL ORDER BY IANACAGID"), p);
    if (ianaCagId == 0)
        return;

    QzParams r;
    r.set(QStringLiteral("IANACAGID"), ianaCagId);
    r.set(QStringLiteral("IDWGID"), dwgId);
    // The institution's own record comes first, then one without an institution, then a new one.
    // For dwgId 5 and records of institution 9 and of none, the first search fails, the second
    // finds the unassigned record and gives it 5, and the record of 9 is untouched.
    int ianaPerId = intOf(db, QStringLiteral("SELECT FIRST 1 IANAPERID FROM TANAPER_PERSONALE WHERE IANACAGID = :IANACAGID "
                                             "AND IDWGID = :IDWGID ORDER BY IANAPERID"), r);
    if (ianaPerId == 0) {
        // a record of no institution becomes the institution's; one of another institution stays where it is
        ianaPerId = intOf(db, QStringLiteral("SELECT FIRST 1 IANAPERID FROM TANAPER_PERSONALE WHERE IANACAGID = :IANACAGID "
                                             "AND (IDWGID IS NULL OR IDWGID = 0) ORDER BY IANAPERID"), r);
        if (ianaPerId > 0) {
            QzExecSql(db, QStringLiteral("UPDATE TANAPER_PERSONALE SET IDWGID = :IDWGID WHERE IANAPERID = :IANAPERID"),
                      [&] { QzParams u = r; u.set(QStringLiteral("IANAPERID"), ianaPerId); return u; }());
        } else {
            QzExecSql(db, QStringLiteral("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, IDWGID) VALUES "
                                         "((SELECT L_ICNTID FROM PYSETGETID('TANAPER_PERSONALE', 0)), :IANACAGID, :IDWGID)"), r);
            // The key was generated inside the INSERT, so it has to be searched for by the values
            // just written.
            ianaPerId = intOf(db, QStringLiteral("SELECT FIRST 1 IANAPERID FROM TANAPER_PERSONALE WHERE IANACAGID = :IANACAGID "
                                                 "AND IDWGID = :IDWGID ORDER BY IANAPERID"), r);
        }
    }
    // Throwing makes Apply roll back everything; going on would write a state to no record.
    if (ianaPerId == 0)
        throw QzError(QStringLiteral("scheda del personale non creata"));

    QzParams s;
    s.set(QStringLiteral("IANAPERID"), ianaPerId);
    s.set(QStringLiteral("ISTAB"), stateId);
    QzExecSql(db, QStringLiteral("UPDATE TANAPER_PERSONALE SET ISTABTALMEROID = :ISTAB WHERE IANAPERID = :IANAPERID"), s);

    // With a school year only that year's row takes the state; without one the update covers the
    // record's rows of every year.
    QzQuery upd(db, ansId > 0 ? QStringLiteral("UPDATE TAPER_PERSONALE SET ISTABTALMEROID = :ISTAB "
                                               "WHERE IANAPERID = :IANAPERID AND IANSID = :IANSID")
                              : QStringLiteral("UPDATE TAPER_PERSONALE SET ISTABTALMEROID = :ISTAB WHERE IANAPERID = :IANAPERID"));
    upd.params() = s;
    if (ansId > 0)
        upd.bind(QStringLiteral("IANSID"), ansId);
    upd.exec();
    // No row updated means there is none for this record and year, so one is inserted with the
    // same state.
    if (upd.numRowsAffected() <= 0) {
        QzQuery ins(db, QStringLiteral("INSERT INTO TAPER_PERSONALE (IAPERID, IANAPERID, IANSID, ISTABTALMEROID) VALUES "
                                       "((SELECT L_ICNTID FROM PYSETGETID('TAPER_PERSONALE', 0)), :IANAPERID, :IANSID, :ISTAB)"));
        ins.params() = s;
        // A missing year is stored as null and not as 0, matching the IANSID IS NULL join in
        // CandidateSql.
        ins.bind(QStringLiteral("IANSID"), ansId > 0 ? QVariant(ansId) : QzTypedNull(QMetaType::Int));
        ins.exec();
    }
}
}

Result Apply(const QSqlDatabase &db, const QList<QPair<int, QString>> &subjects, int stateId, int dwgId, int ansId,
             const std::function<void()> &step)
{
    Result result;
    TQzTransaction tr(db);
    if (!tr.StartTransaction())
        return result;
    result.started = true;
    // Kept outside the try block so that the error message can name the subject being processed.
    QString current;
    try {
        for (const auto &subject : subjects) {
            current = subject.second;
            int ianaCagId = 0;
            enableOne(db, subject.first, stateId, dwgId, ansId, ianaCagId);
            if (ianaCagId == 0)
                result.archivedOnly << subject.second;
            else
                ++result.enabled;
            // Called after each subject, archived ones included, and before the commit. A QzError
            // thrown by the callback also rolls the run back.
            if (step)
                step();
        }
        // A failed commit is turned into an exception so that it takes the same rollback and
        // message path as a failed statement.
        if (!tr.Commit())
            throw QzError(QStringLiteral("conferma della transazione non riuscita"));
    } catch (const QzError &e) {
        tr.Rollback();
        throw QzError(QStringLiteral("Abilitazione non riuscita (%1): %2. Nessuna modifica è stata salvata.")
                          .arg(current, e.message()));
    }
    return result;
}

}
