#include "reconciliation/ZetuSaveQuadratura.h"
#include "core/ZETuUtil.h"
#include "reconciliation/ZetmQuadra.h"
#include "reconciliation/ZetuFerieCount.h"
#include "reconciliation/ZetuTotali.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzQueryCollection.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include <QSqlError>

namespace {
int intOf(const QVariant &v) { return v.isNull() ? 0 : v.toInt(); }

const QString kCrLf = QStringLiteral("\r\n");

QString notSavedText(const QString &reason)
{
    return QStringLiteral("Salvataggio della quadratura non riuscito: nessuna modifica è stata registrata.") + kCrLf + reason;
}

// A program parameter read as a whole number: unset or blank is 0, other text must be digits.
bool readIntParam(const QString &name, int &value)
{
    const QString text = GetQzuParamValue(name).toString().trimmed();
    if (text.isEmpty())
        return true;
    bool ok = false;
    const int v = text.toInt(&ok);
    if (ok)
        value = v;
    return ok;
}

bool hasManualMonthChange(int ianaid, int yearMonthId, const QSqlDatabase &db)
{
    QzQuery q(db, QStringLiteral("SELECT COUNT(*) FROM TTME_TOTALIMENS WHERE IANAID = :IANAID AND IANNOMESID = :IANNOMESID "
                                 "AND ITMEORIGTOT IS NOT NULL AND ITMEORIGTOT <> 0"));
    q.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("IANNOMESID"), yearMonthId);
    return intOf(q.scalar(0)) > 0;
}

}

QString DefaultDayRowUpdate()
{
    return QStringLiteral(
        "UPDATE TQUG_QUADGIORN SET IQUGOREORARIO = :IQUGOREORARIO, IQUGORELAVORATE = :IQUGORELAVORATE, "
        "IQUGOREUTILI = :IQUGOREUTILI, IQUGPLUS = :IQUGPLUS, IQUGSALDO = :IQUGSALDO, IQUGPRESENZA = :IQUGPRESENZA, "
        "IQUGANOMALIA = :IQUGANOMALIA, SQUGCOMMENTO = :SQUGCOMMENTO WHERE IQUGID = :IQUGID");
}

void WriteDayRows(QzQueryCollection &xqcQuadra, const QString &dayRowUpdate, const QSqlDatabase &db)
{
    const QString sql = dayRowUpdate.trimmed().isEmpty() ? DefaultDayRowUpdate() : dayRowUpdate;
    const QStringList names = QzSqlParamNames(sql);
    QzQuery q(db, sql);
    for (xqcQuadra.First(); !xqcQuadra.Eof(); xqcQuadra.Next()) {
        for (const QString &n : names) {
            const QVariant v = xqcQuadra.FieldByName(n);
            if (n.compare(QLatin1String("SQUGCOMMENTO"), Qt::CaseInsensitive) == 0)
                q.bind(n, v.isNull() ? QString(QLatin1String("")) : v.toString());
            else
                q.bind(n, intOf(v));
        }
        q.exec();
    }
}

void RebuildTotMensTsa(int ianaid, const QDate &refDate, const QVector<TsaTotalRec> &tsaTotals, int iansid,
                       const QSqlDatabase &db)
{
    DeleteMonthTypeTotals(ianaid, refDate, db);
    for (const TsaTotalRec &t : tsaTotals)
        RunTsaDuration(ianaid, t.ITSAID, t.NUMREC, refDate, db);
    // Every type, so one that left this month is recomputed from the other months.
    UpdateAnnualTypeTotalsOfAllTypes(ianaid, iansid, db);
}

