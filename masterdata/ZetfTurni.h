#pragma once
#include "suite/QzForms.h"

class TfrZETTurni;

// Window "Turni di Servizio": the list and detail of the shifts.
class TfmZetTurni : public TfmQzChildDB
{
    Q_OBJECT
public:
    explicit TfmZetTurni(QWidget *parent = nullptr);
    ~TfmZetTurni() override;
    TfrZETTurni *frZETTurni1 = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void FormCreate();
    void FormShow();
    void FormClose();
};
