#pragma once
#include "suite/QzuFAnnoScol.h"

class QSplitter;
class QToolBar;
class QToolButton;
class TfrZEtAnaTotComp;
class TfrZETFerie;

// "Gestione ferie": the staff of the chosen school year and the holiday record of the
// selected one; "Abilitazioni" enables holiday management for chosen staff.
class TfmZetFerie : public TfmQzuFAnnoScol
{
    Q_OBJECT
public:
    explicit TfmZetFerie(QWidget *parent = nullptr);

    QToolBar *QzToolBar1 = nullptr;
    QToolButton *ToolButton1 = nullptr;
    TfrZEtAnaTotComp *frZEtAnaTotComp1 = nullptr;
    QSplitter *Splitter1 = nullptr;
    TfrZETFerie *frZETFerie1 = nullptr;

    void frZEtAnaTotComp1xdsMainDataChange();
    void ToolButton1Click();

protected:
    void cbAnniScolasticiChange() override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool m_shown = false;
};
