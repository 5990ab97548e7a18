#pragma once
#include "suite/QzForms.h"

class TfrZetRil;

// Window "Rilevatori": the clock models supplied with the database, read only.
class TfmZetRil : public TfmQzChildDB
{
    Q_OBJECT
public:
    explicit TfmZetRil(QWidget *parent = nullptr);
    ~TfmZetRil() override;
    TfrZetRil *frZetRil1 = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void FormShow();
    void FormClose();
};
