/*
 * Fills two pages of the clock-in wizard that fetch data from terminals through outside programs,
 * one for Gong and one for Trexom. The program paths and some of the tick boxes are kept in
 * TZetGongSettings. A download passes path and options to ZetAcqDownload, shows the log and any
 * message, and puts the resulting file name into the wizard's laFileTmb. On the Gong page deleting
 * is a separate step: buScaricaClick only arms m_deletePending, and DeleteFromTerminals later runs
 * the program again with the delete option.
 */
#include "acquisition/ZetfAcqDownload.h"
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include "acquisition/ZETmOrg.h"
#include "acquisition/ZetfAcqTmb.h"
#include "acquisition/ZetuAcqDownload.h"
#include "suite/QzError.h"
#include "suite/QzIniFile.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzPaths.h"

namespace
{
const char *kSelectTrex = "SELEZIONARE IL PERCORSO DEL SOFTWARE TREXLINK.EXE";
const char *kTrexWarning = "Assicurarsi che tutti i terminali Trexom siano collegati alle linee.";

QPlainTextEdit *logMemo(const char *name, QWidget *parent)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
}

// The wait cursor while an outside program runs; the window is not repainted meanwhile.
struct WaitCursor
{
    // Tied to a scope so that the cursor is restored on an exception too. In the click handlers
    // that scope ends before any message box opens.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
}

// The wizard is the QObject parent and so deletes this object. The settings are created first
// because the tick boxes and the Gong path are filled from them below.
TZetAcqDownloadPages::TZetAcqDownloadPages(TfmZetAcqTmb *wizard)
    : QObject(wizard), m_wizard(wizard), m_settings(std::make_unique<TZetGongSettings>())
{
    setObjectName(QStringLiteral("AcqDownloadPages"));
    {
        QWidget *p = wizard->tsAcqGong;
        auto *l = new QVBoxLayout(p);
        l->addWidget(new QLabel(QStringLiteral("Inserire il percorso del file Wcmdg32.exe :"), p));
        auto *row = new QHBoxLayout;
        edPath = new QLineEdit(p);
        edPath->setObjectName(QStringLiteral("edPath"));
        edPath->setReadOnly(true);
        buSelExe = new QPushButton(QStringLiteral("..."), p);
        buSelExe->setObjectName(QStringLiteral("buSelExe"));
        buSelExe->setToolTip(QStringLiteral("Seleziona File"));
        row->addWidget(edPath, 1);
        row->addWidget(buSelExe);
        l->addLayout(row);
        buScarica = new QPushButton(QStringLiteral("Scarica Timbrature"), p);
        buScarica->setObjectName(QStringLiteral("buScarica"));
        l->addWidget(buScarica, 0, Qt::AlignLeft);
        chkDelTmb = new QCheckBox(QStringLiteral("Dopo l'acquisizione cancella le timbrature dal/i terminale/i"), p);
        chkDelTmb->setObjectName(QStringLiteral("chkDelTmb"));
        chkSendTime = new QCheckBox(QStringLiteral("Aggiorna l'ora del/i terminale/i con quella di questo computer."), p);
        chkSendTime->setObjectName(QStringLiteral("chkSendTime"));
        l->addWidget(chkDelTmb);
        l->addWidget(chkSendTime);
        l->addWidget(new QLabel(QStringLiteral("Risultato operazione:"), p));
        MeLog = logMemo("MeLog", p);
        l->addWidget(MeLog, 1);
    }
    {
        QWidget *p = wizard->tsAcqTrexom;
        auto *l = new QVBoxLayout(p);
        l->addWidget(new QLabel(QStringLiteral("Percorso del programma TrexLink.exe :"), p));
        auto *row = new QHBoxLayout;
        edPathTrexLink = new QLineEdit(p);
        edPathTrexLink->setObjectName(QStringLiteral("edPathTrexLink"));
        edPathTrexLink->setReadOnly(true);
        buSelTrexom = new QPushButton(QStringLiteral("..."), p);
        buSelTrexom->setObjectName(QStringLiteral("buSelTrexom"));
        buSelTrexom->setToolTip(QStringLiteral("Seleziona File"));
        row->addWidget(edPathTrexLink, 1);
        row->addWidget(buSelTrexom);
        l->addLayout(row);
        buScaricaTrex = new QPushButton(QStringLiteral("Scarica Timbrature"), p);
        buScaricaTrex->setObjectName(QStringLiteral("buScaricaTrex"));
        l->addWidget(buScaricaTrex, 0, Qt::AlignLeft);
        ckSincroOra = new QCheckBox(QStringLiteral("Imposta data e ora di questo computer sugli orologi di timbratura.."), p);
        ckSincroOra->setObjectName(QStringLiteral("ckSincroOra"));
        ckSendAna = new QCheckBox(QStringLiteral("Spedisci nomi dei dipendenti agli orologi di timbratura."), p);
        ckSendAna->setObjectName(QStringLiteral("ckSendAna"));
        // Stays hidden until tsAcqTrexomShow finds an ECHO model in the plant file.
        ckSendAna->setVisible(false);
        l->addWidget(ckSincroOra);
        l->addWidget(ckSendAna);
        l->addWidget(new QLabel(QStringLiteral("Risultato operazione:"), p));
        meLogTrexom = logMemo("meLogTrexom", p);
        l->addWidget(meLogTrexom, 1);
    }
    // The handlers listen to clicked, which setChecked does not emit, so filling the boxes writes
    // nothing back to the settings.
    wizard->chkScaricaGong->setChecked(m_settings->Scarica());
    chkDelTmb->setChecked(m_settings->DeleteAfter());
    ckSendAna->setChecked(m_settings->IsEcho());
    edPath->setText(QDir::toNativeSeparators(m_settings->GongPath()));
    // Starts off each time and has no handler that stores it, unlike chkDelTmb; ckSincroOra is not
    // stored either.
    chkSendTime->setChecked(false);

    connect(wizard->chkScaricaGong, &QCheckBox::clicked, this, &TZetAcqDownloadPages::chkScaricaGongClick);
    connect(chkDelTmb, &QCheckBox::clicked, this, &TZetAcqDownloadPages::chkDelTmbClick);
    connect(ckSendAna, &QCheckBox::clicked, this, &TZetAcqDownloadPages::ckSendAnaClick);
    connect(buSelExe, &QPushButton::clicked, this, &TZetAcqDownloadPages::buSelExeClick);
    connect(buScarica, &QPushButton::clicked, this, &TZetAcqDownloadPages::buScaricaClick);
    connect(buSelTrexom, &QPushButton::clicked, this, &TZetAcqDownloadPages::buSelTrexomClick);
    connect(buScaricaTrex, &QPushButton::clicked, this, &TZetAcqDownloadPages::buScaricaTrexClick);
}

