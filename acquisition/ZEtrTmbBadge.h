#pragma once
#include <QPointer>
#include "suite/QzDBGrid.h"

// Read-only list of the badge holders chosen in the clock-in viewer. Moving to a row reloads
// the days of that person's clock-ins (the period parameters stay as set by the window).
class TfrZEtTmbBadge : public TfrQzDBROGrid
{
    Q_OBJECT
public:
    explicit TfrZEtTmbBadge(QWidget *parent = nullptr);

    void SetDaysDataSet(QzQueryCollection *days) { m_days = days; }
    void xdsMainDataChange();

protected:
    void DataChange() override { xdsMainDataChange(); }

private:
    QPointer<QzQueryCollection> m_days;
    QVariant m_loaded;
};