namespace {

// What the Saldo cap needs from the database, read before any of its messages.
struct TZetSaldoCap
{
    bool malformed = false;      // a maximum with other characters than digits
    bool tooManyDigits = false;  // minutes of more than 2 digits
    int h = 0, m = 0;            // the maximum's hours and minutes
    int c = 0;                   // what the school year holds without this month
};

// The school year's month ids and the saved month's, when the caller has read them already.
struct TZetYearMonths
{
    int fromId = 0, toId = 0, monthId = 0;
};

TZetSaldoCap readSaldoCap(int ianaid, int iansid, const QDate &refDate, const QSqlDatabase &db,
                          const TZetYearMonths *known = nullptr)
{
    TZetSaldoCap cap;
    if (!readIntParam(QStringLiteral("ZETP_SALDO_TCM_MAX_ORE"), cap.h)
        || !readIntParam(QStringLiteral("ZETP_SALDO_TCM_MAX_MIN"), cap.m)) {
        cap.malformed = true;
        return cap;
    }
    if (cap.h <= 0 && cap.m <= 0)
        return cap;
    if (QStringLiteral("%1").arg(cap.m, 2, 10, QLatin1Char('0')).size() > 2) {
        cap.tooManyDigits = true;
        return cap;
    }
    QzQuery r(db, QStringLiteral("SELECT FIRST 1 ITCMTOTANNPRE, ITCMMODMAN FROM TTCM_TOTCOMPLESS WHERE IANAID = :IANAID "
                                 "AND IANSID = :IANSID AND IVQTID = 5 AND ITSAID IS NULL ORDER BY ITCMID"));
    r.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("IANSID"), iansid);
    r.open();
    int annPre = 0, modMan = 0;
    if (r.next()) {
        annPre = intOf(r.value(0));
        modMan = intOf(r.value(1));
    }
    TZetYearMonths ym;
    if (known) {
        ym = *known;
    } else {
        SchoolYearMonthRange(iansid, ym.fromId, ym.toId, db);
        ym.monthId = GetYearMonthId(refDate, db);
    }
    const int s = SumMonthTotals(ianaid, vqtSaldo, 0, ym.fromId, ym.toId, ym.monthId, db);
    cap.c = s + modMan + annPre;
    return cap;
}

// What the cap does to saldo: the value to save, the message it shows (none when empty) and
// whether the save stops there (a maximum that cannot be read).
struct TZetCapOutcome
{
    int result = 0;
    QString message;
    QzMsgDlgType type = mtWarning;
    bool stop = false;
};

TZetCapOutcome evaluateSaldoCap(const TZetSaldoCap &cap, int saldo)
{
    TZetCapOutcome o;
    o.result = saldo;
    if (cap.malformed) {
        o.message = QStringLiteral("Impossibile proseguire: nei parametri quadratura (Menù Strumenti -> Parametri) del programma il numero")
                    + kCrLf
                    + QStringLiteral("di ore-minuti concedibile come saldo massimo contiene caratteri diversi dai numeri. Correggere l'errore")
                    + kCrLf + QStringLiteral("e quindi riprovare a salvare la quadratura");
        o.type = mtError;
        o.stop = true;
        return o;
    }
    if (cap.h <= 0 && cap.m <= 0)
        return o;
    if (cap.tooManyDigits) {
        o.message = QStringLiteral("Impossibile proseguire: nei parametri quadratura (Menù Strumenti -> Parametri) il numero")
                    + kCrLf
                    + QStringLiteral("di minuti concedibile come saldo massimo contiene più di 2 cifre. Correggere l'errore")
                    + kCrLf + QStringLiteral("e quindi riprovare a salvare la quadratura");
        o.type = mtError;
        o.stop = true;
        return o;
    }
    const QString hText = QString::number(cap.h);
    const QString mText = QStringLiteral("%1").arg(cap.m, 2, 10, QLatin1Char('0'));
    const int max = TextToMinutes(hText + QLatin1Char('.') + mText);
    if (max > 0 && cap.c + saldo > max) {
        o.result = max - cap.c;
        o.message = QStringLiteral("Il saldo massimo cumulabile è pari a ") + hText + QLatin1Char('.') + mText
                    + QStringLiteral(" ore. Per non superare tale limite") + kCrLf
                    + QStringLiteral("il saldo che verrà salvato in questo sarà ") + MinutesToText(o.result)
                    + QStringLiteral(" ore invece che ") + MinutesToText(saldo) + QStringLiteral(" ore.");
    }
    return o;
}

// The cap applied with its message; false after the error message of a maximum that cannot
// be read.
bool applySaldoCap(const TZetCapOutcome &o, int &result)
{
    if (!o.message.isEmpty())
        QzMessageDlg(o.message, o.type, mbOK);
    if (o.stop)
        return false;
    result = o.result;
    return true;
}

} // namespace

