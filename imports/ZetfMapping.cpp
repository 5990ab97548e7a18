/*
 * Runs a two-page wizard that maps one source's absence types, with the source picked by the
 * shared data module's SourceKind, and stores the result in the XML archive. Construction builds
 * the pages, creates the mapping controller and loads its configuration; the first show exports
 * the source's types to a tab-separated text file. Starting the mapping copies the archived
 * document to a local file, drops the local data if asked and runs phase 1. Confirming checks that
 * local file and archives it. A few flags (running, mapped, no source, confirm failed) decide
 * which buttons are usable in between.
 */
#include "imports/ZetfMapping.h"
#include "core/ZETmConn.h"
#include "core/ZETuUtil.h"
#include "imports/ZetmImpOtherSource.h"
#include "imports/ZetuImportAss.h"
#include "loader/gvoMLoader.h"
#include "loader/gvoMModAtt.h"
#include "suite/QzAdoConnection.h"
#include "suite/QzAdoQuery.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzClientDataSet.h"
#include "suite/QzError.h"
#include "suite/QzIniFile.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzPaths.h"
#include "suite/QzSql.h"
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QShowEvent>
#include <QVBoxLayout>

// The class name is given here as a plain string, so renaming the class does not update the name
// under which its factory is registered.
static QzRegisterClass regMapping(QStringLiteral("TfmZetMapping"),
                                  [](QWidget *p) -> QWidget * { return new TfmZetMapping(p); });

namespace {

// Without the data module the kind is empty. The tests below only recognise "pv" and "argo", so an
// empty or unknown kind is handled as SISSI.
QString kind() { return dmZetImpOtherSource ? dmZetImpOtherSource->SourceKind : QString(); }

QSqlDatabase mainDb() { return dmZETConn ? dmZETConn->xqoMain() : qqoQzGlobConn(); }

bool isPv(const QString &k) { return k == QLatin1String("pv"); }
bool isArgo(const QString &k) { return k == QLatin1String("argo"); }

QString sourceName(const QString &k)
{
    if (isPv(k))
        return QStringLiteral("del Personale");
    return isArgo(k) ? QStringLiteral("di Argo") : QStringLiteral("di SISSI");
}

const char *kDeleteYes = "Cancellazione mappatura precedente: Si";
const char *kDeleteNo = "Cancellazione mappatura precedente: No";

} // namespace

