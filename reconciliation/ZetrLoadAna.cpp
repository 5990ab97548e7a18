/*
 * Shows staff badge rows and keeps a second dataset, the justification list, on the person of the
 * current row. Each data change compares that person with the one last loaded and reopens the list
 * only when they differ or the list is closed.
 */
#include "reconciliation/ZetrLoadAna.h"
#include <QTableView>
#include "reconciliation/ZetrElencoTsa.h"

TfrZEtLoadAna::TfrZEtLoadAna(QWidget *parent) : TfrQzDBROGrid(parent)
{
    setObjectName(QStringLiteral("frZEtLoadAna"));
    ShowListOnly();
    // Several rows can be selected, but the justifications follow the current row alone.
    grFrame->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SetColumns({
        {QStringLiteral("SBDGCOD"), QStringLiteral("Badge"), 80, true, QStringLiteral("SBDGCOD")},
        {QStringLiteral("SANACOGNOME"), QStringLiteral("Cognome"), 200, true, QStringLiteral("SANACOGNOME")},
        {QStringLiteral("SANANOME"), QStringLiteral("Nome"), 200, true, QStringLiteral("SANANOME")},
        {QStringLiteral("IANABDGID"), QStringLiteral("Id assegnazione badge"), -1, false, QString()},
        {QStringLiteral("IANAID"), QStringLiteral("Id anagrafica"), -1, false, QString()},
        {QStringLiteral("IBDGID"), QStringLiteral("Id badge"), -1, false, QString()},
        {QStringLiteral("LBDGENABLE"), QStringLiteral("Abilitato"), -1, false, QString()},
    });
}

void TfrZEtLoadAna::xdsMainDataChange()
{
    QzQueryCollection *ds = DataSet();
    if (!m_list || !ds || !ds->Active())
        return;
    const QVariant ianaid = ds->RecNo() >= 0 ? ds->FieldByName(QStringLiteral("IANAID")) : QVariant();
    // another badge row of the same person shows the same justifications
    if (m_list->Active() && ianaid == m_loaded)
        return;
    Guarded([&]() {
        m_list->Close();
        // With no current row the id is null and 0 is bound instead, while m_loaded keeps the null
        // for the next comparison.
        m_list->SetParam(QStringLiteral("IANAID"), ianaid.isNull() ? QVariant(0) : ianaid);
        m_loaded = ianaid;
        m_list->Open();
    });
}