bool CapSaldoTcm(int ianaid, int saldo, int iansid, const QDate &refDate, int &result, const QSqlDatabase &db)
{
    result = saldo;
    return applySaldoCap(evaluateSaldoCap(readSaldoCap(ianaid, iansid, refDate, db), saldo), result);
}

void UpdateFerieCounters(int ianaid, int iansid, const QSqlDatabase &db)
{
    QzQuery r(db, QStringLiteral("SELECT FIRST 1 IFEZUSE, IFEZAGGPER FROM TFEZ_FERIETALMERO "
                                 "WHERE IANAID = :IANAID AND IANSID = :IANSID ORDER BY IFEZID"));
    r.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("IANSID"), iansid);
    r.open();
    if (!r.next() || intOf(r.value(0)) != 1)
        return;
    const int aggPer = intOf(r.value(1)) == 1 ? 1 : 0;

    const int g = CountHolidayDaysTaken(ianaid, iansid, false, db);
    const int fb = CountHolidayDaysTaken(ianaid, iansid, true, db);

    double v = 0, res = 0, fbv = 0;
    if (aggPer == 1)
        res = ReadPersonnelFerie(ianaid, iansid, v, fbv, db);

    QzQuery u(db, QStringLiteral(
        "UPDATE TFEZ_FERIETALMERO SET FFEZGODUTE = :G, FFEZFBGODUTE = :FB, "
        "FFEZVAL = CASE WHEN CAST(:AGG AS INTEGER) = 1 THEN CAST(:V AS DOUBLE PRECISION) ELSE FFEZVAL END, "
        "FFEZRES = CASE WHEN CAST(:AGG AS INTEGER) = 1 THEN CAST(:R AS DOUBLE PRECISION) ELSE FFEZRES END, "
        "FFEZFBVAL = CASE WHEN CAST(:AGG AS INTEGER) = 1 THEN CAST(:FBV AS DOUBLE PRECISION) ELSE FFEZFBVAL END "
        "WHERE IANAID = :IANAID AND IANSID = :IANSID"));
    u.bind(QStringLiteral("G"), double(g)).bind(QStringLiteral("FB"), double(fb)).bind(QStringLiteral("AGG"), aggPer);
    u.bind(QStringLiteral("V"), v).bind(QStringLiteral("R"), res).bind(QStringLiteral("FBV"), fbv);
    u.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("IANSID"), iansid);
    u.exec();
}

