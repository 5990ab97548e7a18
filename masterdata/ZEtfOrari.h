#pragma once
#include "suite/QzForms.h"

class QModelIndex;
class QSplitter;
class TfrZetOrari;
class TfrZetSett;

// Window "Orari": the timetables on the left, the weekly schedule of the current one on the right.
class TfmZetOrari : public TfmQzChildDB
{
    Q_OBJECT
public:
    explicit TfmZetOrari(QWidget *parent = nullptr);
    ~TfmZetOrari() override;
    TfrZetOrari *frOrari1 = nullptr;
    TfrZetSett *frZetSett1 = nullptr;
    QSplitter *Splitter1 = nullptr;

    void frOrari1acCloneOrarioExecute();
    void frOrari1grFrameCellClick(const QModelIndex &index);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void FormCreate();
    void FormShow();
    void FormClose();

private:
    void FitSplitter();
    bool m_splitterFitted = false;
};
