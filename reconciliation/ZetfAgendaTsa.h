#pragma once
#include "reconciliation/ZetuAgendaTsa.h"
#include "suite/QzWizard.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class TQzDBDateEdit;
class TfrZetDblSelectPer;

// Wizard "Inserimento Giustificativi": one service or absence type for many staff over a
// range of days, whole day or a time range with its duration.
class TfmZetAgendaTsa : public TfmQzWizard
{
    Q_OBJECT
public:
    explicit TfmZetAgendaTsa(QWidget *parent = nullptr);

    QWidget *tsPeriodo = nullptr;
    QWidget *tsAna = nullptr;
    QWidget *tsEnd = nullptr;
    QLabel *laIntesta1 = nullptr;
    TQzDBDateEdit *deDayFrom = nullptr;
    TQzDBDateEdit *deDayTo = nullptr;
    QLabel *Label4 = nullptr;
    QCheckBox *ckAllDay = nullptr;
    QLabel *laDurata = nullptr;
    QLabel *laOreFrom = nullptr;
    QLabel *laOreTo = nullptr;
    QLabel *lbDurata = nullptr;
    QComboBox *cbOreFrom = nullptr;
    QComboBox *cbOreTo = nullptr;
    QComboBox *cbDurata = nullptr;
    QComboBox *cbAllDay = nullptr;
    QCheckBox *ckDomenica = nullptr;
    QCheckBox *chkComprNoTurno = nullptr;
    QLabel *laTsa = nullptr;
    QComboBox *cbTsa = nullptr;
    TfrZetDblSelectPer *frZetDblSelectPer1 = nullptr;
    QPlainTextEdit *meLog = nullptr;
    QAction *acAssegna = nullptr;

    void CheckButtons() override;
    void SetDurationControls(bool wholeDay);
    bool ValidateInsertPeriod();
    // What "Applica" would insert, from the controls (each person once).
    TZetAgendaRequest Request() const;
    void WriteSummary();
    void acAssegnaExecute();

    void ckAllDayClick();
    void cbOreFromChange();
    void cbOreToChange();
    void cbTsaChange();

protected:
    bool CanChangePage(int from, int to, bool forward) override;
    void PageChanged(int index) override;
    void OkClick() override;

private:
    void FormCreate();
    static int ComboValue(const QComboBox *combo);
};
