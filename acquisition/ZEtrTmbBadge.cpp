/*
 * Lists badge holders in a read-only grid and keeps a second data set, the days, in step with the
 * current row. xdsMainDataChange takes IANAID from the row and reopens m_days for it when the id
 * differs from the one last loaded or the days are closed. Until SetDaysDataSet has supplied a
 * data set it does nothing.
 */
#include "acquisition/ZEtrTmbBadge.h"
#include <QTableView>

TfrZEtTmbBadge::TfrZEtTmbBadge(QWidget *parent) : TfrQzDBROGrid(parent)
{
    setObjectName(QStringLiteral("frZEtTmbBadge"));
    ShowListOnly();
    SetColumns({
        {QStringLiteral("IANABDGID"), QStringLiteral("Id assegnazione badge"), -1, false, QString()},
        {QStringLiteral("IANAID"), QStringLiteral("Id anagrafica"), -1, false, QString()},
        {QStringLiteral("IBDGID"), QStringLiteral("Id badge"), -1, false, QString()},
        {QStringLiteral("SBDGCOD"), QStringLiteral("Badge"), 80, true, QStringLiteral("SBDGCOD")},
        {QStringLiteral("SANACOGNOME"), QStringLiteral("Cognome"), 200, true, QStringLiteral("SANACOGNOME")},
        {QStringLiteral("SANANOME"), QStringLiteral("Nome"), 200, true, QString()},
        {QStringLiteral("LBDGENABLE"), QStringLiteral("Abilitato"), -1, false, QString()},
    });
}

void TfrZEtTmbBadge::xdsMainDataChange()
{
    QzQueryCollection *ds = DataSet();
    if (!m_days || !ds || !ds->Active())
        return;
    const QVariant ianaid = ds->RecNo() >= 0 ? ds->FieldByName(QStringLiteral("IANAID")) : QVariant();
    // Another badge row of the same person shows the same days.
    if (m_days->Active() && ianaid == m_loaded)
        return;
    Guarded([&]() {
        m_days->Close();
        // A missing row or a null id is queried as 0; m_loaded keeps the unconverted value,
        // because that is what the next call compares.
        m_days->SetParam(QStringLiteral("IANAID"), ianaid.isNull() ? QVariant(0) : ianaid);
        m_loaded = ianaid;
        m_days->Open();
    });
}
