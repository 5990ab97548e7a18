#pragma once
#include <QSqlDatabase>
#include "suite/QzConnection.h"

// The holiday record of TFEZ_FERIETALMERO: one per staff member and school year.

// The balance shown by the holiday window, in days.
struct TZetFerieBalance
{
    double Monte = 0;      // due + left over + festività due
    double Godute = 0;     // holiday + festività days taken, as counted
    double GoduteAta = 0;  // festività + 1.2 x holiday days taken (ATA on a five-day week)
    double Rimanenti = 0;  // monte minus what counts as taken
};
TZetFerieBalance FerieBalance(double val, double res, double fbVal, double godute, double fbGodute, bool ata5Day);

// The enabling of holiday management for one person and year: the switches as given, the
// days taken counted when managed, the entitlements from the personnel module when asked.
// The existing record is updated (its ATA switch kept), else one is created with the ATA
// switch off. One transaction (joining the caller's when one is open); QzError on failure.
void ApplyFerieToStaff(int ianaid, int iansid, bool useFerie, bool aggPer, const QSqlDatabase &db = qqoQzGlobConn());
