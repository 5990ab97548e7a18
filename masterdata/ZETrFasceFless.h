#pragma once
#include <QWidget>
#include "suite/QzDBGrid.h"

class QLabel;
class QToolButton;
class TQzDBEdit;
class TQzDBLookupEdit;
class TfmQzSearch;

// Live bands (DEND and DDELETE null) of a flexibility on an application band; in edit
// mode (mode 1) the band iFtaId is not counted.
int IsBandTaken(int iTffId, int iFlesId, int mode = 0, int iFtaId = 0);

// Up and down arrows over a bounded position that never wraps.
class TZetUpDown : public QWidget
{
    Q_OBJECT
public:
    explicit TZetUpDown(QWidget *parent = nullptr);
    int Min = 1;
    int Max = 9999;
    int Position() const { return m_position; }
    void SetPosition(int p);
    // One step as a click on an arrow does.
    void StepUp() { step(1); }
    void StepDown() { step(-1); }
    QToolButton *buUp = nullptr;
    QToolButton *buDown = nullptr;

signals:
    void Changing();
    void Clicked(int position);

private:
    void step(int delta);
    int m_position = 1;
};

// Bands of the current flexibility: kind, application band and width.
class TfrZETFasceFless : public TfrQzDBRWGrid
{
    Q_OBJECT
public:
    explicit TfrZETFasceFless(QWidget *parent = nullptr);

    QLabel *lbTipo = nullptr;
    TQzDBLookupEdit *xdblFles = nullptr;
    QLabel *lbTff = nullptr;
    TQzDBLookupEdit *xdliTff = nullptr;
    TQzDBEdit *xdeDurata = nullptr;
    TZetUpDown *UpDown2 = nullptr;

    void xdblFlesShowSearchForm(TQzDBLookupEdit *sender, TfmQzSearch *dialog);
    void SetupBandSearch(TQzDBLookupEdit *sender, TfmQzSearch *dialog);
    QString xdliTffValidate();
    void UpDown2Changing();
    void UpDown2Click(int position);

protected:
    void UpdateActions() override;
    void DataChange() override;
};
