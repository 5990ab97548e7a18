#pragma once
#include <QDateTime>
#include <memory>
#include "imports/ZetuImportAss.h"
#include "suite/QzWizard.h"

class QAction;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TQzDBDateEdit;
class TfrZetDblSelectPer;

// Imports the absences of chosen staff over a period as justifications, from the personnel
// module, Argo or SISSI (the import data module's SourceKind), and for the personnel module
// its holidays too; the run's log stays in a memo that can be saved.
class TfmZetImportAss : public TfmQzWizard
{
    Q_OBJECT
public:
    explicit TfmZetImportAss(QWidget *parent = nullptr);
    ~TfmZetImportAss() override;

    QWidget *tsAna = nullptr;
    QWidget *tsImport = nullptr;
    TfrZetDblSelectPer *frZetDblSelectPer1 = nullptr;
    TQzDBDateEdit *edDayFrom = nullptr;
    TQzDBDateEdit *edDayTo = nullptr;
    QCheckBox *ckNoImp = nullptr;
    QCheckBox *ckFerie = nullptr;
    QCheckBox *ckDomenica = nullptr;
    QCheckBox *chkComprNoTurno = nullptr;
    QAction *acImport = nullptr;
    QPushButton *buImport = nullptr;
    QLabel *Label3 = nullptr;
    QPlainTextEdit *meImport = nullptr;
    QPushButton *buLog = nullptr;

    void CheckButtons() override;
    void acImportExecute();
    void buLogClick();
    void WriteImportHeader();
    bool ValidateImportPeriod();
    // The run's two imports; both answer true.
    bool ImportAbsencesOfStaff(int TsaId, int SourceTypeId, const QString &SissiTypeCode);
    bool ImportHolidays();

    // Days written by the last run.
    int AbsenceDays() const { return m_absenceDays; }
    int HolidayDays() const { return m_holidayDays; }
    // Persons whose import failed in the last run.
    int FailedCount() const { return m_failed; }

    // "ZETImp" + ddmmyyhhnn + ".LOG".
    static QString LogFileName(const QDateTime &when);
    // Writes the memo's lines to the file (UTF-8, CR LF); false on failure.
    bool SaveLog(const QString &fileName);

    void done(int r) override;

protected:
    void PageChanged(int index) override;
    // The save dialog of the log; empty when the user cancels.
    virtual QString PromptSaveLog(const QString &dir, const QString &fileName);

private:
    void FormCreate();
    void FormClose();
    void pcMainChange();
    void frZetDblSelectPer1lvRightChange();
    QList<TZetImportAssPerson> chosenStaff() const;
    void runImport(bool &mappingLoaded);

    std::unique_ptr<TZetImportAssRun> m_run;
    bool m_running = false;
    int m_absenceDays = 0;
    int m_holidayDays = 0;
    int m_failed = 0;
};
