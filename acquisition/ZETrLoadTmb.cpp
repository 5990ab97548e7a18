/*
 * Lists the days with clock-ins and keeps two other datasets in step with the current row. A data
 * change reads the holder and the day, and if either differs from the last load, both datasets are
 * reopened with the new parameters. SetDataSets must be called first, since without its datasets a
 * change does nothing.
 */
#include "acquisition/ZETrLoadTmb.h"
#include <QTableView>
#include "suite/QzParams.h"

TfrZETLoadTmb::TfrZETLoadTmb(QWidget *parent) : TfrQzDBROGrid(parent)
{
    setObjectName(QStringLiteral("frZETLoadTmb"));
    ShowListOnly();
    SetColumns({
        {QStringLiteral("DTMBQDATA"), QStringLiteral("Data"), 90, true, QStringLiteral("DTMBQDATA")},
        {QStringLiteral("DTMBDAY"), QStringLiteral("Giorno"), 110, true, QString()},
    });
}

void TfrZETLoadTmb::SetDataSets(QzQueryCollection *holders, QzQueryCollection *acquired, QzQueryCollection *reconciled)
{
    m_holders = holders;
    m_acquired = acquired;
    m_reconciled = reconciled;
}

void TfrZETLoadTmb::xdsMainDataChange()
{
    QzQueryCollection *ds = DataSet();
    if (!m_holders || !m_holders->Active() || !ds || !m_acquired || !m_reconciled)
        return;
    const QVariant ianaid = m_holders->RecNo() >= 0 ? m_holders->FieldByName(QStringLiteral("IANAID")) : QVariant();
    const QVariant day = ds->Active() && ds->RecNo() >= 0 ? ds->FieldByName(QStringLiteral("DTMBQDATA")) : QVariant();
    // Repeated notifications for the same holder and day would otherwise run both queries again.
    if (m_acquired->Active() && m_reconciled->Active() && ianaid == m_loadedAna && day == m_loadedDay)
        return;
    Guarded([&]() {
        m_loadedAna = ianaid;
        m_loadedDay = day;
        for (QzQueryCollection *list : {m_acquired.data(), m_reconciled.data()}) {
            list->Close();
            // Without a day, DATEX is a null date that equals no stored one, so the lists open
            // empty instead of keeping the previous day's rows.
            list->SetParam(QStringLiteral("IANAID"), ianaid.isNull() ? QVariant(0) : ianaid);
            list->SetParam(QStringLiteral("DATEX"), day.isNull() ? QzTypedNull(QMetaType::QDate) : QVariant(day.toDate()));
            list->Open();
        }
    });
}
