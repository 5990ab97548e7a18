#pragma once
#include <QString>
#include <memory>
#include "suite/QzWizard.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TAppParams;
class TZetAcqLogFile;
class TZetAcqDownloadPages;
struct TZetAcqResult;

// Wizard "Acquisizione Timbrature": choose a terminal, its clock-in file, import it.
class TfmZetAcqTmb : public TfmQzWizard
{
    Q_OBJECT
public:
    explicit TfmZetAcqTmb(QWidget *parent = nullptr);
    ~TfmZetAcqTmb() override;

    QWidget *tsOrologi = nullptr;
    QWidget *tsFileTmb = nullptr;
    QWidget *tsAcq = nullptr;
    QWidget *tsAcqGong = nullptr;     // download pages: filled by the download programs' unit
    QWidget *tsAcqTrexom = nullptr;
    QComboBox *cbOrg = nullptr;
    QCheckBox *chkScaricaGong = nullptr;
    QCheckBox *chkCancTmb = nullptr;
    QPlainTextEdit *meLogTmb = nullptr;
    QLabel *laOrgCh = nullptr;
    QLabel *laFileTmb = nullptr;
    QAction *acLoadFileTmb = nullptr;
    QAction *acImport = nullptr;
    QAction *acLog = nullptr;

    void CheckButtons() override;

    // The chosen live terminal, 0 when none.
    int SelectedTerminal() const;
    // Clock model of the chosen live terminal, 0 when none.
    int SelectedModel() const;
    // The clock model of the download path, -1 when no download path is chosen.
    int DownloadModel() const { return m_downloadModel; }
    // File dialog filter (stored as "text|pattern|..." pairs) for a clock model.
    static QString FileFilterForModel(int modelId);
    // The log file name for a moment: "ZET" + ddmmyyhhnn + ".LOG".
    static QString LogFileName(const QDateTime &when);

    void cbOrgChange();
    void acLoadFileTmbExecute();
    void acImportExecute();
    void acLogExecute();
    // Writes the whole log of the page to a file (windows-1252, CR LF); false on failure.
    bool SaveLog(const QString &fileName);
    // The whole log of the page; the memo shows only its last lines.
    TZetAcqLogFile &LogFile() { return *m_log; }
    // The download pages of the Gong and Trexom terminals.
    TZetAcqDownloadPages *Download() const { return m_download; }
    // Lines the memo keeps.
    static constexpr int MemoLines = 2000;

protected:
    void NavigatorClick(bool forward) override;
    void PageChanged(int index) override;
    void OkClick() override;
    void closeEvent(QCloseEvent *e) override;
    // Dialogs, replaceable by tests. Empty text = cancelled.
    virtual QString PromptOpenFile(const QString &filter, const QString &dir);
    virtual QString PromptSaveLog(const QString &dir, const QString &fileName);
    // Sets the scope text and page state for a download path; filled by the download unit.
    virtual void DownloadPathChosen(int modelId);

private:
    // Imports one file into the page's log; false when it stopped short.
    bool importFile(const QString &fileName);
    TZetAcqDownloadPages *m_download = nullptr;
    void FormCreate();
    void FormClose();
    QString m_lastFile;
    int m_downloadModel = -1;
    std::unique_ptr<TAppParams> m_params;
    std::unique_ptr<TZetAcqLogFile> m_log;
    bool m_importing = false;
    bool m_closeAsked = false;
};
