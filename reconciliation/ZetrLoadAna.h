#pragma once
#include <QPointer>
#include <QVariant>
#include "suite/QzDBGrid.h"

// Read-only list of the chosen staff with a badge valid in the school year (dataset
// xqcTmbRange of the clocks data module). Moving to a row loads that person's
// justifications into the list dataset it is given.
class TfrZEtLoadAna : public TfrQzDBROGrid
{
    Q_OBJECT
public:
    explicit TfrZEtLoadAna(QWidget *parent = nullptr);

    // The justification list that follows the current person.
    void SetJustificationList(QzQueryCollection *list) { m_list = list; }

    // Reloads the justification list for the current row's person.
    void xdsMainDataChange();

protected:
    void DataChange() override { xdsMainDataChange(); }

private:
    QPointer<QzQueryCollection> m_list;
    QVariant m_loaded;  // IANAID the list holds
};