TfmZetMapping::TfmZetMapping(QWidget *parent) : TfmQzWizard(parent)
{
    setObjectName(QStringLiteral("fmZetMapping"));
    setWindowTitle(QStringLiteral("Fase 1 - Mapping"));
    resize(900, 600);

    tsDelete = AddPage(QStringLiteral("tsDelete"), QStringLiteral("Cancellazione Mapping"));
    {
        auto *l = new QVBoxLayout(tsDelete);
        rgDelete = new QGroupBox(QStringLiteral("Vuoi cancellare il mapping precedente?"), tsDelete);
        rgDelete->setObjectName(QStringLiteral("rgDelete"));
        auto *items = new QVBoxLayout(rgDelete);
        rgDeleteItems = new QButtonGroup(rgDelete);
        // Ids follow the caption order, "Si" = 0 and "No" = 1, and DeleteChoice() returns them.
        // Reordering the captions would turn "No" into a deletion.
        int id = 0;
        for (const QString &caption : {QStringLiteral("Si"), QStringLiteral("No")}) {
            auto *b = new QRadioButton(caption, rgDelete);
            b->setObjectName(QStringLiteral("rgDelete_") + caption);
            rgDeleteItems->addButton(b, id++);
            items->addWidget(b);
        }
        l->addWidget(rgDelete);
        l->addStretch(1);
        // idClicked reports user clicks, not setChecked(), so code that calls SetDeleteChoice()
        // has to refresh the buttons itself.
        connect(rgDeleteItems, &QButtonGroup::idClicked, this, [this](int) { rgDeleteClick(); });
    }

    tsMapping = AddPage(QStringLiteral("tsMapping"), QStringLiteral("Mappatura"));
    {
        auto *l = new QVBoxLayout(tsMapping);
        acMapping = new QAction(QStringLiteral("Inizia Fase Mapping"), this);
        acMapping->setObjectName(QStringLiteral("acMapping"));
        connect(acMapping, &QAction::triggered, this, &TfmZetMapping::acMappingExecute);
        buMapping = new QPushButton(acMapping->text(), tsMapping);
        buMapping->setObjectName(QStringLiteral("buMapping"));
        QFont bf = buMapping->font();
        bf.setBold(true);
        buMapping->setFont(bf);
        buMapping->setMinimumHeight(32);
        connect(buMapping, &QPushButton::clicked, acMapping, &QAction::trigger);
        // The button only forwards to the action, so its enabled state has to be mirrored by hand;
        // CheckButtons() then needs to switch acMapping alone.
        connect(acMapping, &QAction::changed, buMapping, [this]() { buMapping->setEnabled(acMapping->isEnabled()); });
        auto *row = new QHBoxLayout;
        row->addWidget(buMapping);
        row->addStretch(1);
        l->addLayout(row);
        meLog = new QPlainTextEdit(tsMapping);
        meLog->setObjectName(QStringLiteral("meLog"));
        meLog->setReadOnly(true);
        meLog->setLineWrapMode(QPlainTextEdit::NoWrap);
        QFont mono(QStringLiteral("Monospace"));
        mono.setStyleHint(QFont::TypeWriter);
        meLog->setFont(mono);
        l->addWidget(meLog, 1);
    }

    auto action = [this](const char *name, const QString &caption) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    acStart = action("acStart", QStringLiteral("Avvio"));
    acRestart = action("acRestart", QStringLiteral("Riavvio"));
    acCfgReload = action("acCfgReload", QStringLiteral("Ricarica configurazione"));
    acDbLocalDrop = action("acDbLocalDrop", QStringLiteral("Cancella dati locali"));
    connect(acStart, &QAction::triggered, this, &TfmZetMapping::acStartExecute);
    connect(acRestart, &QAction::triggered, this, &TfmZetMapping::acRestartExecute);
    connect(acCfgReload, &QAction::triggered, this, &TfmZetMapping::acCfgReloadExecute);
    connect(acDbLocalDrop, &QAction::triggered, this, &TfmZetMapping::acDbLocalDropExecute);

    buOk->setText(QStringLiteral("Conferma"));
    // Comes last because FormCreate() selects a page, connects the log memo and refreshes the
    // buttons, all of which must exist by then.
    FormCreate();
}

TfmZetMapping::~TfmZetMapping()
{
    FormClose();
}

void TfmZetMapping::FormCreate()
{
    GoToPage(PageIndex(QStringLiteral("tsDelete")));
    // "No" is preselected, so a stored mapping is kept unless the user asks otherwise.
    SetDeleteChoice(1);
    m_ctl = new TdmModAtt(nullptr);
    // The global points at the object this form owns; FormClose() has to reset it before the
    // object is deleted.
    dmModAtt = m_ctl;
    m_ctl->SetConnection(mainDb());
    m_ctl->Loader()->DialogParent = this;
    connect(m_ctl, &TdmModAtt::LogLineAdded, meLog, &QPlainTextEdit::appendPlainText);
    LoadMappingConfig();
    CheckButtons();
}

// Reached from both done() and the destructor; m_closed turns the second call into a no-op.
// Clearing SourceKind makes kind() return an empty string from here on, so anything that depends
// on the kind must be finished before.
void TfmZetMapping::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_ctl) {
        // Cleared only while it still refers to this form's controller, so a pointer set by
        // someone else in the meantime survives.
        if (dmModAtt == m_ctl)
            dmModAtt = nullptr;
        delete m_ctl;
        m_ctl = nullptr;
    }
    if (dmZetImpOtherSource)
        dmZetImpOtherSource->SourceKind.clear();
}

// Refusing to close during a run also protects the controller: FormClose() would delete it while
// its RunPhase1() is still on the call stack.
void TfmZetMapping::done(int r)
{
    // phase 1 lets events through: the wizard stays open until it ends
    if (m_running)
        return;
    FormClose();
    TfmQzWizard::done(r);
}

void TfmZetMapping::showEvent(QShowEvent *e)
{
    TfmQzWizard::showEvent(e);
    // A form can receive several show events; the type list is exported on the first one only.
    if (!m_activated)
        FormActivate();
}

void TfmZetMapping::FormActivate()
{
    // Set before the export, which can open a modal message: a show event arriving meanwhile must
    // not start a second export.
    m_activated = true;
    ExportTagList();
    meLog->clear();
    m_logLines.clear();
    if (m_ctl)
        m_ctl->SetLogLines(&m_logLines);
    CheckButtons();
}

