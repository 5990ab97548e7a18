#pragma once
#include <QDate>
#include <QList>
#include "suite/QzWizard.h"

class QDateEdit;
class QGroupBox;
class QRadioButton;
class QSplitter;
class QTabWidget;
class TfrZETLoadTmb;
class TfrZETTmbOreMinuti;
class TfrZEtTmbBadge;
class TfrZetDblSelectPer;

// Read-only wizard "Visualizza Timbrature": a day or a month of the school year and staff on
// the first page; their badge holders, the days with clock-ins and, for the chosen day, the
// acquired and the reconciled clock-ins on the second.
class TfmZetViewTmb : public TfmQzWizard
{
    Q_OBJECT
public:
    explicit TfmZetViewTmb(QWidget *parent = nullptr);

    QWidget *tsAna = nullptr;
    QWidget *tsViewTmb = nullptr;
    QGroupBox *rgPeriodo = nullptr;
    QRadioButton *rbGiorno = nullptr;
    QRadioButton *rbMese = nullptr;
    QDateEdit *dtPeriodo = nullptr;
    TfrZetDblSelectPer *frZetDblSelectPer1 = nullptr;
    TfrZEtTmbBadge *frZEtTmbBadge = nullptr;
    TfrZETLoadTmb *frZETLoadTmb = nullptr;
    QTabWidget *pcViewTmb = nullptr;
    TfrZETTmbOreMinuti *frZETTmbOrig = nullptr;
    TfrZETTmbOreMinuti *frZETTmbQua = nullptr;

    void CheckButtons() override;
    void LoadViewBadges();
    void SetViewDates(const QDate &dateIn, const QDate &dateOut);
    void rgPeriodoClick();
    void frZetDblSelectPer1lvRightChange();

    // The period of a date: the day itself, or its whole month.
    static void PeriodOf(const QDate &d, bool month, QDate &dateIn, QDate &dateOut);
    // The badge holders' statement for the chosen people (integer keys only).
    static QString ViewBadgesSql(const QList<int> &ianaids);
    // The chosen people's keys, in list order.
    QList<int> ChosenIds() const;

protected:
    void PageChanged(int index) override;
    void done(int result) override;

private:
    void FormCreate();
    void FormClose();
    bool m_closed = false;
};
