#pragma once
#include "suite/QzForms.h"

class TfrZeTTfl;

// Window "Fasce di Flessibilita'": the band kinds, read only.
class TfmZetTfl : public TfmQzChildDB
{
    Q_OBJECT
public:
    explicit TfmZetTfl(QWidget *parent = nullptr);
    ~TfmZetTfl() override;
    TfrZeTTfl *frZeTTfl1 = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void FormCreate();
    void FormShow();
    void FormClose();
};
