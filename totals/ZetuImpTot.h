#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include "suite/QzConnection.h"

// Carrying the cumulative Plus and Saldo of the previous school year (id - 1) into the
// current one, and taking the carry back. The carried amount lives in ITCMTOTANNPRE and is
// part of ITCMTOT, so the year's own part is never touched. Each person is one transaction:
// a failure leaves that person as he was and throws QzError.

struct TZetCarryRow
{
    int IANAID = 0;
    QString Name;     // surname, a blank, name
    int Minutes = 0;  // the amount shown
};

// Active staff with a Saldo row in the year before iansid; the amount is that Saldo.
QList<TZetCarryRow> CarryCandidates(int iansid, const QSqlDatabase &db = qqoQzGlobConn());
// Active staff with something carried into iansid; the amount is the Saldo carried.
QList<TZetCarryRow> UndoCandidates(int iansid, const QSqlDatabase &db = qqoQzGlobConn());

// Plus and Saldo of the year before go into the person's rows of iansid (a missing row of
// either item is created); a repeated carry replaces the previous one.
void CarryOverTotals(int ianaid, int iansid, const QSqlDatabase &db = qqoQzGlobConn());
// Takes the carry out of the person's rows of iansid; a row the carry created and nothing
// else has used since is removed, so the rows are as they were before the carry.
void UndoCarryOver(int ianaid, int iansid, const QSqlDatabase &db = qqoQzGlobConn());

// The amount as the lists show it: minutes text, a blank before a figure that is not negative.
QString CarryAmountText(int minutes);
