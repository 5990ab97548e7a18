/*
 * Walks the user through importing clock-ins in three steps: pick a terminal, obtain its file,
 * import it. The middle step is a file choice or one of two download pages, worked out again on
 * each navigator click from the check box and the clock model. The steps meet in laFileTmb: the
 * path shown in that label is the one acImportExecute imports. Log lines go in full to m_log and
 * in batches to the memo. While an import serves events, m_importing bars a second import and the
 * closing of the window, and a close request from the import waits in m_closeAsked until the work
 * is over.
 */
#include "acquisition/ZetfAcqTmb.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include <QSaveFile>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>
#include "acquisition/ZETmOrg.h"
#include "acquisition/ZetfAcqDownload.h"
#include "acquisition/ZetuAcqLog.h"
#include "acquisition/ZetuAcqTmb.h"
#include "core/zetUAppParams.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzEnum.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzPaths.h"
#include "suite/QzSql.h"

static QzRegisterClass regAcqTmb(QStringLiteral("TfmZetAcqTmb"), [](QWidget *p) -> QWidget * { return new TfmZetAcqTmb(p); });

namespace
{
// The button follows its action through the changed signal, which fires on later changes only: a
// state the action already had is not copied. That is why FormCreate turns acLog off after its
// button is made. The object name swaps the "ac" prefix for "bu", so acImport gives buImport.
QPushButton *actionButton(QAction *a, QWidget *parent)
{
    auto *b = new QPushButton(a->text(), parent);
    b->setObjectName(QStringLiteral("bu") + a->objectName().mid(2));
    QObject::connect(b, &QPushButton::clicked, a, &QAction::trigger);
    // The button is the context object, so the connection ends with it and the lambda cannot touch
    // a deleted button.
    QObject::connect(a, &QAction::changed, b, [a, b]() {
        b->setEnabled(a->isEnabled());
        b->setVisible(a->isVisible());
    });
    return b;
}

// "Text (*.x)|*.X|..." as a Qt filter list; both spellings of each pattern are offered.
QString qtFilter(const QString &pairs)
{
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList out;
    // Parts are taken in pairs; a last description without a pattern is dropped. "DAT files
    // (*.dat)|*.DAT|Tutti i file (*.*)|*.*" becomes "DAT files (*.dat *.DAT);;Tutti i file (*.*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts.at(i);
        const int p = int(desc.indexOf(QLatin1Char('(')));
        // The bracketed pattern is cut from the description because the list built below is put in
        // its place. A description that starts with the bracket is kept whole.
        if (p > 0)
            desc = desc.left(p).trimmed();
        QStringList pats;
        for (const QString &pat : parts.at(i + 1).split(QLatin1Char(';'))) {
            pats << pat.toLower();
            // A pattern without letters, such as *.*, has one spelling and is added once.
            if (pat.toUpper() != pat.toLower())
                pats << pat.toUpper();
        }
        pats.removeDuplicates();
        out << desc + QStringLiteral(" (") + pats.join(QLatin1Char(' ')) + QStringLiteral(")");
    }
    return out.join(QStringLiteral(";;"));
}
}

