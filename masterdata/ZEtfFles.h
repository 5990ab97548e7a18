#pragma once
#include "suite/QzForms.h"

class QSplitter;
class TfrZETFles;
class TfrZETFasceFless;

// Window "Flessibilità": the flexibilities above, the bands of the current one below.
class TfmZETFles : public TfmQzChildDB
{
    Q_OBJECT
public:
    explicit TfmZETFles(QWidget *parent = nullptr);
    ~TfmZETFles() override;
    TfrZETFles *frZETFles1 = nullptr;
    QSplitter *Splitter1 = nullptr;
    TfrZETFasceFless *frZETFasceFless1 = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void FormCreate();
    void FormShow();
    void FormClose();
};
