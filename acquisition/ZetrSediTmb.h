#pragma once
#include "suite/QzDBGrid.h"

class QPushButton;
class TQzDBEdit;
class TfrPhotoSede;

// List and detail of the clock-in sites, with the photo of the current one; "Vedi orologi
// utilizzati" tells the last clock-in of each terminal.
class TfrZetSediTmb : public TfrQzDBRWGrid
{
    Q_OBJECT
public:
    explicit TfrZetSediTmb(QWidget *parent = nullptr);

    QzQueryCollection *xqcSediTmb = nullptr;
    TQzDBEdit *xdeCod = nullptr;
    TQzDBEdit *xdeDesc = nullptr;
    TQzDBEdit *xdeOrg = nullptr;
    QPushButton *buVediOrg = nullptr;
    TfrPhotoSede *frPhotoSede1 = nullptr;

    void xdsMainDataChange();
    void xdsMainAfterStateChange(int state);
    void buVediOrgClick();

protected:
    void DataChange() override { xdsMainDataChange(); }

private:
    int m_loadedSite = -2;
};