// ---- files of a kind -------------------------------------------------------------------------

QString TfmZetMapping::MappingFolder(const QString &k)
{
    QString rel = QStringLiteral("USR\\ZET\\MAPPING\\");
    if (isArgo(k))
        rel += QStringLiteral("ARGO\\");
    else if (!isPv(k))
        rel += QStringLiteral("SISSI\\");
    return QzPaths::Resolve(rel);
}

QString TfmZetMapping::TypeListName(const QString &k)
{
    if (isPv(k))
        return QStringLiteral("TAG.TXT");
    return isArgo(k) ? QStringLiteral("TAG_ARGO.TXT") : QStringLiteral("TAG_SISSI.TXT");
}

QString TfmZetMapping::ConfigFileName(const QString &k)
{
    if (isPv(k))
        return QStringLiteral("zetMapping.xml");
    return isArgo(k) ? QStringLiteral("zetMappingArgo.xml") : QStringLiteral("zetMappingSissi.xml");
}

QString TfmZetMapping::ConfigPath(const QString &k) { return QzPaths::ConfigDir() + ConfigFileName(k); }

// Taken from the import run's class, as is the archive code below, so that mapping and import
// agree on where a kind's mapping is kept.
QString TfmZetMapping::LocalMappingFile(const QString &k) { return TZetImportAssRun::MappingLocalFile(k); }

QString TfmZetMapping::ArchiveCode(const QString &k) { return TZetImportAssRun::MappingArchiveCode(k); }

// Copies the configurations built into the program's resources to the configuration folder, for
// all three kinds whatever the current one. A file already there is left alone, so local changes
// to it survive.
void TfmZetMapping::InstallShippedConfigs()
{
    const QString dir = QzPaths::ConfigDir();
    if (!QzPaths::EnsureDir(dir))
        return;   // the missing file is reported when it is loaded
    for (const QString &k : {QStringLiteral("pv"), QStringLiteral("argo"), QStringLiteral("sissi")}) {
        const QString target = dir + ConfigFileName(k);
        if (QFileInfo::exists(target))
            continue;
        // A file copied out of the Qt resources is read-only; the owner gets write permission so
        // that the configuration can be edited.
        if (QFile::copy(QStringLiteral(":/etc/ZET/") + ConfigFileName(k), target))
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
}

// Joins the values with tabs into one record. Tabs and line breaks inside a value become spaces,
// since they would otherwise shift the columns or split the record. The values 7, "A", tab, "B" in
// one text, and null give three fields: 7, "A B" and an empty one.
QString TfmZetMapping::TypeListLine(const QVariantList &values)
{
    QStringList fields;
    for (const QVariant &v : values) {
        QString t = v.isNull() ? QString() : v.toString();
        for (QChar &c : t)
            if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                c = QLatin1Char(' ');
        fields << t;
    }
    return fields.join(QLatin1Char('\t'));
}

bool TfmZetMapping::WriteTypeList(const QString &fileName, const QStringList &lines)
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves the previous list intact. An empty list still succeeds and produces an empty file.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray data;
    for (const QString &l : lines)
        data += l.toUtf8() + "\r\n";
    // A short write skips the commit, and the temporary file is then discarded.
    return f.write(data) == data.size() && f.commit();
}

// ---- configuration and type list ---------------------------------------------------------------

bool TfmZetMapping::LoadMappingConfig()
{
    // Done at construction and again before each mapping, so a configuration deleted in between is
    // put back before the check below.
    InstallShippedConfigs();
    const QString path = ConfigPath(kind());
    if (!QFileInfo::exists(path)) {
        QzMessageDlg(QStringLiteral("File ") + path + QStringLiteral(" non trovato"), mtError, mbOK);
        return false;
    }
    try {
        return m_ctl->LoadConfig(path);
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
        return false;
    }
}