// The order matters. The actions come before the pages whose buttons wrap them, and the order of
// the AddPage calls gives the page numbers that the paths in FormCreate use: tsOrologi 0,
// tsFileTmb 1, tsAcq 2, tsAcqGong 3, tsAcqTrexom 4. The download object and the log are in place
// before the first page is shown, since PageChanged uses both.
TfmZetAcqTmb::TfmZetAcqTmb(QWidget *parent) : TfmQzWizard(parent)
{
    setObjectName(QStringLiteral("fmZetAcqTmb"));
    setWindowTitle(QStringLiteral("Acquisizione Timbrature"));
    SetHelpContext(100110);
    resize(720, 520);

    auto *hdr = new QGridLayout;
    hdr->addWidget(new QLabel(QStringLiteral("Terminale:"), this), 0, 0);
    laOrgCh = new QLabel(this);
    laOrgCh->setObjectName(QStringLiteral("laOrgCh"));
    hdr->addWidget(laOrgCh, 0, 1);
    hdr->addWidget(new QLabel(QStringLiteral("File Timbrature:"), this), 1, 0);
    laFileTmb = new QLabel(this);
    laFileTmb->setObjectName(QStringLiteral("laFileTmb"));
    hdr->addWidget(laFileTmb, 1, 1);
    hdr->setColumnStretch(1, 1);
    HeaderArea()->addLayout(hdr);

    acLoadFileTmb = new QAction(QStringLiteral("&Scegli il file di Timbrature"), this);
    acLoadFileTmb->setObjectName(QStringLiteral("acLoadFileTmb"));
    acImport = new QAction(QStringLiteral("&Importa"), this);
    acImport->setObjectName(QStringLiteral("acImport"));
    acLog = new QAction(QStringLiteral("&Log"), this);
    acLog->setObjectName(QStringLiteral("acLog"));
    connect(acLoadFileTmb, &QAction::triggered, this, &TfmZetAcqTmb::acLoadFileTmbExecute);
    connect(acImport, &QAction::triggered, this, &TfmZetAcqTmb::acImportExecute);
    connect(acLog, &QAction::triggered, this, &TfmZetAcqTmb::acLogExecute);

    tsOrologi = AddPage(QStringLiteral("tsOrologi"), QStringLiteral("Rilevatori"));
    {
        auto *l = new QVBoxLayout(tsOrologi);
        l->addWidget(new QLabel(QStringLiteral("Selezionare un terminale fra quelli elencati"), tsOrologi));
        cbOrg = new QComboBox(tsOrologi);
        cbOrg->setObjectName(QStringLiteral("cbOrg"));
        l->addWidget(cbOrg);
        auto *note = new QLabel(QStringLiteral(
            "Le timbrature dei rilevatori Gong possono essere scaricate da questo programma: selezionando "
            "l'opzione vengono scaricati in una sola volta tutti i rilevatori GongP4 collegati."), tsOrologi);
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color: blue;"));
        l->addWidget(note);
        chkScaricaGong = new QCheckBox(
            QStringLiteral("Scarica automaticamente timbrature da rilevatori Zucchetti o Trexom"), tsOrologi);
        chkScaricaGong->setObjectName(QStringLiteral("chkScaricaGong"));
        l->addWidget(chkScaricaGong);
        l->addStretch(1);
    }
    tsFileTmb = AddPage(QStringLiteral("tsFileTmb"), QStringLiteral("Timbrature"));
    {
        auto *l = new QVBoxLayout(tsFileTmb);
        l->addWidget(actionButton(acLoadFileTmb, tsFileTmb));
        l->addStretch(1);
    }
    tsAcq = AddPage(QStringLiteral("tsAcq"), QStringLiteral("Acquisizione"));
    {
        auto *l = new QVBoxLayout(tsAcq);
        l->addWidget(actionButton(acImport, tsAcq));
        chkCancTmb = new QCheckBox(QStringLiteral("Cancella il file delle timbrature dopo l'acquisizione"), tsAcq);
        chkCancTmb->setObjectName(QStringLiteral("chkCancTmb"));
        l->addWidget(chkCancTmb);
        meLogTmb = new QPlainTextEdit(tsAcq);
        meLogTmb->setObjectName(QStringLiteral("meLogTmb"));
        meLogTmb->setReadOnly(true);
        meLogTmb->setLineWrapMode(QPlainTextEdit::NoWrap);
        // The memo discards its oldest lines beyond this count; the full text for saving is in
        // m_log.
        meLogTmb->setMaximumBlockCount(MemoLines);
        l->addWidget(meLogTmb, 1);
    }
    tsAcqGong = AddPage(QStringLiteral("tsAcqGong"), QString());
    tsAcqTrexom = AddPage(QStringLiteral("tsAcqTrexom"), QString());

    BottomBar()->addWidget(actionButton(acLog, this));
    connect(cbOrg, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) { cbOrgChange(); });

    m_download = new TZetAcqDownloadPages(this);
    m_log = std::make_unique<TZetAcqLogFile>();
    FormCreate();
    GoToPage(0);
}

// Defined here, where the headers of TAppParams and TZetAcqLogFile are included: the unique_ptr
// members need the complete types to delete them.
TfmZetAcqTmb::~TfmZetAcqTmb() = default;

