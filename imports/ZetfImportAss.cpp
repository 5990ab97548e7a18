/*
 * Runs the absence import as a two-page wizard: the staff is chosen first, then a period and
 * options, and the run writes its progress into an on-screen log. The rules of the import sit in a
 * TZetImportAssRun object, which this form fills from its controls and calls once for each row of
 * the stored type mapping. The data module's SourceKind decides which source is opened, how the
 * mapping keys are read and whether holidays can be imported. While a run is on, m_running
 * disables the navigation and refuses closing, because events are processed between mapping rows.
 * The log can be saved from the second page.
 */
#include "imports/ZetfImportAss.h"
#include "core/ZETmConn.h"
#include "core/ZETuUtil.h"
#include "core/ZetrDblSelectPer.h"
#include "imports/ZetmImpOtherSource.h"
#include "imports/ZetuImpLog.h"
#include "suite/QzAdoQuery.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzClientDataSet.h"
#include "suite/QzDBDateEdit.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzPaths.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

// Hands the class registry a factory under this name at program start, so the wizard can be
// created from the text alone.
static QzRegisterClass regImportAss(QStringLiteral("TfmZetImportAss"),
                                    [](QWidget *p) -> QWidget * { return new TfmZetImportAss(p); });

namespace {

// Without the data module the kind is empty, which counts as a source other than "pv" in the tests
// below.
QString kind() { return dmZetImpOtherSource ? dmZetImpOtherSource->SourceKind : QString(); }

// Prefers the suite's main connection and falls back to the global one when the connection module
// does not exist.
QSqlDatabase mainDb() { return dmZETConn ? dmZETConn->xqoMain() : qqoQzGlobConn(); }

// Shared ending of the three messages in ValidateImportPeriod.
const char *kCheckDates = "\n\nControllare le date di Inizio/Fine lavoro.";

// Restores the cursor however the run ends; a question lifts it while it is asked.
class RunCursor
{
public:
    RunCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~RunCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TfmZetImportAss::TfmZetImportAss(QWidget *parent) : TfmQzWizard(parent)
{
    setObjectName(QStringLiteral("fmZetImportAss"));
    setWindowTitle(QStringLiteral("Importazione Assenze"));
    // wide enough for the log's 130-character lines
    resize(1120, 660);

    tsAna = AddPage(QStringLiteral("tsAna"), QStringLiteral("Anagrafica"));
    {
        auto *l = new QVBoxLayout(tsAna);
        l->setContentsMargins(0, 0, 0, 0);
        frZetDblSelectPer1 = new TfrZetDblSelectPer(tsAna);
        frZetDblSelectPer1->setObjectName(QStringLiteral("frZetDblSelectPer1"));
        l->addWidget(frZetDblSelectPer1);
        // Picking or removing people has to re-evaluate the Next button, which depends on the
        // right-hand list.
        connect(frZetDblSelectPer1, &TfrQzDoubleListView::lvRightChange, this,
                &TfmZetImportAss::frZetDblSelectPer1lvRightChange);
    }

    tsImport = AddPage(QStringLiteral("tsImport"), QStringLiteral("Importazione"));
    {
        auto *l = new QVBoxLayout(tsImport);
        auto *dates = new QHBoxLayout;
        // Builds a label and its date field side by side in the same row. The object name is
        // passed separately because the captions are only "da" and "a".
        auto dateEdit = [this, dates](const char *name, const QString &label) {
            auto *lb = new QLabel(label, tsImport);
            auto *ed = new TQzDBDateEdit(tsImport);
            ed->setObjectName(QString::fromLatin1(name));
            // not bound to a dataset: always typed into
            ed->setEnabled(true);
            ed->setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
            ed->setMaximumWidth(110);
            lb->setBuddy(ed);
            dates->addWidget(lb);
            dates->addWidget(ed);
            dates->addSpacing(16);
            return ed;
        };
        edDayFrom = dateEdit("edDayFrom", QStringLiteral("da"));
        edDayTo = dateEdit("edDayTo", QStringLiteral("a"));
        dates->addStretch(1);
        l->addLayout(dates);

        auto *options = new QGridLayout;
        auto check = [this](const char *name, const QString &caption) {
            auto *c = new QCheckBox(caption, tsImport);
            c->setObjectName(QString::fromLatin1(name));
            return c;
        };
        ckNoImp = check("ckNoImp", QStringLiteral("Non inserire il giustificativo se è già presente"));
        ckFerie = check("ckFerie", QStringLiteral("importa le ferie"));
        ckDomenica = check("ckDomenica", QStringLiteral("Comprendi le domeniche e i festivi"));
        chkComprNoTurno = check("chkComprNoTurno", QStringLiteral("Comprendi i giorni privi di turno lavorativo"));
        options->addWidget(ckNoImp, 0, 0);
        options->addWidget(ckFerie, 0, 1);
        options->addWidget(ckDomenica, 1, 0);
        options->addWidget(chkComprNoTurno, 1, 1);

        acImport = new QAction(QStringLiteral("Importa"), this);
        acImport->setObjectName(QStringLiteral("acImport"));
        acImport->setToolTip(QStringLiteral("Importa"));
        connect(acImport, &QAction::triggered, this, &TfmZetImportAss::acImportExecute);
        buImport = new QPushButton(acImport->text(), tsImport);
        buImport->setObjectName(QStringLiteral("buImport"));
        buImport->setToolTip(acImport->toolTip());
        QFont bf = buImport->font();
        bf.setBold(true);
        bf.setPointSizeF(bf.pointSizeF() * 1.3);
        buImport->setFont(bf);
        buImport->setMinimumHeight(36);
        // The button only triggers the action, so disabling acImport is enough to block both ways
        // of starting a run.
        connect(buImport, &QPushButton::clicked, acImport, &QAction::trigger);
        // A QPushButton does not follow an action by itself, so the enabled state is copied over
        // on each change of the action.
        connect(acImport, &QAction::changed, buImport, [this]() { buImport->setEnabled(acImport->isEnabled()); });
        options->addWidget(buImport, 0, 2, 2, 1);
        options->setColumnStretch(1, 1);
        l->addLayout(options);

        Label3 = new QLabel(QStringLiteral("ATTENZIONE: VERRANNO IMPORTATI I DATI DEL PERSONALE AVENTE UN ORARIO DI SERVIZIO "
                                           "VALIDO NEL PERIODO SELEZIONATO."), tsImport);
        Label3->setObjectName(QStringLiteral("Label3"));
        Label3->setAlignment(Qt::AlignCenter);
        Label3->setWordWrap(true);
        Label3->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        l->addWidget(Label3);

        meImport = new QPlainTextEdit(tsImport);
        meImport->setObjectName(QStringLiteral("meImport"));
        meImport->setReadOnly(true);
        meImport->setLineWrapMode(QPlainTextEdit::NoWrap);
        meImport->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        meImport->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // $A0EBF5 in blue-green-red order
        meImport->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: #F5EBA0; }"));
        QFont mono(QStringLiteral("Monospace"));
        mono.setStyleHint(QFont::TypeWriter);
        meImport->setFont(mono);
        l->addWidget(meImport, 1);
    }

    buLog = new QPushButton(QStringLiteral("Log"), this);
    buLog->setObjectName(QStringLiteral("buLog"));
    buLog->setToolTip(QStringLiteral("Log"));
    BottomBar()->addWidget(buLog);
    connect(buLog, &QPushButton::clicked, this, &TfmZetImportAss::buLogClick);
    // Connected after both pages were added, so building the tabs does not fire it. FormCreate
    // calls pcMainChange itself for the first state.
    connect(pcMain, &QTabWidget::currentChanged, this, [this](int) { pcMainChange(); });

    FormCreate();
}

TfmZetImportAss::~TfmZetImportAss() = default;

void TfmZetImportAss::FormCreate()
{
    GoToPage(PageIndex(QStringLiteral("tsAna")));
    // Holidays can be imported from "pv" only, so the option is hidden for other sources. The run
    // tests the kind again and does not rely on the hidden box.
    ckFerie->setVisible(kind() == QLatin1String("pv"));
    ckNoImp->setVisible(true);
    ckDomenica->setVisible(true);
    chkComprNoTurno->setVisible(true);
    pcMainChange();
}

// Lets the base class decide first and then only takes buttons away. Called on page changes, on
// changes of the staff list and on both sides of a run.
void TfmZetImportAss::CheckButtons()
{
    TfmQzWizard::CheckButtons();
    // The base class may ask for the button state before the constructor has created the staff
    // frame.
    if (!frZetDblSelectPer1)
        return;
    const QWidget *page = Page(CurrentPage());
    // Next needs a current item in the right-hand list as well as the base class's consent.
    if (page == tsAna)
        buNext->setEnabled(buNext->isEnabled() && TfrQzDoubleListView::ItemIndex(frZetDblSelectPer1->lvRight) != -1);
    else if (page == tsImport)
        buNext->setEnabled(false);
    // Comes last so that it overrides whatever was decided above: nothing may leave the page
    // during a run.
    if (m_running)
        for (QPushButton *b : {buPrior, buNext, buOk, buCancel})
            b->setEnabled(false);
}

void TfmZetImportAss::frZetDblSelectPer1lvRightChange() { CheckButtons(); }

void TfmZetImportAss::pcMainChange()
{
    // The log belongs to the import page, so its button is off elsewhere. The null test covers
    // calls made before the constructor reaches the button.
    if (buLog)
        buLog->setEnabled(Page(CurrentPage()) == tsImport);
}

void TfmZetImportAss::PageChanged(int index)
{
    pcMainChange();
    if (Page(index) == tsImport)
        buImport->setFocus();
}

// Pairs the person id kept as item data with the caption in column 0, in list order. Both the log
// header and the run use this list.
QList<TZetImportAssPerson> TfmZetImportAss::chosenStaff() const
{
    QList<TZetImportAssPerson> staff;
    QTreeWidget *list = frZetDblSelectPer1->lvRight;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *it = list->topLevelItem(i);
        staff << TZetImportAssPerson{TfrQzDoubleListView::ItemData(it).toInt(), it->text(0)};
    }
    return staff;
}

void TfmZetImportAss::WriteImportHeader()
{
    // Each run starts with an empty log, so an earlier one that was not saved is lost here.
    meImport->clear();
    const QString sep = TZetImportAssRun::Separator();
    QStringList lines;
    lines << sep;
    // The heading mentions holidays under the same two conditions that later start ImportHolidays.
    if (ckFerie->isChecked() && kind() == QLatin1String("pv"))
        lines << QStringLiteral("Importazione delle assenze e delle ferie dal Personale");
    else
        lines << QStringLiteral("Importazione dei servizi/assenze dal Personale");
    lines << QStringLiteral("per il periodo da ") + edDayFrom->text() + QStringLiteral(" a ") + edDayTo->text();
    lines << QStringLiteral("per i seguenti soggetti anagrafici:");
    for (const TZetImportAssPerson &p : chosenStaff())
        lines << p.caption;
    lines << sep;
    for (const QString &l : lines)
        meImport->appendPlainText(l);
}

// Checks the period and shows a message for each rule broken, so two boxes can follow each other.
// It changes nothing and returns false if any rule failed.
bool TfmZetImportAss::ValidateImportPeriod()
{
    bool ok = true;
    const QDate from = edDayFrom->Date(), to = edDayTo->Date();
    if (!from.isValid() || !to.isValid()) {
        QzMessageDlg(QStringLiteral("Date non valide: una delle due date è vuota.") + QLatin1String(kCheckDates), mtError, mbOK);
        ok = false;
    } else if (from > to) {
        QzMessageDlg(QStringLiteral("Data finale deve essere maggiore o uguale a quella iniziale.") + QLatin1String(kCheckDates),
                     mtError, mbOK);
        ok = false;
    }
    // an empty date counts as day 0, so an empty first day with a last day fails this too
    const qint64 dayFrom = from.isValid() ? from.toJulianDay() : QDate(1899, 12, 30).toJulianDay();
    const qint64 dayTo = to.isValid() ? to.toJulianDay() : QDate(1899, 12, 30).toJulianDay();
    // The limit is a difference, not a count of days: from 1 January to 6 January of the next year
    // is 370 after a year of 365 days and passes, 7 January is refused. The "pv" source has no
    // limit.
    if (kind() != QLatin1String("pv") && dayTo - dayFrom > 370) {
        QzMessageDlg(QStringLiteral("L'importazione dati può essere eseguita al massimo per 1 anno completo.")
                         + QLatin1String(kCheckDates),
                     mtError, mbOK);
        ok = false;
    }
    return ok;
}

bool TfmZetImportAss::ImportAbsencesOfStaff(int TsaId, int SourceTypeId, const QString &SissiTypeCode)
{
    // False when no run object exists yet. Otherwise the result is the run's own.
    return m_run && m_run->ImportAbsencesOfStaff(TsaId, SourceTypeId, SissiTypeCode);
}

bool TfmZetImportAss::ImportHolidays() { return m_run && m_run->ImportHolidays(); }

// Prepares the run object and carries out the absence part. A missing mapping is logged and
// returns normally; a source, file or field problem throws QzError. mappingLoaded turns true only
// once the mapping was read and has both key fields, and the caller picks its closing line by it.
void TfmZetImportAss::runImport(bool &mappingLoaded)
{
    const QString k = kind();
    const bool pv = k == QLatin1String("pv");
    const QString sep = TZetImportAssRun::Separator();

    // Replaces the object of the previous run, so counters and settings start afresh. The options
    // are copied now, and later changes to the boxes do not reach this run.
    m_run = std::make_unique<TZetImportAssRun>(mainDb(), dmZetImpOtherSource);
    m_run->SourceKind = k;
    m_run->PeriodStart = edDayFrom->Date();
    m_run->PeriodEnd = edDayTo->Date();
    m_run->Staff = chosenStaff();
    m_run->NoImp = ckNoImp->isChecked();
    m_run->Domenica = ckDomenica->isChecked();
    m_run->ComprNoTurno = chkComprNoTurno->isChecked();
    // The header is already on screen, so its lines are handed over for the run's log to carry on
    // from them.
    m_run->ContinueLog(meImport->toPlainText().split(QLatin1Char('\n')));
    m_run->OnLine = [this](const QString &line) { meImport->appendPlainText(line); };
    m_run->OnAsk = [](const QString &text) {
        // Pushed on top of the wait cursor and popped after the answer, so the wait cursor returns
        // by itself. Any answer other than Yes counts as no.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        const bool yes = QzMessageDlg(text, mtConfirmation, mbYesNo, 0, mbNo) == mrYes;
        QApplication::restoreOverrideCursor();
        return yes;
    };

    // "pv" skips this step, as it opens no external source. The empty error text makes the caller
    // stop without a second message.
    if (!pv && !dmZetImpOtherSource->OpenAbsenceSource(m_run->PeriodStart, m_run->PeriodEnd))
        throw QzError(QString());   // the data module has shown why
    const QString text = LoadXmlTextFromArchive(TZetImportAssRun::MappingArchiveCode(k), ZetXmlListCode());

    // Not treated as an error: by returning normally the caller can still import the holidays,
    // which do not use the mapping.
    if (text.trimmed().isEmpty()) {
        const QString missing = QStringLiteral("IMPOSSIBILE ESEGUIRE L'IMPORTAZIONE DELLE ASSENZE: \n"
                                               "MANCA IL MAPPAGGIO DELLE TIPOLOGIE DI SERVIZIO ASSENZA.");
        m_run->AddLog(sep);
        for (const QString &l : missing.split(QLatin1Char('\n')))
            m_run->AddLog(l);
        m_run->AddLog(sep);
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        QzMessageDlg(missing + QStringLiteral("\n\nESEGUIRE IL MAPPING CLICCANDO SULL'APPOSITA OPZIONE DEL MENU' IMPORT/EXPORT"),
                     mtWarning, mbOK);
        QApplication::restoreOverrideCursor();
    } else {
        // the local copy is the mapping framework's working file of the same kind
        const QString local = TZetImportAssRun::MappingLocalFile(k);
        QzPaths::EnsureDir(QFileInfo(local).absolutePath());
        // QSaveFile replaces the target only on commit, so a failed write leaves the previous
        // working file whole.
        QSaveFile f(local);
        const QByteArray bytes = text.toUtf8();
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            throw QzError(QStringLiteral("Impossibile scrivere il file %1").arg(local));
        TQzClientDataSet mapping;
        mapping.LoadFromFile(local);
        const bool hasOut = mapping.HasField(QStringLiteral("OUT_id"));
        // Checked before the loop, so a mapping with the wrong columns stops the run instead of
        // passing as one without usable rows.
        if (!mapping.HasField(QStringLiteral("IN_Id")) || !hasOut)
            throw QzError(QStringLiteral("Il mapping memorizzato non contiene i campi IN_Id e OUT_id"));
        mappingLoaded = true;
        for (mapping.First(); !mapping.Eof(); mapping.Next()) {
            // Keeps the window painted and responsive between types. It also lets clicks through,
            // which is why m_running must be set for the whole run.
            QApplication::processEvents();
            const QString out = mapping.AsString(QStringLiteral("OUT_id")).trimmed();
            bool ok = false;
            // An empty OUT_id leaves ok false, so a type nobody has mapped is skipped below. "12"
            // is imported as type 12, while "0", a negative number or a text is skipped.
            const int tsaId = out.isEmpty() ? 0 : out.toInt(&ok);
            const QString in = mapping.AsString(QStringLiteral("IN_Id")).trimmed();
            int sourceType = 0;
            QString sissiCode;
            // "pv" and "argo" identify a type by number, other kinds by a text code. The parameter
            // not in use stays 0 or empty.
            if (k == QLatin1String("pv") || k == QLatin1String("argo"))
                sourceType = in.toInt();
            else
                sissiCode = in;
            if (ok && tsaId > 0)
                ImportAbsencesOfStaff(tsaId, sourceType, sissiCode);
        }
    }
}

// Runs the whole import in fixed steps: lock the controls, write the header, check the period,
// import, release the source, write the closing lines, unlock, and report last.
void TfmZetImportAss::acImportExecute()
{
    if (m_running || !dmZetImpOtherSource)
        return;
    const QString k = kind();
    const bool pv = k == QLatin1String("pv");
    const QString sep = TZetImportAssRun::Separator();
    // Set before the first message box or event processing, so that a second trigger finds it set
    // and returns.
    m_running = true;
    acImport->setEnabled(false);
    buLog->setEnabled(false);
    CheckButtons();
    m_absenceDays = m_holidayDays = m_failed = 0;
    bool mappingLoaded = false;
    bool ended = false;
    QString failure;
    {
        // The block ends before the final message, so the wait cursor is gone when that box opens.
        RunCursor cursor;
        WriteImportHeader();
        // The validation messages should not appear under a wait cursor. This pair is nested
        // inside the RunCursor and has to stay balanced.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        const bool valid = ValidateImportPeriod();
        QApplication::restoreOverrideCursor();
        if (!valid) {
            ended = true;
        } else {
            try {
                runImport(mappingLoaded);
                // m_run exists here, because runImport creates it first and any QzError would have
                // left this block. Holidays come after the absences and are skipped when the
                // absences were interrupted.
                m_run->HolidayDays = 0;
                if (ckFerie->isChecked() && pv)
                    ImportHolidays();
            } catch (const QzError &e) {
                ended = true;
                // Empty when the data module has already told the user. In that case the log gets
                // no closing lines and no box follows.
                failure = e.message();
            }
            // Done after success and failure alike. A "pv" run opened none of these, so there is
            // nothing to release.
            if (!pv) {
                dmZetImpOtherSource->ADOQSelAssenze->Close();
                dmZetImpOtherSource->ADOQSelTsaType->Close();
                dmZetImpOtherSource->DisconnectSources();
            }
        }
        // Counters are taken over even after an interrupted run. The object is null when the
        // period was refused before any run was made.
        if (m_run) {
            m_absenceDays = m_run->AbsenceDays;
            m_holidayDays = m_run->HolidayDays;
            m_failed = m_run->FailedCount();
        }
        // The closing line has three forms: days of absence and holidays for "pv", days of
        // services and absences for other sources, and the holidays alone when there was no
        // mapping.
        if (!ended) {
            meImport->appendPlainText(sep);
            meImport->appendPlainText(QStringLiteral("Importazione Terminata"));
            if (mappingLoaded && pv)
                meImport->appendPlainText(QStringLiteral("Assenze Importate: %1g - Ferie Importate: %2g").arg(m_absenceDays).arg(m_holidayDays));
            else if (mappingLoaded)
                meImport->appendPlainText(QStringLiteral("Servizi/Assenze Importati: %1g").arg(m_absenceDays));
            else
                meImport->appendPlainText(QStringLiteral("Assenze NON Importate per mancanza mapping - Ferie Importate: %1g").arg(m_holidayDays));
            if (m_failed > 0)
                meImport->appendPlainText(QStringLiteral("Dipendenti con importazione non riuscita: %1").arg(m_failed));
            meImport->appendPlainText(sep);
        } else if (!failure.isEmpty()) {
            meImport->appendPlainText(sep);
            meImport->appendPlainText(QStringLiteral("Importazione interrotta: ") + failure);
            meImport->appendPlainText(sep);
            // Also goes to the import log, since the on-screen text is lost unless the user saves
            // it.
            ZetImpLogLine(QStringLiteral("Importazione assenze interrotta: ") + failure);
        }
    }
    // Must be cleared before CheckButtons, which would otherwise keep the navigation buttons
    // disabled.
    m_running = false;
    acImport->setEnabled(true);
    CheckButtons();
    pcMainChange();
    if (!failure.isEmpty()) {
        QzMessageDlg(QStringLiteral("Importazione interrotta: ") + failure, mtError, mbOK);
    } else if (!ended) {
        QString text = QStringLiteral("Importazione Terminata");
        if (m_failed > 0)
            text += QStringLiteral("\n\nImportazione non riuscita per %1 %2: i dettagli sono nel log.")
                        .arg(m_failed)
                        .arg(m_failed == 1 ? QStringLiteral("dipendente") : QStringLiteral("dipendenti"));
        QzMessageDlg(text, m_failed > 0 ? mtWarning : mtInformation, mbOK);
    }
}

// Day, month, two-digit year, hour and minute: 5 March of a year ending in 24, at 14:07, gives
// ZETImp0503241407.LOG. Two logs within the same minute are offered the same name.
QString TfmZetImportAss::LogFileName(const QDateTime &when)
{
    return QStringLiteral("ZETImp") + when.toString(QStringLiteral("ddMMyyhhmm")) + QStringLiteral(".LOG");
}

// Only asks for the name and writes nothing. An empty result means the user cancelled.
QString TfmZetImportAss::PromptSaveLog(const QString &dir, const QString &fileName)
{
    QFileDialog dlg(this);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix(QStringLiteral("log"));
    dlg.setNameFilter(QStringLiteral("Log files (*.log *.LOG)"));
    dlg.setDirectory(dir);
    dlg.selectFile(fileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().first();
}

bool TfmZetImportAss::SaveLog(const QString &fileName)
{
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QString text = meImport->toPlainText();
    // The editor gives bare line feeds; the file gets CR LF at each line end, the last line
    // included.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    text += QStringLiteral("\r\n");
    const QByteArray out = text.toUtf8();
    // True only if every byte was written and the commit succeeded. Until then an existing file of
    // that name is untouched.
    return f.write(out) == out.size() && f.commit();
}

void TfmZetImportAss::buLogClick()
{
    // An empty log is not worth a file, so the save dialog does not open.
    if (meImport->toPlainText().isEmpty())
        return;
    const QString dir = QzPaths::LogDir();
    // The folder has to exist before the dialog can start in it.
    QzPaths::EnsureDir(dir);
    const QString name = PromptSaveLog(dir, LogFileName(QDateTime::currentDateTime()));
    if (name.isEmpty())
        return;
    if (!SaveLog(name))
        QzMessageDlg(QStringLiteral("Impossibile salvare il file \"%1\"").arg(name), mtError, mbOK);
}

void TfmZetImportAss::FormClose()
{
    if (dmZetImpOtherSource) {
        // Clears the kind shared with other import forms, so the next one must set its own, and
        // drops connections that may still be open.
        dmZetImpOtherSource->SourceKind.clear();
        dmZetImpOtherSource->DisconnectSources();
    }
}

void TfmZetImportAss::done(int r)
{
    // a run lets events through between types: the wizard stays open until it ends
    if (m_running)
        return;
    // The source is released before the base class closes the wizard, whatever result code was
    // given.
    FormClose();
    TfmQzWizard::done(r);
}