// Defined in the source file, where TZetGongSettings is a complete type, because a unique_ptr must
// see the full type to delete it.
TZetAcqDownloadPages::~TZetAcqDownloadPages() = default;

// Models 7 and 8 share a caption here, but sending the names is limited to 7 and 9 in
// tsAcqTrexomShow and buScaricaTrexClick. An id not listed gives an empty caption.
QString TZetAcqDownloadPages::PathCaption(int modelId)
{
    if (modelId == 3)
        return QStringLiteral("Scarico di tutti i rilevatori Gong collegati");
    if (modelId == 7 || modelId == 8)
        return QStringLiteral("Scarico di tutti i rilevatori Trexom collegati");
    if (modelId == 9)
        return QStringLiteral("REAL-TIME:Scarico forzato manualmente dei rilevatori Trexom di rete");
    return QString();
}

void TZetAcqDownloadPages::chkScaricaGongClick()
{
    m_settings->SetScarica(m_wizard->chkScaricaGong->isChecked());
}

void TZetAcqDownloadPages::chkDelTmbClick()
{
    m_settings->SetDeleteAfter(chkDelTmb->isChecked());
}

void TZetAcqDownloadPages::ckSendAnaClick()
{
    m_settings->SetIsEcho(ckSendAna->isChecked());
}

QString TZetAcqDownloadPages::promptProgram(const QString &title, const QString &dir, const QString &name)
{
    // A PromptProgram callback, when set, replaces the dialog. The callers take an empty result as
    // a cancel. For Wcmdg32.exe the dialog's filter lists Wcmdg32.exe, wcmdg32.exe and
    // WCMDG32.EXE.
    if (PromptProgram)
        return PromptProgram(title, dir, name);
    // the name is matched as typed on Windows: both spellings are offered
    return QFileDialog::getOpenFileName(m_wizard, title, dir,
                                        QStringLiteral("File %1 (%1 %2 %3)").arg(name, name.toLower(), name.toUpper()));
}