// Writes the list of the current kind's types into its mapping folder. On failure m_noSource keeps
// Next disabled on the first page, so the mapping page cannot be reached without a list.
bool TfmZetMapping::ExportTagList()
{
    const QString k = kind();
    const QString folder = MappingFolder(k);
    // every kind's folder is created when missing, the personnel module's too
    QzPaths::EnsureDir(folder);
    const QString file = folder + TypeListName(k);
    bool ok = false;
    // -1 means the list was not written, 0 that it was written but has no types;
    // acMappingExecute() refuses to start on 0.
    m_typeCount = -1;
    if (isPv(k))
        ok = exportPersonnelTypes(file);
    else
        ok = exportSourceTypes(file, isArgo(k));
    if (!ok) {
        m_noSource = true;
        rgDelete->setEnabled(false);
        CheckButtons();
    }
    return ok;
}

bool TfmZetMapping::exportPersonnelTypes(const QString &fileName)
{
    QStringList lines;
    try {
        QzQuery q(mainDb(), QStringLiteral("SELECT itagid, stagcod, stagdesc, itmaid, itagmaxdurata FROM ttag_tipiassper "
                                           "ORDER BY stagcod"));
        q.open();
        while (q.next()) {
            // The first filled column decides the class: itmaid gives M, otherwise itagmaxdurata
            // gives A, otherwise P. A row with both columns filled is therefore M, and one with
            // only itagmaxdurata = 30 is A.
            const QString cls = !q.value(3).isNull() ? QStringLiteral("M")
                                : !q.value(4).isNull() ? QStringLiteral("A") : QStringLiteral("P");
            lines << TypeListLine({q.value(0), q.value(1), q.value(2), cls});
        }
    } catch (const QzError &e) {
        QzMessageDlg(QStringLiteral("Lettura delle tipologie di assenza del Personale non riuscita: ") + e.message(), mtError,
                     mbOK);
        return false;
    }
    if (!WriteTypeList(fileName, lines)) {
        QzMessageDlg(QStringLiteral("Impossibile scrivere il file %1").arg(fileName), mtError, mbOK);
        return false;
    }
    m_typeCount = int(lines.size());
    return true;
}

// Connects to the source, reads its types and writes them to the file. Errors are collected in
// failure and shown only after disconnecting, so the source is not held open while a message waits
// for the user.
bool TfmZetMapping::exportSourceTypes(const QString &fileName, bool argo)
{
    // Fails without a message here; ExportTagList() still blocks the wizard.
    if (!dmZetImpOtherSource)
        return false;
    TdmZetImpOtherSource *src = dmZetImpOtherSource;
    const bool connected = argo ? src->ConnectArgo() : src->ConnectSissi();
    // Redraws at once, because the query that follows keeps the event loop from doing it.
    repaint();
    bool ok = false;
    QString failure;
    if (connected) {
        TQzAdoQuery *q = src->ADOQSelTsaType;
        try {
            // The query belongs to the shared data module and may have been used before, so it is
            // closed before its SQL and connection change, and its filter is switched off so that
            // no type is left out.
            q->Close();
            q->SQL = argo ? TdmZetImpOtherSource::ArgoAbsenceTypeSql() : TdmZetImpOtherSource::SissiAbsenceTypeSql();
            q->Connection = argo ? src->ArgoConnection : src->SissiConnection;
            q->SetFiltered(false);
            q->Open();
            QStringList lines;
            for (q->First(); !q->Eof(); q->Next()) {
                QVariantList values;
                for (int c = 0; c < q->FieldNames().size(); ++c)
                    values << q->FieldValue(c);
                lines << TypeListLine(values);
            }
            q->Close();
            if (WriteTypeList(fileName, lines)) {
                ok = true;
                m_typeCount = int(lines.size());
            } else
                failure = QStringLiteral("Impossibile scrivere il file %1").arg(fileName);
        } catch (const QzError &e) {
            q->Close();
            failure = e.message();
        }
    }
    // Reached after a failed connection and a failed query as well as after success.
    src->DisconnectSources();
    if (!connected) {
        QzMessageDlg(argo ? QStringLiteral("APERTURA CONNESSIONE CON SORGENTE DATI ARGO FALLITA: IMPOSSIBILE PROCEDERE.\r\r\n"
                                           "Controllare se il programma del personale Argo è aperto,")
                          : QStringLiteral("APERTURA CONNESSIONE CON SORGENTE DATI SISSI FALLITA: IMPOSSIBILE PROCEDERE."),
                     mtError, mbOK);
    } else if (!ok) {
        QzMessageDlg(QStringLiteral("Lettura delle tipologie di assenza non riuscita: ") + failure, mtError, mbOK);
    }
    return ok;
}

