#pragma once
#include <QDate>
#include <QHash>
#include <QStringList>
#include "suite/QzForms.h"
class QCheckBox;
class QDateEdit;
class QPushButton;
class QTabWidget;
class QzQueryCollection;
class TdmQzConnection;
class TfrZEtQuadra;
class TfrZetDblSelectPer;
class TfrZetQuaGiu;
class TfrZetQuaPrfQua;
class TfrZetQuaTmb;
class TfrZetQuaTot;
class TfrZetQuaTur;

// "Quadratura": the office reconciles the month of one selected person after the other.
// Page "Anagrafe" picks persons, month and settings; "Quadratura" prepares and shows the
// month's days; "Totali" shows the totals, and an administrator's confirmation saves them.
class TfmZetQuad : public TfmQzChildDB
{
    Q_OBJECT
public:
    explicit TfmZetQuad(QWidget *parent = nullptr);
    ~TfmZetQuad() override;

    QTabWidget *pcQuad = nullptr;
    QWidget *tsAna = nullptr, *tsQuad = nullptr, *tsTotali = nullptr;
    QDateEdit *dtPeriodo = nullptr;
    TfrZetDblSelectPer *frZetDblSelectPer1 = nullptr;
    QCheckBox *xdbckUtiliGt = nullptr, *xdbckUtililt = nullptr, *xdbckUtili = nullptr;
    QCheckBox *xdbckNoveOreUtili = nullptr, *xdbckCalFest = nullptr;
    QzQueryCollection *xqcQap = nullptr;
    TfrZEtQuadra *frZEtQuadra1 = nullptr;
    QTabWidget *pcDetail = nullptr;
    TfrZetQuaTur *frZetQuaTur1 = nullptr;
    TfrZetQuaTmb *frZetQuaTmb1 = nullptr;
    TfrZetQuaGiu *frZetQGiu1 = nullptr;
    TfrZetQuaPrfQua *frZetQuaPrfQua1 = nullptr;
    TfrZetQuaTot *frZetQuaTot1 = nullptr;
    QPushButton *buAvanti = nullptr, *buIndietro = nullptr, *buEsci = nullptr, *buSalvaGriglia = nullptr;

    int Step = 0;
    QStringList SelectedPersons;
    int CurrentIndex = 0;
    QDate MonthStart, MonthEnd;
    int CurrentAnaId = 0;
    int ProfileId = 0;
    // The connection whose access profile allows the save (the program's by default).
    TdmQzConnection *AccessConnection = nullptr;

    void GoToStep(int n);
    void ResetToAnagrafe();
    void CollectSelectedPersons();
    void PrepareMonth();
    // Computes the days not computed yet; openGrid, when given, opens the day rows first
    // (the grid and its tabs are then refreshed once, after the computation).
    void RecalcEmptyDays(const std::function<void()> &openGrid = {});
    bool FindGraveAnomaly(QDate &date);
    void ConfirmPeriod();
    void SaveAndNextPerson();
    void acForwardExecute();
    void acBackExecute();
    void buSalvaGrigliaClick();
    void frZEtQuadra1acRicaricaTmbExecute();
    void frZetQuaTmb1JustificationsInserted();
    // Adds a person to the picker's chosen list (as the user does by moving it across).
    void SelectPerson(int ianaid, const QString &name);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void openSettings();
    void loadSettings();
    void settingClicked(QCheckBox *box, const char *column);
    void applyExclusion();
    void setStepButtons(bool back, const QString &forward);
    bool guarded(const std::function<void()> &step);
    // The dataset of the day tab on view.
    QzQueryCollection *shownDetail() const;
    // The name of a chosen person, read once per selection.
    QString personName(int ianaid);
    QHash<int, QString> m_names;
};

// The person of the open reconciliation window; 0 when none is open.
int ZetQuadCurrentAnaId();
// 1 while the cancelled "new selection" question keeps the totals page as it is.
extern int KeepTotals;
