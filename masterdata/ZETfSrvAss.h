#pragma once
#include "suite/QzForms.h"

class TfrZETSrvAss;

// Window "Tipologie di Servizio/Assenza": the list and detail of the service and absence types.
class TfmZETSrvAss : public TfmQzChildDB
{
    Q_OBJECT
public:
    explicit TfmZETSrvAss(QWidget *parent = nullptr);
    ~TfmZETSrvAss() override;
    TfrZETSrvAss *frZETSrvAss1 = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void FormShow();
    void FormClose();
};
