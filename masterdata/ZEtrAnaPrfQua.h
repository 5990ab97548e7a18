#pragma once
#include "masterdata/ZetrAnaPage.h"

class QLabel;
class TQzDBLookupEdit;
class TfmQzSearch;

// The "Profilo Quadratura" page of the staff registry: the staff member's one live
// reconciliation profile with its monthly maxima and, for the configured school, the hours
// carried over from the previous year.
class TfrZetAnaPrfQua : public TfrZetAnaPage
{
    Q_OBJECT
public:
    explicit TfrZetAnaPrfQua(QWidget *parent = nullptr);

    TQzDBLookupEdit *xdblCod = nullptr;
    QLabel *laPrfqua = nullptr;
    TQzDBLookupEdit *xdlPlusMax = nullptr;
    TQzDBLookupEdit *xdlSaldoMax = nullptr;
    TQzDBLookupEdit *xdlOreAnnoPrec = nullptr;
    QLabel *lbOreAnnoPrec = nullptr;

    void xdsMainDataChange();
    void xdblCodChange();
    // One routine for the profile and minute lookups, by the lookup's data field.
    void SetupSearch(TQzDBLookupEdit *sender, TfmQzSearch *dialog);
    // Shows the previous-year hours only for the school named by the program parameter.
    void FrameEnter();

protected:
    void DataChange() override;
    void showEvent(QShowEvent *e) override;
};
