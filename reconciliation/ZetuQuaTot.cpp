/*
 * Works out the figures of the period totals page. The sums come from the day rows already loaded
 * in the grid's dataset, while the monthly maxima and the totals per type are read from the
 * database. A caller takes a sum, passes it with its maximum to CapToMonthlyMaximum and, when it
 * was capped, builds the warning from the original sum and the excess. The last two functions turn
 * a type's total into text and back.
 */
#include "reconciliation/ZetuQuaTot.h"
#include "core/ZETuUtil.h"
#include "reconciliation/ZetuQuaTabs.h"
#include "suite/QzQueryCollection.h"
#include "suite/QzSql.h"

namespace {
int intOf(const QVariant &v) { return v.isNull() ? 0 : v.toInt(); }
}

TZetPeriodSums SumPeriodRows(QzQueryCollection &ds)
{
    TZetPeriodSums s;
    // A closed dataset gives six zeros instead of an error.
    if (!ds.Active())
        return s;
    // The rows are read in place: moving the current row would reload the day tabs of
    // every day on the way.
    ds.First();
    for (int r = 0; r < ds.RecordCount(); ++r) {
        s.orario += intOf(ds.Value(r, QStringLiteral("IQUGOREORARIO")));
        s.lavorate += intOf(ds.Value(r, QStringLiteral("IQUGORELAVORATE")));
        s.utili += intOf(ds.Value(r, QStringLiteral("IQUGOREUTILI")));
        s.plus += intOf(ds.Value(r, QStringLiteral("IQUGPLUS")));
        s.saldo += intOf(ds.Value(r, QStringLiteral("IQUGSALDO")));
        s.presenza += intOf(ds.Value(r, QStringLiteral("IQUGPRESENZA")));
    }
    return s;
}

TZetCapped CapToMonthlyMaximum(int sum, int maximum)
{
    // With a maximum of 600, a sum of 700 gives value 600 and excess 100, while 600 itself passes
    // uncapped. Negative sums pass unchanged, as there is no lower limit.
    TZetCapped c;
    c.value = sum;
    if (maximum >= 1 && sum > maximum) {
        c.capped = true;
        c.excess = sum - maximum;
        c.value = maximum;
    }
    return c;
}

QString CapWarningText(const QString &what, int sum, int excess)
{
    return what + QStringLiteral(" calcolato: ") + MinutesToText(sum) + QStringLiteral(", supera di ")
           + MinutesToText(excess) + QStringLiteral(" ore la quantità massima di ")
           + (what == QLatin1String("SALDO") ? QStringLiteral("Saldo") : QStringLiteral("Plus"))
           + QStringLiteral(" mensile");
}

void MonthlyMaxima(int ianaid, const QDate &first, const QDate &last, int &maxSaldo, int &maxPlus,
                   const QSqlDatabase &db)
{
    maxSaldo = maxPlus = 0;
    if (ianaid <= 0 || !first.isValid() || !last.isValid())
        return;
    // An assignment counts when it overlaps the period on at least one day, an empty start or end
    // being open. Among several the latest start wins, one without a start comes last, and equal
    // starts go to the higher key.
    QzQuery q(db, QStringLiteral(
        "SELECT FIRST 1 IANAPRFMAXS, IANAPRFMAXP FROM TANAPRFQUA WHERE IANAID = :IANAID AND DDELETE IS NULL "
        "AND (DSTART IS NULL OR DSTART <= :DLAST) AND (DEND IS NULL OR DEND >= :DFIRST) "
        "ORDER BY DSTART DESC NULLS LAST, IANAPRFQUAID DESC"));
    q.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("DFIRST"), first).bind(QStringLiteral("DLAST"), last);
    q.open();
    if (q.next()) {
        maxSaldo = intOf(q.value(0));
        maxPlus = intOf(q.value(1));
    }
}

QList<TZetTsaLine> LoadPeriodTypeTotals(int ianaid, const QDate &first, const QDate &last, const QSqlDatabase &db)
{
    QList<TZetTsaLine> out;
    QzQuery q(db, QStringLiteral(
        "SELECT DISTINCT G.ITSAID, S.STSASDESC FROM TGIU_GIUSTIFIC G "
        "JOIN TTSA_TIPOSERASS S ON S.ITSAID = G.ITSAID JOIN TQUG_QUADGIORN Q ON Q.IQUGID = G.IQUGID "
        "WHERE Q.IANAID = :IANAID AND G.DGIUDATE >= :DDATEIN AND G.DGIUDATE <= :DDATEOUT "
        "AND G.DDELETE IS NULL AND G.DEND IS NULL ORDER BY S.STSASDESC, G.ITSAID"));
    q.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("DDATEIN"), first).bind(QStringLiteral("DDATEOUT"), last);
    q.open();
    while (q.next()) {
        if (q.value(0).isNull())
            continue;
        TZetTsaLine l;
        l.itsaid = q.value(0).toInt();
        l.description = q.value(1).toString().trimmed();
        out << l;
    }
    // The procedure is asked once per type, after the list is complete. A type it returns no row
    // for stays in the list with kind 0 and total 0.
    for (TZetTsaLine &l : out) {
        QzQuery p(db, QStringLiteral("SELECT ITGSID, NUMREC FROM PZET_QUADRATSA(:ITSAID, :IANAID, :DDATEIN, :DDATEOUT)"));
        p.bind(QStringLiteral("ITSAID"), l.itsaid).bind(QStringLiteral("IANAID"), ianaid)
            .bind(QStringLiteral("DDATEIN"), first).bind(QStringLiteral("DDATEOUT"), last);
        p.open();
        if (p.next()) {
            l.itgsid = intOf(p.value(0));
            l.numrec = intOf(p.value(1));
        }
    }
    return out;
}

QString TsaTotalText(int itgsid, int numrec)
{
    return itgsid == 1 ? MinutesToText(numrec) : QString::number(numrec);
}

// The reverse of TsaTotalText, so both must treat the same kind as minutes. For other kinds "3"
// gives 3 and "3.5" gives 0.
int TsaTotalValue(int itgsid, const QString &text)
{
    if (itgsid == 1)
        return SignedTextToMinutes(text);
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}
