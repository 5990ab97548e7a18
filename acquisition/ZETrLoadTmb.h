#pragma once
#include <QDate>
#include <QPointer>
#include "suite/QzDBGrid.h"

// Read-only list of the days with clock-ins of the current badge holder. Moving to a day
// reloads its acquired and its reconciled clock-ins.
class TfrZETLoadTmb : public TfrQzDBROGrid
{
    Q_OBJECT
public:
    explicit TfrZETLoadTmb(QWidget *parent = nullptr);

    void SetDataSets(QzQueryCollection *holders, QzQueryCollection *acquired, QzQueryCollection *reconciled);
    void xdsMainDataChange();

protected:
    void DataChange() override { xdsMainDataChange(); }

private:
    QPointer<QzQueryCollection> m_holders, m_acquired, m_reconciled;
    QVariant m_loadedAna;
    QVariant m_loadedDay;
};