void TZetAcqDownloadPages::buSelExeClick()
{
    const QString file = promptProgram(QStringLiteral("Selezionare il file Wcmdg32.exe"),
                                       QFileInfo(ZetAcqDownload::LocalPath(edPath->text())).absolutePath(),
                                       QStringLiteral("Wcmdg32.exe"));
    if (file.isEmpty())
        return;
    // Native separators are for display only; the setting gets the path as the prompt returned it.
    edPath->setText(QDir::toNativeSeparators(file));
    m_settings->SetGongPath(file);
}

void TZetAcqDownloadPages::tsAcqGongShow()
{
    // A deletion armed by an earlier download is dropped here, so only a fresh download can arm
    // one.
    m_deletePending = false;
    QzMessageDlg(QStringLiteral("Assicurarsi che tutti i terminali Gong Zucchetti siano collegati."), mtWarning, mbOK);
}

void TZetAcqDownloadPages::buScaricaClick()
{
    // Cleared before anything can fail: an error below returns with no deletion left pending from
    // an earlier run.
    m_deletePending = false;
    // the clock-ins leave the terminals only once the import has stored them
    const QString options = ZetAcqDownload::GongOptions(false, chkSendTime->isChecked());
    TZetDownloadResult r;
    try {
        WaitCursor wait;
        r = ZetAcqDownload::GongDownload(ZetAcqDownload::LocalPath(edPath->text()), options);
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
        return;
    }
    // If the program did not run and gave no log, the previous log stays in the memo.
    if (r.ran || !r.log.isEmpty())
        MeLog->setPlainText(r.log.join(QLatin1Char('\n')));
    if (!r.message.isEmpty())
        QzMessageDlg(r.message, r.ran ? mtError : mtWarning, mbOK);
    m_wizard->laFileTmb->setText(r.fileName);
    // All three conditions are needed: with the box ticked and the program run, but an empty file
    // name, there is no file to import, so the flag stays false.
    m_deletePending = chkDelTmb->isChecked() && r.ran && !r.fileName.isEmpty();
    m_wizard->CheckButtons();
}

QString TZetAcqDownloadPages::DeleteFromTerminals(QStringList &log)
{
    if (!m_deletePending)
        return QString();
    // Cleared before the run, so one download leads to at most one delete run, even if this one
    // throws; a second call returns an empty string.
    m_deletePending = false;
    TZetDownloadResult r;
    {
        WaitCursor wait;
        r = ZetAcqDownload::GongDownload(ZetAcqDownload::LocalPath(edPath->text()),
                                         ZetAcqDownload::GongOptions(true, chkSendTime->isChecked()));
    }
    // The log is handed over before the throw, so the caller has the program's lines even on
    // failure.
    log << r.log;
    if (!r.message.isEmpty())
        throw QzError(r.message);
    return r.fileName;
}

void TZetAcqDownloadPages::setTrexPathMissing()
{
    edPathTrexLink->setText(QString::fromLatin1(kSelectTrex));
    edPathTrexLink->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    buScaricaTrex->setEnabled(false);
}

// Undoes setTrexPathMissing: the red style goes and the button works again. With store the path is
// also saved, which is needless when it was just read from the settings. Whether the file exists
// is not checked here.
void TZetAcqDownloadPages::setTrexPath(const QString &path, bool store, bool warn)
{
    edPathTrexLink->setText(QDir::toNativeSeparators(path));
    edPathTrexLink->setStyleSheet(QString());
    if (store)
        m_settings->SetTrexLinkPath(path);
    buScaricaTrex->setEnabled(true);
    if (warn)
        QzMessageDlg(QString::fromLatin1(kTrexWarning), mtWarning, mbOK);
}