TZetSaveResult SaveQuadratura(QzQueryCollection &xqcQuadra, const QString &dayRowUpdate, const TZetQuadTotals &totals,
                              const QSqlDatabase &db, const TZetSaveCheck &allowed)
{
    // What the messages need is read at the start of the save's transaction: every statement
    // is then prepared once for the whole save. The question and the Saldo cap's messages
    // come before any write, and when one of them is to be shown that transaction ends first,
    // so the user is never asked while it is open; the writes then run in one of their own.
    // Neither reads what this save writes: the cap sums the other months of the year only.
    // The caller's check comes first of all, as it did before the save began (in the
    // transaction when one could start).
    TQzTransaction tr(db);
    const bool started = tr.StartTransaction();
    if (allowed && !allowed()) {
        if (started)
            tr.Rollback();
        return TZetSaveResult::NotAllowed;
    }
    if (!xqcQuadra.Active() || xqcQuadra.IsEmpty()) {
        if (started)
            tr.Rollback();
        QzMessageDlg(notSavedText(QStringLiteral("Il periodo non contiene giorni da salvare.")), mtError, mbOK);
        return TZetSaveResult::NotSaved;
    }
    if (!started) {
        QzMessageDlg(notSavedText(QStringLiteral("Impossibile avviare la transazione sul database.")), mtError, mbOK);
        return TZetSaveResult::NotSaved;
    }
    xqcQuadra.First();
    const QDate refDate = xqcQuadra.FieldByName(QStringLiteral("DQUGDATE")).toDate();
    const int ianaid = intOf(xqcQuadra.FieldByName(QStringLiteral("IANAID")));

    int iansid = 0;
    bool knownYear = false, manualChange = false;
    TZetSaldoCap cap;
    try {
        // School-year rows need a known current school year.
        iansid = CurrentSchoolYearId();
        TZetYearMonths ym;
        knownYear = SchoolYearMonthRange(iansid, ym.fromId, ym.toId, db);
        if (knownYear) {
            ym.monthId = GetYearMonthId(refDate, db);
            manualChange = hasManualMonthChange(ianaid, ym.monthId, db);
            cap = readSaldoCap(ianaid, iansid, refDate, db, &ym);
        }
    } catch (const QzError &e) {
        tr.Rollback();
        QzMessageDlg(notSavedText(e.message()), mtError, mbOK);
        return TZetSaveResult::NotSaved;
    }
    if (!knownYear) {
        tr.Rollback();
        QzMessageDlg(notSavedText(QStringLiteral("L'anno scolastico corrente non è impostato o non ha date valide.")),
                     mtError, mbOK);
        return TZetSaveResult::NotSaved;
    }

    bool go = true;
    int saldo = totals.TotSaldo;
    const TZetCapOutcome capped = evaluateSaldoCap(cap, totals.TotSaldo);
    if (manualChange || !capped.message.isEmpty()) {
        tr.Rollback();
        if (manualChange)
            go = QzMessageDlg(QStringLiteral("Esiste una modifica manuale ai totali mensili della quadratura che si sta cercando di ")
                                  + kCrLf
                                  + QStringLiteral("salvare,procedendo tale modifica verrà annullata. Continuare ugualmente?"),
                              mtWarning, mbYesNo, 0, mbNo) == mrYes;
        // The message asked the user to correct the parameter and save again.
        if (go && !applySaldoCap(capped, saldo))
            return TZetSaveResult::NotSaved;
        if (!tr.StartTransaction()) {
            QzMessageDlg(notSavedText(QStringLiteral("Impossibile avviare la transazione sul database.")), mtError, mbOK);
            return TZetSaveResult::NotSaved;
        }
    }

    bool failed = false;
    QString failure;
    try {
        WriteDayRows(xqcQuadra, dayRowUpdate, db);
        if (go) {
            RebuildTotMensTsa(ianaid, refDate, totals.TsaTotals, iansid, db);
            const struct { int item; int total; } items[] = {
                {vqtOreOrario, totals.TotOreOrario}, {vqtOrePresenza, totals.TotOrePresenza},
                {vqtOreLavorate, totals.TotOreLavorate}, {vqtOreUtili, totals.TotOreUtili}, {vqtPlus, totals.TotPlus},
                {vqtSaldo, saldo}};
            for (const auto &it : items) {
                RunMonthlyTotal(ianaid, it.item, it.total, refDate, db);
                UpdateAnnualTotals(ianaid, iansid, it.item, db);
            }
        }
        // Inside the transaction, so a failure here leaves nothing half saved either.
        UpdateFerieCounters(ianaid, iansid, db);

        if (!tr.Commit())
            throw QzError(db.lastError().text());
    } catch (const QzError &e) {
        failed = true;
        failure = e.message();
    }
    if (failed) {
        // Told once the transaction is over.
        tr.Rollback();
        QzMessageDlg(notSavedText(failure), mtError, mbOK);
        return TZetSaveResult::NotSaved;
    }
    return go ? TZetSaveResult::Saved : TZetSaveResult::DayRowsOnly;
}

TZetSaveResult SaveQuadratura(TdmZetQuadra &dm, const TZetQuadTotals &totals, const TZetSaveCheck &allowed)
{
    // No grid repaint while the rows are walked.
    const bool blocked = dm.xqcQuadra->blockSignals(true);
    const TZetSaveResult r = SaveQuadratura(*dm.xqcQuadra, dm.DayRowUpdate, totals, dm.Connection(), allowed);
    dm.xqcQuadra->blockSignals(blocked);
    if (r == TZetSaveResult::NotAllowed)
        return r;   // nothing moved
    // The rows are the same: only the current row moved (each report reloads the day tabs).
    emit dm.xqcQuadra->CurrentChanged(dm.xqcQuadra->RecNo());
    return r;
}
