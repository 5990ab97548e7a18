#pragma once
#include "suite/QzForms.h"

class QLineEdit;
class QPushButton;

// Dialog "Modifica Valore": one value of a terminal's record layout.
class TfmZETChValueTrc : public TfmQzDialog
{
    Q_OBJECT
public:
    explicit TfmZETChValueTrc(QWidget *parent = nullptr);
    QLineEdit *edParent = nullptr;
    QLineEdit *edChild = nullptr;
    QLineEdit *edValue = nullptr;
    QPushButton *buOk = nullptr;
    QPushButton *buAnnulla = nullptr;
};
