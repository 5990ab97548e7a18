#pragma once
#include "suite/QzForms.h"
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class TAppParams;

// Edits the program switch CountOrarioFromSunday; the value is written whenever the window closes.
class TfmZetUtilityParams : public TfmQzDialog
{
    Q_OBJECT
public:
    explicit TfmZetUtilityParams(QWidget *parent = nullptr);
    ~TfmZetUtilityParams() override;

    QLabel *lbInfo = nullptr;
    QCheckBox *chkAttiva = nullptr;
    QPushButton *buOk = nullptr;

    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;
    void FormShow();
    void FormClose();

private:
    std::unique_ptr<TAppParams> m_params;
};
