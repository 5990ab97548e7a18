#pragma once
#include "suite/QzForms.h"

class TfrZetSediTmb;

// Window "Sedi timbratura": the clock-in sites, their terminal numbers and photos.
class TfmZetSediTmb : public TfmQzChildDB
{
    Q_OBJECT
public:
    explicit TfmZetSediTmb(QWidget *parent = nullptr);
    ~TfmZetSediTmb() override;
    TfrZetSediTmb *frZetSediTmb1 = nullptr;

    // Asked before closing: false keeps the window open.
    bool FormCloseQuery();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void FormCreate();
    void FormShow();
    void FormClose();
    void frZetSediTmb1buVediOrgClick();
};
