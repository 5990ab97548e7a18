/*
 * Declares the profile window, whose show and close events lead to FormShow and FormClose, the
 * places where its data is opened and closed.
 */
#pragma once
#include "suite/QzForms.h"

class TfrZETPrfQua;

// Window "Profilo Quadratura": the reconciliation profiles.
class TfmZETPrfQua : public TfmQzChildDB
{
    Q_OBJECT
public:
    explicit TfmZETPrfQua(QWidget *parent = nullptr);
    ~TfmZETPrfQua() override;
    TfrZETPrfQua *frZETPrfQua1 = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void FormCreate();
    void FormShow();
    void FormClose();
};