// ---- buttons ---------------------------------------------------------------------------------

int TfmZetMapping::DeleteChoice() const { return rgDeleteItems->checkedId(); }

// An index without a button leaves the choice as it is. DeleteChoice() returns -1 when nothing is
// checked.
void TfmZetMapping::SetDeleteChoice(int index)
{
    if (QAbstractButton *b = rgDeleteItems->button(index))
        b->setChecked(true);
}

void TfmZetMapping::rgDeleteClick() { CheckButtons(); }

// The base class sets the buttons first and this method then narrows the result. Order matters:
// the last rule overrides the block that disables Cancel. After a mapping whose confirmation
// failed, Prior and Next are off while Conferma and Cancel are on.
void TfmZetMapping::CheckButtons()
{
    TfmQzWizard::CheckButtons();
    // Covers a call made before the first page's controls have been built.
    if (!rgDelete)
        return;
    const QWidget *page = Page(CurrentPage());
    if (page == tsDelete)
        buNext->setEnabled(buNext->isEnabled() && DeleteChoice() >= 0 && !m_noSource);
    // "Conferma" only once a mapping has run, and then nothing else
    buOk->setEnabled(m_mapped && !m_running);
    if (m_running || m_mapped) {
        for (QPushButton *b : {buPrior, buNext, buCancel})
            b->setEnabled(false);
    }
    // a run that did not get to the end can be started again
    if (acMapping)
        acMapping->setEnabled(!m_running && !m_mapped);
    // a "Conferma" that stored nothing leaves the way out open
    if (m_confirmFailed && !m_running)
        buCancel->setEnabled(true);
}

// ---- the mapping -----------------------------------------------------------------------------

template <typename Work>
void TfmZetMapping::withActionsOff(Work work)
{
    // The previous states are stored, not assumed, so an action that was already disabled stays so
    // afterwards. They are restored when the work throws too, before the exception goes on to the
    // caller.
    QAction *actions[] = {acStart, acRestart, acCfgReload, acDbLocalDrop};
    bool enabled[4];
    for (int i = 0; i < 4; ++i) {
        enabled[i] = actions[i]->isEnabled();
        actions[i]->setEnabled(false);
    }
    // Lets the disabled state be drawn before the work starts.
    QCoreApplication::processEvents();
    try {
        work();
    } catch (...) {
        for (int i = 0; i < 4; ++i)
            actions[i]->setEnabled(enabled[i]);
        throw;
    }
    for (int i = 0; i < 4; ++i)
        actions[i]->setEnabled(enabled[i]);
}

// Brings the archived mapping to the local file, applies the delete choice and runs phase 1 from
// its first task. The checks that can refuse come before m_running is set, so their early returns
// leave the wizard usable. Only a completed phase sets m_mapped, which enables Conferma and rules
// out another run.
void TfmZetMapping::acMappingExecute()
{
    if (m_running || m_mapped || !m_ctl)
        return;
    const QString k = kind();
    // without a single type the framework would only fail on the list's missing columns
    if (m_typeCount == 0) {
        QzMessageDlg(QStringLiteral("Non ci sono tipologie di assenza da mappare: l'elenco delle tipologie di assenza %1 "
                                    "è vuoto.").arg(sourceName(k)),
                     mtWarning, mbOK);
        return;
    }
    QString text;
    try {
        text = LoadXmlTextFromArchive(ArchiveCode(k), ZetXmlListCode());
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
        return;
    }
    // an empty document is a kind never mapped: there is nothing to keep
    const bool empty = text.trimmed().isEmpty();
    // Overrides a "No" from the user: with nothing archived, the local data is dropped before the
    // run and the log says "Si".
    if (empty)
        SetDeleteChoice(0);
    const QString local = LocalMappingFile(k);
    if (!empty) {
        TQzClientDataSet stored;
        try {
            // Parsing comes before saving, so an unreadable archived document ends the attempt
            // with the local file untouched.
            stored.FromXml(text);
            stored.SaveToFile(local);
        } catch (const QzError &e) {
            QzMessageDlg(QStringLiteral("Il mapping memorizzato non è leggibile: ") + e.message(), mtError, mbOK);
            return;
        }
    } else {
        // A file left by an earlier run would otherwise be taken for this kind's stored mapping.
        QFile::remove(local);
    }

    m_running = true;
    CheckButtons();
    m_logLines.clear();
    meLog->clear();
    bool ran = false;
    try {
        if (LoadMappingConfig()) {
            if (DeleteChoice() == 0) {
                m_ctl->AddLog(QLatin1String(kDeleteYes));
                // The drop must precede the restart, so that phase 1 begins without the old local
                // data. The archive itself is not written until Conferma.
                acDbLocalDropExecute();
            } else {
                m_ctl->AddLog(QLatin1String(kDeleteNo));
            }
            acRestartExecute();
            ran = true;
        }
    } catch (const QzError &e) {
        m_running = false;
        CheckButtons();
        QzMessageDlg(e.message(), mtError, mbOK);
        return;
    }
    m_running = false;
    // a phase that stopped or failed has told why: there is nothing to confirm, and the
    // wizard can be left or the mapping started again
    if (!ran || !PhaseCompleted()) {
        CheckButtons();
        return;
    }
    m_mapped = true;
    CheckButtons();
    QzMessageDlg(QStringLiteral("Premere Conferma per salvare i dati mappati e uscire"), mtInformation, mbOK);
}