void TZetAcqDownloadPages::tsAcqTrexomShow()
{
    // Order of search: the stored path, then the install values, then two fixed folders. "Nothing"
    // in the settings stands for no stored path. A stored path wins over the install values, even
    // if those have changed since.
    const QString stored = m_settings->TrexLinkPath();
    QString directory, location;
    const bool trexKey = m_settings->InstallValue(QStringLiteral("TrexomDirectory"), directory);
    const bool uninstallKey = m_settings->InstallValue(QStringLiteral("TrexLinkInstallLocation"), location);
    if (stored != QLatin1String("Nothing")) {
        setTrexPath(stored, false, true);
    } else if (!trexKey && !uninstallKey) {
        setTrexPathMissing();
    } else {
        // TrexomDirectory wins when both values are found. A value that is found but blank gives
        // an empty folder, which leads to the fixed folders below.
        const QString folder = (trexKey ? directory : location).trimmed();
        if (folder.isEmpty()) {
            const QString first = QzPaths::ResolveUnder(m_settings->Folder(QStringLiteral("Programmi")),
                                                        QStringLiteral("Trexlink\\Trexlink.exe"));
            const QString second = QzPaths::ResolveUnder(m_settings->Folder(QStringLiteral("Trexom_Software")),
                                                         QStringLiteral("TrexLink\\Trexlink.exe"));
            if (QFileInfo::exists(first)) {
                setTrexPath(first, true, true);
            } else if (QFileInfo::exists(second)) {
                setTrexPath(second, false, false);
            } else {
                setTrexPathMissing();
                QzMessageDlg(QStringLiteral("SELEZIONARE IL PERCORSO DEL SOFTWARE DI COMUNICAZIONE TREXOM(TREXLINK.EXE)"),
                             mtInformation, mbOK);
            }
        } else {
            // ResolveUnder gets its base with a closing slash, as for the plant file below: a
            // folder ending in /Trexom becomes /Trexom/, and one that already has the slash is
            // left alone.
            QString dir = ZetAcqDownload::LocalPath(folder);
            if (!dir.endsWith(QLatin1Char('/')))
                dir += QLatin1Char('/');
            setTrexPath(QzPaths::ResolveUnder(dir, QStringLiteral("Trexlink.exe")), true, true);
        }
    }
    // Hidden first on each visit, since the model or the path may have changed since the box was
    // last shown.
    ckSendAna->setVisible(false);
    const int model = m_wizard->DownloadModel();
    const QString path = ZetAcqDownload::LocalPath(edPathTrexLink->text());
    if ((model == 7 || model == 9) && path.toUpper().contains(QLatin1String("TREXLINK.EXE"))) {
        // Plant.dat is looked up below the program's own folder. The default NOTHING does not
        // contain ECHO, so a missing key keeps the box hidden; a model such as "Echo 2" matches
        // because the text is upper-cased first.
        const TQzIniFile plant(QzPaths::ResolveUnder(QFileInfo(path).absolutePath() + QLatin1Char('/'),
                                                     QStringLiteral("Data\\Plant\\Plant.dat")));
        if (plant.ReadString(QStringLiteral("Node001"), QStringLiteral("Model"), QStringLiteral("NOTHING"))
                .toUpper()
                .contains(QLatin1String("ECHO")))
            ckSendAna->setVisible(true);
    }
    m_wizard->CheckButtons();
}

void TZetAcqDownloadPages::buSelTrexomClick()
{
    const QString file = promptProgram(QStringLiteral("Selezionare il percorso del file TrexLink.exe"),
                                       QzPaths::ResolveUnder(m_settings->Folder(QStringLiteral("Programmi")),
                                                             QStringLiteral("Trexlink\\")),
                                       QStringLiteral("Trexlink.exe"));
    if (file.isEmpty())
        return;
    // A manual choice is stored, so the next visit takes it ahead of the install values.
    setTrexPath(file, true, true);
}

void TZetAcqDownloadPages::buScaricaTrexClick()
{
    buScaricaTrex->setEnabled(false);
    const int model = m_wizard->DownloadModel();
    TZetDownloadResult r;
    try {
        QStringList names;
        // isHidden tells whether the box itself was hidden, whatever the state of the page around
        // it, unlike isVisible. The test is needed because a hidden box can still be ticked from
        // the settings. If any condition fails, names stays empty.
        if ((model == 7 || model == 9) && !ckSendAna->isHidden() && ckSendAna->isChecked() && dmZETOrg)
            names = dmZETOrg->TrexomNameLines(QDate::currentDate());
        WaitCursor wait;
        r = ZetAcqDownload::TrexDownload(ZetAcqDownload::LocalPath(edPathTrexLink->text()),
                                         ZetAcqDownload::TrexOptions(ckSincroOra->isChecked()), names, *m_settings);
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
        return;
    }
    if (r.ran || !r.log.isEmpty())
        meLogTrexom->setPlainText(r.log.join(QLatin1Char('\n')));
    if (!r.message.isEmpty())
        QzMessageDlg(r.message, r.ran ? mtError : mtWarning, mbOK);
    // An empty name is written too, so a run that gave no file does not leave an earlier one in
    // the label.
    m_wizard->laFileTmb->setText(r.fileName);
    m_wizard->CheckButtons();
}
