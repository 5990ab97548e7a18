#pragma once
#include <QDate>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
struct TZetQuadTotals;

// The "Totali" page of the reconciliation: the period's sums of the day rows, plus and
// balance cut at the monthly maxima, and the totals per service or absence type. What the
// user leaves here is what the period saves.
class TfrZetQuaTot : public QWidget
{
    Q_OBJECT
public:
    explicit TfrZetQuaTot(QWidget *parent = nullptr);

    QLabel *laPerson = nullptr;
    QLabel *laOreTurni = nullptr;
    QLineEdit *edOreTurni = nullptr;
    QLabel *laPresenza = nullptr;
    QLineEdit *edPresenza = nullptr;
    QLabel *OreLavorate = nullptr;
    QLineEdit *edOreLavorate = nullptr;
    QLabel *OreUtili = nullptr;
    QLineEdit *edOreUtili = nullptr;
    QLabel *laPlus = nullptr;
    QLineEdit *edPlus = nullptr;
    QLabel *laSaldo = nullptr;
    QLineEdit *edSaldo = nullptr;
    QLabel *lbPlusMax = nullptr;
    QLabel *lbSaldoMax = nullptr;
    QTableWidget *vleTsa = nullptr;
    QPushButton *buRicalcola = nullptr;
    QPushButton *buCalc = nullptr;
    QLabel *laAlert = nullptr;

    // The person whose totals the page shows, as caption and as tip.
    void SetPersonCaption(const QString &text);
    // The six sums of the day rows of dmZetQuadra's xqcQuadra, with the monthly caps.
    void ComputePeriodTotals();
    // The value list and dmZetQuadra's TsaTotals for the person and period.
    void LoadTsaTotals(int ianaid, const QDate &dateIn, const QDate &dateOut);
    void GetMonthlyMaxima(int ianaid, int &maxSaldo, int &maxPlus);
    // Plus and balance again from the totals as corrected, within the monthly caps.
    void buRicalcolaClick();
    void buCalcClick();
    // Whether every figure in hours on the page reads as "h.mm" (the types as in totals);
    // else the user is told, the field takes the focus and false is returned.
    bool CheckTotals(const TZetQuadTotals &totals);
    // The figures as they stand on the page into the period totals the save reads.
    void StoreTotals(TZetQuadTotals &totals) const;

private:
    void showCaps(int plus, int saldo);
    bool checkHours(const QList<QLineEdit *> &edits);
    int m_maxSaldo = 0;
    int m_maxPlus = 0;
    QDate m_first, m_last;
    // the sums before the caps, while the page still shows the capped values
    int m_sumPlus = 0, m_sumSaldo = 0;
    QString m_shownPlus, m_shownSaldo;
};
