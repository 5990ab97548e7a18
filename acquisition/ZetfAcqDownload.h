#pragma once
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TfmZetAcqTmb;
class TZetGongSettings;

// The download pages of the acquisition wizard: the Gong terminals through Wcmdg32.exe and
// the Trexom terminals through TrexLink.exe. A download names the file the import page reads.
class TZetAcqDownloadPages : public QObject
{
    Q_OBJECT
public:
    explicit TZetAcqDownloadPages(TfmZetAcqTmb *wizard);
    ~TZetAcqDownloadPages() override;

    TZetGongSettings &Settings() { return *m_settings; }

    // Gong page
    QLineEdit *edPath = nullptr;
    QPushButton *buSelExe = nullptr;
    QPushButton *buScarica = nullptr;
    QCheckBox *chkDelTmb = nullptr;
    QCheckBox *chkSendTime = nullptr;
    QPlainTextEdit *MeLog = nullptr;
    // Trexom page
    QLineEdit *edPathTrexLink = nullptr;
    QPushButton *buSelTrexom = nullptr;
    QPushButton *buScaricaTrex = nullptr;
    QCheckBox *ckSincroOra = nullptr;
    QCheckBox *ckSendAna = nullptr;
    QPlainTextEdit *meLogTrexom = nullptr;

    void chkScaricaGongClick();
    void chkDelTmbClick();
    void ckSendAnaClick();
    void buSelExeClick();
    void tsAcqGongShow();
    void buScaricaClick();
    void tsAcqTrexomShow();
    void buSelTrexomClick();
    void buScaricaTrexClick();

    // The header text of a download path.
    static QString PathCaption(int modelId);
    // After the import stored the downloaded clock-ins: when they are to be deleted from
    // the Gong terminals, runs the deleting download and answers the file it wrote (to be
    // imported too, as it may hold clock-ins made since); empty when nothing is to be done.
    // Throws QzError when the program fails.
    QString DeleteFromTerminals(QStringList &log);
    bool DeletePending() const { return m_deletePending; }

    // Choice of a program file: title, starting folder, file name; empty when cancelled (tests replace it).
    std::function<QString(const QString &title, const QString &dir, const QString &name)> PromptProgram;

private:
    QString promptProgram(const QString &title, const QString &dir, const QString &name);
    void setTrexPathMissing();
    void setTrexPath(const QString &path, bool store, bool warn);
    TfmZetAcqTmb *m_wizard;
    std::unique_ptr<TZetGongSettings> m_settings;
    bool m_deletePending = false;
};
