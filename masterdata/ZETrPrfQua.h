#pragma once
#include <QVariant>
#include "suite/QzDBGrid.h"

class QLabel;
class QStackedWidget;
class QWidget;
class TQzDBCheckBox;
class TQzDBEdit;
class TQzDBLookupEdit;
class TfmQzSearch;

// Grid text of the profile list: "36a ora automatica" as "Sì"/"No", centred, the yes in red.
QVariant PrfQuaFormatter(const QString &field, const QVariant &value, int role);

// The minute list's search: caption and column "Minuti", in list order, 200 wide.
void ZetMinutesSearchColumns(TfmQzSearch *dialog);

// List and detail of the reconciliation profiles.
class TfrZETPrfQua : public TfrQzDBRWGrid
{
    Q_OBJECT
public:
    explicit TfrZETPrfQua(QWidget *parent = nullptr);

    TQzDBEdit *xdeCod = nullptr;
    TQzDBEdit *xdeDesc = nullptr;
    TQzDBCheckBox *chkStraordinario = nullptr;
    QLabel *lbStraordinario = nullptr;
    TQzDBEdit *xneMinStra = nullptr;
    TQzDBLookupEdit *xdblMinStra = nullptr;
    QWidget *pnSaldoGiu = nullptr;          // the justification-balance group
    QWidget *pnNoDnMin = nullptr;           // the row of the threshold-minutes option
    QStackedWidget *pnSaldoOpzioni = nullptr;   // shows one of the two above
    TQzDBCheckBox *chkSaldosommagiu = nullptr;
    QLabel *lbSaldosommagiu = nullptr;
    TQzDBCheckBox *chkNoDnMin = nullptr;
    TQzDBLookupEdit *xdblPlusNeg = nullptr;
    TQzDBCheckBox *chk36ora = nullptr;
    QLabel *lb36ora = nullptr;
    TQzDBLookupEdit *xdblQuaNrMin36ora = nullptr;

    void xdblMinStraShowSearchForm(TQzDBLookupEdit *sender, TfmQzSearch *dialog);
    void xdblQuaNrMin36oraShowSearchForm(TQzDBLookupEdit *sender, TfmQzSearch *dialog);
    void SetupMinutesSearch(TQzDBLookupEdit *sender, TfmQzSearch *dialog);
    // The threshold typed: a number from 0 to 720; the failure text otherwise.
    static QString xneMinStraValidate(const QString &text);
    void chkStraordinarioClick();
    void chk36oraClick();
    void chkSaldosommagiuClick();

protected:
    void DataChange() override;
};
