#pragma once
#include "suite/QzForms.h"

class TfrZETTerminali;

// Window "Terminali": the installed badge terminals and their record layouts.
class TfmZETTerminali : public TfmQzChildDB
{
    Q_OBJECT
public:
    explicit TfmZETTerminali(QWidget *parent = nullptr);
    ~TfmZETTerminali() override;
    TfrZETTerminali *frZETOrologi = nullptr;

    static QString WarningText();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void FormCreate();
    void FormShow();
    void FormClose();
};