// Judges completion by the Task number in the controller's INI file: 40 or more counts as
// complete, 39 does not. A missing entry reads as -1 and so counts as incomplete, as does a
// missing controller or INI file.
bool TfmZetMapping::PhaseCompleted() const
{
    return m_ctl && m_ctl->IniFile()
           && m_ctl->IniFile()->ReadInteger(QStringLiteral("General"), QStringLiteral("Task"), -1) >= 40;
}

// Resetting Task also keeps PhaseCompleted() honest: a 40 left by an earlier run would make a run
// that stopped at once look complete. A failed write therefore throws instead of starting the
// phase.
void TfmZetMapping::acRestartExecute()
{
    // every task of phase 1 runs again, whatever an earlier run left
    if (m_ctl->IniFile() && !m_ctl->IniFile()->WriteInteger(QStringLiteral("General"), QStringLiteral("Task"), -1))
        throw QzError(QStringLiteral("Impossibile scrivere il file %1").arg(m_ctl->IniFile()->FileName()));
    acStartExecute();
}

void TfmZetMapping::acStartExecute()
{
    withActionsOff([this]() {
        // Points the controller at the folder where ExportTagList() wrote the type list; it has to
        // be set before the phase runs.
        m_ctl->Root().SourceList.DefaultDir = MappingFolder(kind());
        m_ctl->RunPhase1();
    });
}

void TfmZetMapping::acDbLocalDropExecute()
{
    withActionsOff([this]() { m_ctl->DropLocalDb(); });
}

// Stores the local mapping in the archive. Each failure shows its own message and returns false,
// leaving it to OkClick() to keep the wizard open.
bool TfmZetMapping::buOkClick()
{
    const QString k = kind();
    const QString local = LocalMappingFile(k);
    // a run stopped before its mapping dialogs ended leaves the stored mapping as it was
    if (!PhaseCompleted()) {
        QzMessageDlg(QStringLiteral("Il mapping non è stato completato: il mapping memorizzato resta invariato."), mtError,
                     mbOK);
        return false;
    }
    try {
        QFile f(local);
        if (!f.open(QIODevice::ReadOnly))
            throw QzError(QStringLiteral("Impossibile aprire il file %1").arg(local));
        const QString text = QString::fromUtf8(f.readAll());
        TQzClientDataSet check;
        // The text must parse as a dataset and have both id fields before it replaces the archived
        // mapping. The dataset serves only for this check; what is archived is the file's text as
        // read.
        check.FromXml(text);
        if (!check.HasField(QStringLiteral("IN_Id")) || !check.HasField(QStringLiteral("OUT_id")))
            throw QzError(QStringLiteral("File %1: mancano i campi IN_Id e OUT_id").arg(local));
        SaveXmlTextToArchive(text, ArchiveCode(k), ZetXmlListCode());
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
        return false;
    }
    return true;
}

void TfmZetMapping::OkClick()
{
    // Storing comes before the base class's handling, because closing the form clears the kind
    // that selects the local file and the archive code.
    if (buOkClick()) {
        TfmQzWizard::OkClick();
        return;
    }
    // m_mapped stays set, so after a failure the user can press Conferma again or leave with
    // Cancel.
    m_confirmFailed = true;
    CheckButtons();
}
