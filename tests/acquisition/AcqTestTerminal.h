#pragma once
#include <QDate>
#include "acquisition/ZETmOrg.h"

// Adds a live terminal of a clock model through the terminals dataset, as the terminals
// window does; its id. The dataset is left as it was found, open or closed.
inline int AddTestTerminal(int model, const QString &desc)
{
    QzQueryCollection *ds = dmZETOrg->xqcTerminali;
    const bool wasOpen = ds->Active();
    if (!wasOpen)
        ds->Open();
    ds->Append();
    ds->SetFieldByName(QStringLiteral("IORGID"), model);
    ds->SetFieldByName(QStringLiteral("STRMDESC"), desc);
    ds->SetFieldByName(QStringLiteral("DSTART"), QDate(2020, 1, 1));
    ds->Post();
    const int id = ds->FieldByName(QStringLiteral("ITRMID")).toInt();
    if (!wasOpen)
        ds->Close();
    return id;
}