void TfmZetAcqTmb::FormCreate()
{
    // Each path lists page numbers in visiting order. The three differ in the middle step alone,
    // so "0;3;2" goes from the terminal choice through the Gong download to the import.
    AddPath(QStringLiteral("Default"), QStringLiteral("0;1;2"));
    AddPath(QStringLiteral("ScaricaGong"), QStringLiteral("0;3;2"));
    AddPath(QStringLiteral("ScaricaTrexom"), QStringLiteral("0;4;2"));
    SetActivePath(QStringLiteral("Default"));
    acLog->setEnabled(false);
    acLog->setVisible(false);

    const QSqlDatabase db = dmZETOrg ? dmZETOrg->Connection() : QSqlDatabase();
    try {
        // Filling the list and restoring the remembered terminal must not run cbOrgChange, which
        // would write the value straight back as a user's choice. The header label is therefore
        // set by hand at the end.
        const QSignalBlocker block(cbOrg);
        LoadEnumValues(cbOrg, db, QStringLiteral(
            "SELECT ITRMID, STRMDESC FROM TTRM_TERMINALI WHERE DDELETE IS NULL AND DEND IS NULL"));
        // Start with no terminal chosen, which keeps Next disabled, unless the stored parameter
        // names one; a stored 0 counts as none.
        cbOrg->setCurrentIndex(-1);
        m_params = std::make_unique<TAppParams>(ZetAppParam::ProgCode(), db);
        if (TAppParam *p = m_params->Find(ZetAppParam::IdTermAcqTmb())) {
            const int id = p->Value.toInt();
            if (id != 0)
                EnumSelectId(cbOrg, id);
        }
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
    laOrgCh->setText(cbOrg->currentIndex() >= 0 ? cbOrg->currentText() : QString());
}

// From here on cbOrgChange and OkClick find no parameters and skip them.
void TfmZetAcqTmb::FormClose()
{
    m_params.reset();
}

void TfmZetAcqTmb::closeEvent(QCloseEvent *e)
{
    // The import holds a transaction and the terminal file until it ends.
    if (m_importing) {
        e->ignore();
        return;
    }
    TfmQzWizard::closeEvent(e);
    if (e->isAccepted())
        FormClose();
}

int TfmZetAcqTmb::SelectedTerminal() const
{
    return EnumSelectedId(cbOrg, 0);
}

// The model is read from the database at each call. 0 stands for no terminal, no connection, no
// live row and a failed query alike; it leads to the all-files filter and to no download path.
int TfmZetAcqTmb::SelectedModel() const
{
    const int id = SelectedTerminal();
    if (id == 0 || !dmZETOrg)
        return 0;
    try {
        QzQuery q(dmZETOrg->Connection(), QStringLiteral(
            "SELECT IORGID FROM TTRM_TERMINALI WHERE ITRMID = :ITRMID AND DDELETE IS NULL AND DEND IS NULL"));
        q.bind(QStringLiteral("ITRMID"), id);
        return q.scalar(0).toInt();
    } catch (const QzError &) {
        return 0;
    }
}

QString TfmZetAcqTmb::FileFilterForModel(int modelId)
{
    switch (modelId) {
    case 1:
    case 2:
        return QStringLiteral("MC9 files (*.mc9)|*.MC9|Tutti i file (*.*)|*.*");
    case 3:
        return QStringLiteral("DAT files (*.dat)|*.DAT|Tutti i file (*.*)|*.*");
    case 6:
        return QStringLiteral("Text files (*.txt)|*.TXT|Tutti i file (*.*)|*.*");
    case 7:
    case 8:
    case 9:
        return QStringLiteral("DAT files (*.dat)|*.DAT|Text files (*.txt)|*.TXT|Tutti i file (*.*)|*.*");
    default:
        return QStringLiteral("Tutti i file (*.*)|*.*");
    }
}

// In a Qt format MM is the month and mm the minute, so their case must stay as it is. The name
// goes down to the minute: two logs saved within the same minute are offered the same name.
QString TfmZetAcqTmb::LogFileName(const QDateTime &when)
{
    return QStringLiteral("ZET") + when.toString(QStringLiteral("ddMMyyhhmm")) + QStringLiteral(".LOG");
}

// The base class decides first and this method can only narrow its answer: Next is switched off
// where a terminal or file is still lacking, and never on where the base had it off.
void TfmZetAcqTmb::CheckButtons()
{
    TfmQzWizard::CheckButtons();
    // cbOrg is null until the constructor has built the first page; a call before that keeps the
    // base result. laFileTmb is made earlier, so it exists once cbOrg does.
    if (!cbOrg)
        return;
    const QWidget *page = Page(CurrentPage());
    if (page == tsOrologi)
        buNext->setEnabled(buNext->isEnabled() && cbOrg->currentIndex() >= 0);
    else if (page == tsFileTmb || page == tsAcqGong || page == tsAcqTrexom)
        buNext->setEnabled(buNext->isEnabled() && !laFileTmb->text().trimmed().isEmpty());
}

// The choice is put in the parameter here, while SaveModified is called in OkClick.
void TfmZetAcqTmb::cbOrgChange()
{
    laOrgCh->setText(cbOrg->currentText());
    if (m_params)
        if (TAppParam *p = m_params->Find(ZetAppParam::IdTermAcqTmb()))
            p->SetValue(SelectedTerminal());
    CheckButtons();
}

// The path has to be active before the base class moves, as the move follows it. With the box
// ticked and model 8 chosen, the path is "0;4;2" and Next on page 0 opens the Trexom page. A
// ticked box with a model that has no download page still takes the default path.
void TfmZetAcqTmb::NavigatorClick(bool forward)
{
    m_downloadModel = -1;
    QString path = QStringLiteral("Default");
    if (chkScaricaGong->isChecked()) {
        m_downloadModel = SelectedModel();
        if (m_downloadModel == 3)
            path = QStringLiteral("ScaricaGong");
        else if (m_downloadModel == 7 || m_downloadModel == 8 || m_downloadModel == 9)
            path = QStringLiteral("ScaricaTrexom");
    }
    SetActivePath(path);
    if (path != QLatin1String("Default"))
        DownloadPathChosen(m_downloadModel);
    else
        laOrgCh->setText(cbOrg->currentText());
    TfmQzWizard::NavigatorClick(forward);
}

void TfmZetAcqTmb::DownloadPathChosen(int modelId)
{
    laOrgCh->setText(TZetAcqDownloadPages::PathCaption(modelId));
}

// Entering the import page empties the memo and m_log together, so a saved log covers that visit
// alone, and offers the Log button. Returning to the terminal page clears the file label, which
// holds Next back on the following page until a file is named again.
void TfmZetAcqTmb::PageChanged(int index)
{
    const QWidget *page = Page(index);
    if (page == tsAcq) {
        meLogTmb->clear();
        if (m_log)
            m_log->Clear();
        acLog->setEnabled(true);
        acLog->setVisible(true);
    } else if (page == tsOrologi) {
        laFileTmb->clear();
        acLog->setEnabled(false);
        acLog->setVisible(false);
    } else if (page == tsFileTmb) {
        acLog->setEnabled(false);
        acLog->setVisible(false);
    } else if (page == tsAcqGong) {
        acLog->setEnabled(false);
        acLog->setVisible(false);
        m_download->tsAcqGongShow();
    } else if (page == tsAcqTrexom) {
        acLog->setEnabled(false);
        acLog->setVisible(false);
        m_download->tsAcqTrexomShow();
    }
}

QString TfmZetAcqTmb::PromptOpenFile(const QString &filter, const QString &dir)
{
    return QFileDialog::getOpenFileName(this, QString(), dir, qtFilter(filter));
}

QString TfmZetAcqTmb::PromptSaveLog(const QString &dir, const QString &fileName)
{
    QFileDialog dlg(this);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix(QStringLiteral("log"));
    dlg.setNameFilter(qtFilter(QStringLiteral("Log files (*.log)|*.LOG")));
    dlg.setDirectory(dir);
    dlg.selectFile(QDir(dir).filePath(fileName));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().first();
}

// Cancelling the dialog puts the last chosen file back in the label, even after PageChanged had
// cleared it; with no earlier choice the label stays empty.
void TfmZetAcqTmb::acLoadFileTmbExecute()
{
    const QString chosen = PromptOpenFile(FileFilterForModel(SelectedModel()),
                                          QzPaths::Resolve(QStringLiteral("USR\\ZET\\TIMBRATURE\\")));
    if (!chosen.isEmpty())
        m_lastFile = chosen;
    laFileTmb->setText(m_lastFile);
    CheckButtons();
}

// Runs one import from start to end on the calling thread, with the window disabled and the wait
// cursor on. The callbacks set below feed the log, refresh the screen and note a close request
// while ImportFileTmb works. True means that no QzError was raised and that the result is marked
// Completed; acImportExecute relies on this before it lets terminals delete anything.
bool TfmZetAcqTmb::importFile(const QString &fileName)
{
    // the record loop lets events through: a second click must not start another import
    m_importing = true;
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TZetAcqTmbImport imp(dmZETOrg);
    imp.KeepLog = false;
    imp.DeleteFileAfterImport = chkCancTmb->isChecked();
    // Every line goes to the log file; the memo gets the latest ones a few times a second,
    // which keeps a large file's import from spending its time drawing the memo.
    QStringList pending;
    auto flush = [this, &pending]() {
        if (pending.isEmpty())
            return;
        meLogTmb->appendPlainText(pending.join(QLatin1Char('\n')));
        pending.clear();
        // the memo drops its first lines as it fills: keep the newest in view
        meLogTmb->moveCursor(QTextCursor::End);
        meLogTmb->ensureCursorVisible();
        // the long rule lines must not leave the start of every line scrolled out of view
        meLogTmb->horizontalScrollBar()->setValue(0);
    };
    imp.OnLog = [this, &pending](const QString &line) {
        m_log->Append(line);
        pending.append(line);
        // Trimming waits until twice the memo's capacity, so the front of the list is not erased
        // at each line: the 4001st pending line cuts the list to its newest 2000. Nothing is lost
        // to the log, which got the line above.
        if (pending.size() > 2 * MemoLines)
            pending.erase(pending.begin(), pending.end() - MemoLines);
    };
    QElapsedTimer shown;
    shown.start();
    // At most about ten times a second the waiting lines are shown and events are served, so the
    // window repaints. A close event that arrives here is refused by closeEvent through
    // m_importing.
    imp.OnLine = [&]() {
        if (shown.elapsed() < 100)
            return;
        flush();
        QApplication::processEvents();
        shown.restart();
    };
    // The waiting lines are shown first, so that the memo has caught up with the message. The wait
    // cursor is lifted while the dialog is open and set again for the rest of the import.
    imp.OnMessage = [&flush](const QString &text, int kind) {
        flush();
        QApplication::restoreOverrideCursor();
        QzMessageDlg(text, kind == 0 ? mtInformation : mtError, mbOK);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    };
    bool closeAsked = false;
    // Only noted: closing now would pull the window from under the running import. acImportExecute
    // acts on it at the end.
    imp.OnCloseRequest = [&closeAsked]() { closeAsked = true; };
    QString failure;
    TZetAcqResult result;
    try {
        result = imp.ImportFileTmb(SelectedTerminal(), fileName);
    } catch (const QzError &e) {
        failure = e.message();
    }
    // Lines that came after the last timed refresh are still pending and must reach the memo
    // before the failure text.
    flush();
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    m_importing = false;
    if (!failure.isEmpty()) {
        m_log->Append(failure);
        meLogTmb->appendPlainText(failure);
        QzMessageDlg(QStringLiteral("Acquisizione interrotta: %1").arg(failure), mtError, mbOK);
    }
    // Set but never cleared here, so the request survives until acImportExecute has finished with
    // both files.
    if (closeAsked)
        m_closeAsked = true;
    return failure.isEmpty() && result.Completed;
}

// Imports the file in the label, then, for Gong terminals with a pending deletion, has them
// cleared and imports the file of that second run. A failed or incomplete import, or a request to
// close, skips the deletion, so the clock-ins remain on the terminals.
void TfmZetAcqTmb::acImportExecute()
{
    if (!dmZETOrg || m_importing)
        return;
    m_closeAsked = false;
    const bool stored = importFile(laFileTmb->text());
    // the Gong terminals give up their clock-ins only once they are stored here; the
    // deleting run's file may hold clock-ins made since, so it is imported as well
    if (stored && !m_closeAsked && m_downloadModel == 3 && m_download->DeletePending()) {
        QStringList lines;
        QString file, failure;
        try {
            file = m_download->DeleteFromTerminals(lines);
        } catch (const QzError &e) {
            failure = e.message();
        }
        // The lines gathered before a failure are logged too, ahead of the error text, so the log
        // shows how far the program got.
        for (const QString &l : lines) {
            m_log->Append(l);
            meLogTmb->appendPlainText(l);
        }
        if (!failure.isEmpty()) {
            const QString text = QStringLiteral("Le timbrature non sono state cancellate dai terminali: %1").arg(failure);
            m_log->Append(text);
            meLogTmb->appendPlainText(text);
            QzMessageDlg(text, mtError, mbOK);
        } else if (!file.isEmpty()) {
            importFile(file);
        }
    }
    // Last on purpose: the window is dismissed after both imports and their logging are done.
    if (m_closeAsked)
        reject();
}

bool TfmZetAcqTmb::SaveLog(const QString &fileName)
{
    QString err;
    return m_log->SaveAs(fileName, err);
}

void TfmZetAcqTmb::acLogExecute()
{
    // the dialog opens in the log folder, made when missing, not where the last file was read
    const QString dir = QzPaths::Resolve(QStringLiteral("VAR\\LOG\\ZET\\"));
    QzPaths::EnsureDir(dir);
    // The log is written only when a name was chosen and there are lines to save.
    const QString name = PromptSaveLog(dir, LogFileName(QDateTime::currentDateTime()));
    if (name.isEmpty() || m_log->IsEmpty())
        return;
    if (!SaveLog(name))
        QzMessageDlg(QStringLiteral("Impossibile salvare il file \"%1\"").arg(name), mtError, mbOK);
}

// A failure to store the remembered terminal is reported but does not keep the wizard open; the
// import does not depend on it.
void TfmZetAcqTmb::OkClick()
{
    try {
        if (m_params)
            m_params->SaveModified();
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
    TfmQzWizard::OkClick();
}
