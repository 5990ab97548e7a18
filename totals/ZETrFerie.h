#pragma once
#include "suite/QzDBGrid.h"

class QCheckBox;
class QLabel;
class TQzDBEdit;

// The holiday record of one staff member and school year (TFEZ_FERIETALMERO) with its
// derived totals. The three switches act at once on the user's click: each writes the
// record; the entitlements typed by hand are written by "Salva".
class TfrZETFerie : public TfrQzDBRWGrid
{
    Q_OBJECT
public:
    explicit TfrZETFerie(QWidget *parent = nullptr);

    QzQueryCollection *xqcQFerie = nullptr;
    QCheckBox *xdbckUse = nullptr;
    QCheckBox *xdbckAggPer = nullptr;
    QCheckBox *xdbckATA5Day = nullptr;
    TQzDBEdit *xdbeOreDisp = nullptr;
    TQzDBEdit *xdbeOreRes = nullptr;
    TQzDBEdit *xdbeOerDispfestB = nullptr;
    TQzDBEdit *xdbeOreGod = nullptr;
    TQzDBEdit *xdbeFbgod = nullptr;
    QLabel *lbTot = nullptr;
    QLabel *lbATA5Day = nullptr;
    QLabel *lbATA5DayValue = nullptr;
    QLabel *lbTotValue = nullptr;
    QLabel *lbrestantiValue = nullptr;
    QLabel *lbNoRecord = nullptr;

    int AnaId = 0;
    int AnsId = 0;

    void OpenFerie(int ianaid, int iansid);
    void RecalcFerieTotals();
    // The switches, as the user's click runs them; false when nothing could be written.
    bool xacUseFerieExecute(bool on);
    bool xacAggFerieExecute(bool on);
    bool xacAta5DayExecute(bool on);

    // A number of days as the totals show it.
    static QString DaysText(double days);

protected:
    void DataChange() override;

private:
    bool write(const std::function<void()> &change);
    void showSwitches();
};
