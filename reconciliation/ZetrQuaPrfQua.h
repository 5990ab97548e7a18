#pragma once
#include "suite/QzDBGrid.h"

class QLabel;
class TQzDBCheckBox;
class TQzDBEdit;
class TQzDBLookupEdit;
class TfmQzSearch;

// The "Profilo quadratura" tab: the reconciliation profile of the selected day as copied
// into the reconciliation (xqcQuaPrfQua), shown as a form that reads only.
class TfrZetQuaPrfQua : public TfrQzDBRWGrid
{
    Q_OBJECT
public:
    explicit TfrZetQuaPrfQua(QWidget *parent = nullptr);

    TQzDBCheckBox *chkStraordinario = nullptr;
    QLabel *lbstra = nullptr;
    TQzDBEdit *xneMinStra = nullptr;
    TQzDBLookupEdit *xdblQuaCSmin = nullptr;
    TQzDBLookupEdit *xdlPlusNeg = nullptr;
    QWidget *pnSaldoAdd = nullptr;
    TQzDBCheckBox *chkSaldosommagiu = nullptr;
    QLabel *lbsaldoAddDesc = nullptr;
    QLabel *lbSaldoAdd = nullptr;
    TQzDBCheckBox *chkNocontDNMin = nullptr;

    void SetupPrfQuaSearchColumns(TQzDBLookupEdit *sender, TfmQzSearch *dialog);
    void chkStraordinarioClick();
    void chkSaldosommagiuClick();

protected:
    void DataChange() override;
};
