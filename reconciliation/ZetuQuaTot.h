#pragma once
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include "suite/QzConnection.h"

class QzQueryCollection;

// The figures of the period totals page: the sums of the day rows, the monthly caps of
// plus and balance, and the totals per service or absence type.

struct TZetPeriodSums
{
    int orario = 0;
    int lavorate = 0;
    int utili = 0;
    int plus = 0;
    int saldo = 0;
    int presenza = 0;
};

// Sums the six figures of every day row (nulls left out); the dataset is left on its first row.
TZetPeriodSums SumPeriodRows(QzQueryCollection &xqcQuadra);

// A sum above its monthly maximum is cut to the maximum; a maximum below 1 is no cap.
struct TZetCapped
{
    int value = 0;
    bool capped = false;
    int excess = 0;
};
TZetCapped CapToMonthlyMaximum(int sum, int maximum);
// "SALDO calcolato: ..." / "PLUS calcolato: ..." for a capped figure.
QString CapWarningText(const QString &what, int sum, int excess);

// The monthly maxima of balance and plus of the person's profile assignment valid in the
// period (the latest started among those valid); 0 when none or not set.
void MonthlyMaxima(int ianaid, const QDate &first, const QDate &last, int &maxSaldo, int &maxPlus,
                   const QSqlDatabase &db = qqoQzGlobConn());

// One type used by the period's live justifications, with its management kind and total.
struct TZetTsaLine
{
    int itsaid = 0;
    QString description;
    int itgsid = 0;
    int numrec = 0;
};
QList<TZetTsaLine> LoadPeriodTypeTotals(int ianaid, const QDate &first, const QDate &last,
                                        const QSqlDatabase &db = qqoQzGlobConn());
// A type's total as the page shows it: minutes text for kind 1, else the number.
QString TsaTotalText(int itgsid, int numrec);
// The value typed for a type back as its total: the signed minutes for kind 1, else a whole
// number (0 when it is not one).
int TsaTotalValue(int itgsid, const QString &text);
