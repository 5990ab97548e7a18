/*
 * Runs the numbered steps of an import: it copies outside files into local datasets, builds
 * mapping tables from them, asks for parameter values and lets the user complete the mappings. The
 * number of the last finished task is kept in the ini file, so a resumed run skips what is done.
 * The tasks must run in ascending order, because each one relies on files or parameters left by
 * those before it. The map, data and lookup datasets are members reused from table to table, so
 * they are closed or reloaded before use. A user who gives up makes the task throw EAbortOp, which
 * leaves its number unwritten.
 */
#include "loader/gvoMLoader.h"
#include "loader/gvoFMappTab.h"
#include "loader/gvoFParams.h"
#include "loader/gvoMModAtt.h"
#include "loader/gvoRParamDate.h"
#include "loader/gvoRParamEdit.h"
#include "loader/gvoRParamLookup.h"
#include "suite/QzClientDataSet.h"
#include "suite/QzDbfLoader.h"
#include "suite/QzIniFile.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzPaths.h"
#include "suite/QzTabTextLoader.h"
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSet>
#include <memory>

namespace {
const QString kGeneral = QStringLiteral("General");
const QString kTask = QStringLiteral("Task");
const QString kParams = QStringLiteral("Parametri");
const QString kStatus = QStringLiteral("STATUS__FLAG");

// Qt stacks override cursors, so each one set must be taken off exactly once. The flag lets
// restore() run early, before a dialog, without the destructor removing a second cursor; the
// destructor covers exceptions.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    void restore()
    {
        if (active) {
            QApplication::restoreOverrideCursor();
            active = false;
        }
    }
    bool active = true;
};

// Splits at the first "=" and trims both parts: "COD = 10" gives ("COD", "10"), and "COD" alone
// gives ("COD", empty).
QPair<QString, QString> splitPair(const QString &p)
{
    const int eq = p.indexOf(QLatin1Char('='));
    return eq < 0 ? qMakePair(p.trimmed(), QString()) : qMakePair(p.left(eq).trimmed(), p.mid(eq + 1).trimmed());
}
}

// Appends to the list without clearing it and drops empty pieces, so "A;;B" adds two entries and a
// trailing delimiter does no harm.
void SplitToList(const QString &text, QStringList &list, QChar delimiter)
{
    for (const QString &piece : text.split(delimiter))
        if (!piece.isEmpty())
            list << piece;
}

// The index counts from 0, and empty pieces count too: in "a;;b" index 2 is "b". An index out of
// range gives an empty string.
QString GetToken(const QString &text, int index, QChar delimiter)
{
    return text.split(delimiter).value(index);
}

TdmLoader::TdmLoader(TdmModAtt *controller) : QObject(controller), m_ctl(controller)
{
    csvLoader = new TQzTabTextLoader(this);
    csvLoader->Separator = 9;
    csvLoader->RowsToDefine = 5;
    csvLoader->FirstValidRow = 0;
    csvLoader->TitleRow = -1;
    csvLoader->OnAfterDefineFields = &TdmLoader::csvLoaderAfterDefineFields;
    dbfLoader = new TQzDbfLoader(this);
    cdsLoader = new TQzClientDataSet(this);
    cdsMapTable = new TQzClientDataSet(this);
    cdsDataTable = new TQzClientDataSet(this);
    cdsLookup = new TQzClientDataSet(this);
    cdsLoader->setObjectName(QStringLiteral("cdsLoader"));
    cdsMapTable->setObjectName(QStringLiteral("cdsMapTable"));
    cdsDataTable->setObjectName(QStringLiteral("cdsDataTable"));
    cdsLookup->setObjectName(QStringLiteral("cdsLookup"));
    // Both the parameter and the mapping dialogs are run through this function, so replacing it
    // changes how all of them are shown.
    ExecDialog = [](QDialog *d) { return d->exec(); };
    // DialogParent is read when the function is called, so it may be set after construction. A
    // cancelled choice gives an empty string.
    ChooseSourceFolder = [this]() {
        return QFileDialog::getExistingDirectory(DialogParent, QStringLiteral("Selezionare la cartella contenente i dati"));
    };
}

TdmLoader::~TdmLoader() = default;

// Makes every column of a text file a string of at least 50 characters: a size of 12 becomes 50,
// while 80 stays. As text, a code such as "007" need not lose its zeros.
void TdmLoader::csvLoaderAfterDefineFields(QVector<QzFieldDef> &defs)
{
    for (QzFieldDef &d : defs) {
        d.type = QzFieldType::String;
        if (d.size < 50)
            d.size = 50;
    }
}

bool TdmLoader::beginTask(int task, const QString &title)
{
    m_ctl->AddLog(QStringLiteral("TASK: ") + title);
    // The default is one below the task, so a missing entry means "not done". With 20 stored,
    // tasks 10 and 20 are skipped and 30 runs.
    if (m_ctl->IniFile()->ReadInteger(kGeneral, kTask, task - 1) >= task) {
        m_ctl->AddLog(QStringLiteral("  Skipped..."));
        return false;
    }
    m_ctl->AddLog(QStringLiteral("  Inizio..."));
    return true;
}

// Failing to store the number is an error, because a later run would otherwise repeat a finished
// task without anyone knowing why.
void TdmLoader::writeTask(int task)
{
    if (!m_ctl->IniFile()->WriteInteger(kGeneral, kTask, task))
        throw QzError(QStringLiteral("Impossibile scrivere il file %1").arg(m_ctl->IniFile()->FileName()));
}

void TdmLoader::endTask(int task)
{
    writeTask(task);
    m_ctl->AddLog(QStringLiteral("  Fine."));
}

void TdmLoader::LoadExternalData()
{
    if (!beginTask(10, QStringLiteral("Caricamento dati esterni")))
        return;
    const TXMLFerloType &root = m_ctl->Root();
    QString dir = root.SourceList.DefaultDir;
    // Turns Windows separators into forward slashes, which Qt accepts on every platform.
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The configured folder is used only if it exists; otherwise the user is asked.
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = ChooseSourceFolder ? ChooseSourceFolder() : QString();
    if (dir.isEmpty()) {
        // nothing written: the next run asks again
        m_ctl->AddLog(QStringLiteral("  Fine."));
        return;
    }
    m_ctl->AddLog(QStringLiteral("  ") + QStringLiteral("Sorgente-dati: %1").arg(dir));
    // Set only after the folder dialog, which must run with the normal cursor.
    WaitCursor wait;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    for (const TXMLSourceFileType &sf : root.SourceList.SourceFile) {
        const QString format = sf.FileFormat.toLower();
        m_ctl->AddLog(QStringLiteral("    ") + QStringLiteral("In elaborazione: %1  (%2)...").arg(sf.FileName, format));
        // the outside file's name is found without regard to letter case
        const QString path = QzPaths::ResolveUnder(dir, sf.FileName);
        if (!QFileInfo(path).isFile()) {
            // A missing file is logged and passed over; the remaining files are still loaded.
            m_ctl->AddLog(QStringLiteral("      FILE NON TROVATO"));
            continue;
        }
        // Points to a dataset that belongs to one of the loaders, so it must not be deleted here.
        // Any format other than "dbf" and "cds" is read as delimited text.
        TQzClientDataSet *loaded = nullptr;
        if (format == QLatin1String("dbf")) {
            dbfLoader->LoadFromFile(path);
            loaded = dbfLoader->DataSet();
        } else if (format == QLatin1String("cds")) {
            cdsLoader->LoadFromFile(path);
            loaded = cdsLoader;
        } else {
            csvLoader->LoadFromFile(path);
            loaded = csvLoader->DataSet();
        }
        // Pending changes are folded into the data first, so the local file holds plain rows
        // without a change log.
        loaded->MergeChangeLog();
        loaded->SaveToFile(m_ctl->LocalFileName(sf.LocalDBFileName));
    }
    writeTask(10);
    wait.restore();
    m_ctl->AddLog(QStringLiteral("  Fine."));
}

void TdmLoader::BuildMappingTables()
{
    // Closed even when the task is then skipped, so no later step finds rows of an earlier run in
    // them.
    cdsMapTable->Close();
    cdsDataTable->Close();
    if (!beginTask(20, QStringLiteral("Costruzione tabelle di mapping")))
        return;
    for (const TXMLMappingTableType &m : m_ctl->Root().MappingList.MappingTable) {
        m_ctl->AddLog(QStringLiteral("  Tabella di mapping: ") + m.LocalDBFileName);
        cdsDataTable->LoadFromFile(m_ctl->LocalFileName(m.SourceFileName));
        m_ctl->AddLog(QStringLiteral("    ") + QStringLiteral("Caricamento tabella-dati %1 : OK").arg(m.SourceFileName));

        QStringList fieldList;
        // The mark field is added to the configured ones, so every table created here can record
        // how its rows were mapped.
        SplitToList(m.FieldDefs + QLatin1Char(';') + kStatus + QStringLiteral("=30"), fieldList, QLatin1Char(';'));
        QStringList keyList;
        SplitToList(m.FieldMap, keyList, QLatin1Char(';'));

        const QString mapFile = m_ctl->LocalFileName(m.LocalDBFileName);
        // An existing table is kept with the mappings made in earlier runs, unless the build mode
        // asks for a new one.
        if (QFileInfo::exists(mapFile) && m.BuildMode.toLower() != QLatin1String("delbefore")) {
            cdsMapTable->LoadFromFile(mapFile);
            m_ctl->AddLog(QStringLiteral("    ") + QStringLiteral("Caricamento tabella-mapping %1 : OK").arg(m.LocalDBFileName));
        } else {
            QVector<QzFieldDef> defs;
            for (const QString &f : fieldList) {
                const auto pair = splitPair(f);
                bool ok = false;
                QzFieldDef d;
                d.name = pair.first;
                d.size = pair.second.toInt(&ok);
                // A field given without a size also ends here, since an empty text is not a
                // number.
                if (!ok)
                    throw QzError(QStringLiteral("Tabella di mapping %1: dimensione \"%2\" del campo %3 non numerica")
                                      .arg(m.Code, pair.second, pair.first));
                defs << d;
            }
            cdsMapTable->CreateDataSet(defs);
            m_ctl->AddLog(QStringLiteral("    ") + QStringLiteral("Creazione tabella-mapping %1 : OK").arg(m.LocalDBFileName));
        }

        // The lists run in parallel, one entry per pair of FieldMap: "COD=CODICE" fills COD of the
        // mapping table from CODICE of the data table. An unknown field throws before any row is
        // added.
        QStringList keyFields, dataFields;
        QVector<int> dataCols, mapCols;
        for (const QString &k : keyList) {
            const auto pair = splitPair(k);
            keyFields << pair.first;
            dataFields << pair.second;
            mapCols << cdsMapTable->FieldIndexOrThrow(pair.first);
            dataCols << cdsDataTable->FieldIndexOrThrow(pair.second);
        }
        // In this mode each data row is appended without looking for one already there, so
        // repeated runs add the same keys again.
        const bool all = m.InsertMode.toLower() == QLatin1String("all");
        // key values of the rows already there, joined by a character no value holds
        const QChar sep(0x1F);
        QSet<QString> present;
        if (!all)
            for (int r = 0; r < cdsMapTable->RecordCount(); ++r) {
                QStringList v;
                for (int c : mapCols)
                    v << TQzClientDataSet::ValueText(cdsMapTable->Value(r, c), cdsMapTable->FieldDefs().at(c).type);
                present.insert(v.join(sep));
            }
        int added = 0, found = 0;
        for (int r = 0; r < cdsDataTable->RecordCount(); ++r) {
            QStringList values;
            for (int c : dataCols)
                values << TQzClientDataSet::ValueText(cdsDataTable->Value(r, c), cdsDataTable->FieldDefs().at(c).type);
            if (!all) {
                const QString joined = values.join(sep);
                if (present.contains(joined)) {
                    ++found;
                    continue;
                }
                // Remembering the new key as well keeps out repeats within the data itself. If the
                // table holds A and the data has A, B, B, one row is added and two count as
                // already present.
                present.insert(joined);
            }
            cdsMapTable->Append();
            // Only the key fields are filled. The mark stays empty, which the mapping dialog
            // colours as still to be mapped.
            for (int k = 0; k < keyFields.size(); ++k)
                cdsMapTable->SetFieldByName(keyFields.at(k), values.at(k));
            cdsMapTable->Post();
            ++added;
        }
        cdsMapTable->SetIndexFieldNames({});
        m_ctl->AddLog(QStringLiteral("    ") + QStringLiteral("Popolamento tabella-mapping: (%1 nuovi -- %2 già presenti)").arg(added).arg(found));
        cdsMapTable->MergeChangeLog();
        cdsMapTable->SaveToFile(mapFile);
        cdsDataTable->Close();
    }
    endTask(20);
}

// Keeps one line per parameter in the form "name=type,value", for example "ANNO=integer,2024". The
// name is matched without regard to case, and the "=" in the prefix stops COD from matching CODE.
// An empty value adds a line for a new name but does not overwrite a value already set.
void TdmLoader::setParam(const QString &name, const QString &value, const QString &type)
{
    const QString prefix = name + QLatin1Char('=');
    int i = -1;
    for (int k = 0; k < Params.size(); ++k)
        if (Params.at(k).startsWith(prefix, Qt::CaseInsensitive)) { i = k; break; }
    if (i < 0) {
        Params << prefix + type + QLatin1Char(',');
        i = Params.size() - 1;
    }
    if (!value.isEmpty())
        Params[i] = prefix + type + QLatin1Char(',') + value;
}

void TdmLoader::saveParams()
{
    TQzIniFile *ini = m_ctl->IniFile();
    // The section is emptied first, so parameters that no longer exist do not come back on a
    // restore.
    bool ok = ini->EraseSection(kParams);
    for (const QString &line : Params) {
        const int eq = line.indexOf(QLatin1Char('='));
        // The write stands before "&& ok", so the remaining lines are still attempted after a
        // failure. Cutting at the first "=" leaves any further ones in the value.
        ok = ini->WriteString(kParams, line.left(eq), line.mid(eq + 1)) && ok;
    }
    if (!ok)
        throw QzError(QStringLiteral("Impossibile scrivere il file %1").arg(ini->FileName()));
}

// Rebuilds the lines exactly as saveParams took them apart: key "ANNO" with "integer,2024" becomes
// "ANNO=integer,2024".
void TdmLoader::restoreParams()
{
    TQzIniFile *ini = m_ctl->IniFile();
    Params.clear();
    for (const QString &key : ini->ReadSection(kParams))
        Params << key + QLatin1Char('=') + ini->ReadString(kParams, key);
}

void TdmLoader::ValueParameters()
{
    if (!beginTask(30, QStringLiteral("Valorizzazione parametri"))) {
        // a resumed run uses the values chosen when this task completed
        restoreParams();
        return;
    }
    Params.clear();
    QStringList summary;
    for (const TXMLGruppoParametriType &g : m_ctl->Root().GruppoParametri) {
        // The dialog owns its frames, so their values must be read before it goes out of scope at
        // the end of each group.
        std::unique_ptr<TfmPar> dlg(new TfmPar(DialogParent));
        dlg->SetTitle(g.Description);
        int visible = 0;
        for (int j = 0; j < g.Parametro.size(); ++j) {
            const TXMLParametroType &p = g.Parametro.at(j);
            const QString kind = p.Type.toLower();
            TfrParam *frame = nullptr;
            if (kind == QLatin1String("lookup")) {
                auto *lf = new TfrParamLookup(dlg.get(), p.DataType);
                lf->SetKeyField(p.KeyField);
                lf->SetListField(p.ListField);
                // The query sees the values of the groups already confirmed, but not those of its
                // own group, which are stored only after the dialog closes.
                m_ctl->OpenConfigQuery(dlg.get(), p.Query, Params, lf->cdsL);
                frame = lf;
            } else if (kind == QLatin1String("date")) {
                frame = new TfrParamDate(dlg.get(), p.DataType);
            } else {
                frame = new TfrParamEdit(dlg.get(), p.DataType);
            }
            frame->setObjectName(QStringLiteral("frP%1").arg(j));
            frame->SetPosition(j);
            frame->SetHidden(p.Hidden);
            frame->SetCode(p.Code);
            frame->SetName(p.Name);
            frame->SetDescription(p.Desc);
            dlg->AddFrame(frame);
            if (!frame->IsHiddenParam())
                ++visible;
        }
        // A group made only of hidden parameters is not shown, and its frames' values are taken as
        // they are. Cancelling throws before anything is saved, so the next run asks for all
        // groups again.
        if (visible > 0 && ExecDialog(dlg.get()) != QDialog::Accepted)
            throw EAbortOp();
        for (TfrParam *f : dlg->Frames()) {
            setParam(f->Code(), f->Value(), f->DataType());
            // Hidden parameters are stored like the others but kept out of the log.
            if (!f->IsHiddenParam())
                summary << f->Name() + QStringLiteral(" = ") + f->DisplayValue();
        }
    }
    for (const QString &line : summary)
        m_ctl->AddLog(QStringLiteral("    >> ") + line);
    // The values are saved before the task is marked as done. In the reverse order, an
    // interruption between the two would make the next run skip the questions and restore old or
    // no values.
    saveParams();
    endTask(30);
}

void TdmLoader::RunUserMapping()
{
    if (!beginTask(40, QStringLiteral("Esecuzione mapping-utente")))
        return;
    for (int i = 0; i < m_ctl->Root().MappingList.MappingDialog.size(); ++i) {
        const TXMLMappingDialogType d = m_ctl->Root().MappingList.MappingDialog.at(i);
        m_ctl->AddLog(QStringLiteral("  ") + QStringLiteral("Mapping dialog: ") + QLatin1Char('"') + d.Title + QLatin1Char('"'));
        // The same dialog comes back until it ends with 1. Each round reloads the table from its
        // file, where the previous round saved it, so the mappings made so far are still there.
        for (;;) {
            const int r = PrepareMappingDialog(d);
            if (r == 1) {
                m_ctl->AddLog(QStringLiteral("    ") + QStringLiteral("Mapping (%1) ...").arg(d.Code));
                m_ctl->AddLog(QStringLiteral("    ") + QStringLiteral("  --> OK"));
                break;
            }
            m_ctl->AddLog(QStringLiteral("    ") + QStringLiteral("Mapping (%1) ...").arg(d.Title));
            if (r == 2) {
                m_ctl->AddLog(QStringLiteral("    ") + QStringLiteral("  --> RICHIESTA INTERRUZIONE DALL'UTENTE"));
                // "No" is the default button, so a careless Enter does not stop the import. "Yes"
                // throws before endTask, and the next run starts again from this task.
                if (QzMessageDlg(QStringLiteral("Vuoi davvero interrompere la procedura ?"), mtConfirmation, mbYesNo, 0, mbNo) == mrYes) {
                    m_ctl->AddLog(QStringLiteral("    ") + QStringLiteral("RICHIESTA INTERRUZIONE CONFERMATA !"));
                    throw EAbortOp();
                }
                m_ctl->AddLog(QStringLiteral("    ") + QStringLiteral("RICHIESTA INTERRUZIONE ANNULLATA !"));
            } else {
                m_ctl->AddLog(QStringLiteral("    ") + QStringLiteral("  --> MAPPING OBBLIGATORIO NON EFFETTUATO... RIPROVA"));
                QzMessageDlg(QStringLiteral("E' necessario effettuare il mapping di tutti i record per la tabella\n\"%1\"").arg(d.Title),
                             mtInformation, mbOK);
            }
        }
    }
    endTask(40);
}

// Returns 1 when the import may go on, 2 when the user asked to interrupt and 3 when a mandatory
// field is still empty. The mapping table is saved in all three cases.
int TdmLoader::PrepareMappingDialog(const TXMLMappingDialogType &d)
{
    std::unique_ptr<TfmMappTab> form(new TfmMappTab(DialogParent));
    WaitCursor wait;
    // ConfigSet leaves the target untouched when it does not know the dataset name; closing first
    // keeps the previous dialog's rows from being offered.
    cdsLookup->Close();
    ConfigSet(cdsLookup, d.LookupDataset);
    cdsMapTable->Close();
    const int i = FindMappingTable(d.Table);
    if (i < 0)
        throw QzError(QStringLiteral("non trovata map-table %1").arg(d.Table));
    const QString mapFile = m_ctl->LocalFileName(m_ctl->Root().MappingList.MappingTable.at(i).LocalDBFileName);
    cdsMapTable->LoadFromFile(mapFile);

    int result = 1;
    try {
        form->SetCode(d.Code);
        form->SetCaption(d.Title);
        form->SetRunId(m_ctl->RunId());
        form->SetLookupReload([this]() { RefreshConfigSet(cdsLookup); });
        // The dataset must be set before the columns, which are arranged against it at once; the
        // same holds for the lookup below.
        form->SetMapDataSet(cdsMapTable);
        form->SetColumns(d.Columns);
        form->SetWriteFields(d.WriteFields);
        form->SetKeyField(d.KeyField);
        bool ok = true;
        // A blank value means no fixed columns; any other text must be a number.
        const int fixed = d.FixedCols.trimmed().isEmpty() ? 0 : d.FixedCols.trimmed().toInt(&ok);
        if (!ok)
            throw QzError(QStringLiteral("Mapping %1: FixedCols \"%2\" non numerico").arg(d.Code, d.FixedCols));
        form->SetFixedCols(fixed);
        form->SetLookupDataSet(cdsLookup);
        form->SetLookupTitle(d.LookupTitle);
        form->SetLookupColumns(d.LookupColumns);
        form->SetLookupKeyField(d.LookupKeyField);

        // Automatic mapping needs a field on each side to compare, and it runs before the dialog
        // opens, so the user sees its results.
        if (!d.AutoMapField.isEmpty() && !d.LookupAutoMapField.isEmpty()) {
            m_ctl->AddLog(QStringLiteral("    ") + QStringLiteral("Esecuzione automapping per %1...").arg(d.Code));
            AutoMapRows(cdsMapTable, cdsLookup, d, form.get());
        } else {
            m_ctl->AddLog(QStringLiteral("      ") + QStringLiteral("NO automapping per %1...").arg(d.Code));
        }
        // The user is about to work in the dialog, which must not show the busy cursor.
        wait.restore();

        // Automatic mapping moves the current row, so the dialog is put back at the top.
        cdsMapTable->First();
        ExecDialog(form.get());
        // A break is looked at first, so a user who wants to stop is not told that the mapping is
        // incomplete. The dialog's own result is not used: closing it otherwise counts like OK.
        if (form->BreakRequested()) {
            result = 2;
        } else if (d.MandatoryMapping.toLower() == QLatin1String("true")) {
            QVector<int> cols;
            for (const auto &wf : form->WriteFields())
                cols << cdsMapTable->FieldIndexOrThrow(wf.first);
            // The first empty write field settles the answer and ends both loops: with row 0
            // complete and row 1 lacking one of two fields, row 2 is not read.
            for (int r = 0; r < cdsMapTable->RecordCount() && result == 1; ++r)
                for (int c : cols)
                    if (cdsMapTable->Value(r, c).toString().isEmpty()) {
                        result = 3;
                        break;
                    }
        }
    } catch (...) {
        // every mapping made so far stays saved, whatever went wrong
        cdsMapTable->MergeChangeLog();
        cdsMapTable->SaveToFile(mapFile);
        throw;
    }
    cdsMapTable->MergeChangeLog();
    cdsMapTable->SaveToFile(mapFile);
    return result;
}

// Fills the unmapped rows by looking up the text of AutoMapField in the lookup's matching field,
// ignoring case, so "kg" finds "KG". Rows without a match stay as they are for the user.
void TdmLoader::AutoMapRows(TQzClientDataSet *map, TQzClientDataSet *lookup, const TXMLMappingDialogType &d,
                            TfmMappTab *form)
{
    if (d.AutoMapField.isEmpty() || d.LookupAutoMapField.isEmpty())
        return;
    const int keyCol = map->FieldIndexOrThrow(d.KeyField);
    const int autoCol = map->FieldIndexOrThrow(d.AutoMapField);
    // Called only for its check: an unknown field stops the work here, before any row has been
    // changed.
    lookup->FieldIndexOrThrow(d.LookupAutoMapField);
    for (int r = 0; r < map->RecordCount(); ++r) {
        // A row that already has its key is left alone, which protects manual choices and earlier
        // mappings.
        if (!map->Value(r, keyCol).toString().isEmpty())
            continue;
        const QString value = TQzClientDataSet::ValueText(map->Value(r, autoCol), map->FieldDefs().at(autoCol).type);
        if (!lookup->Locate(d.LookupAutoMapField, value, Qt::CaseInsensitive))
            continue;
        // Locate has placed the lookup on the matching row; the map must be placed too, because
        // SetMapping copies between the two current rows while this loop reads by index.
        map->SetRecNo(r);
        m_ctl->AddLog(QStringLiteral("        ") + QStringLiteral("AUTOMAPPING: %1 (--> %2=%3)")
                                                    .arg(value, d.LookupKeyField, lookup->AsString(d.LookupKeyField)));
        form->SetMapping(QStringLiteral("A"));
    }
}

void TdmLoader::ConfigSet(TQzClientDataSet *target, const QString &datasetName)
{
    // Recorded before the checks, so RefreshConfigSet later repeats the request under the same
    // name.
    LastConfigSet = datasetName;
    const TXMLDatasetType *ds = m_ctl->Root().FindDataset(datasetName);
    if (!ds)
        return;
    if (ds->Type.toLower() == QLatin1String("local"))
        throw QzError(QStringLiteral("ConfigSet ERROR:  Dataset.type = \"local\" non ancora gestiti !!"));
    m_ctl->OpenConfigQuery(this, ds->Query, Params, target);
}

// Runs the last query again with the current parameters, so rows added at the source since then
// appear in the lookup list. It does nothing if no dataset was requested before.
void TdmLoader::RefreshConfigSet(TQzClientDataSet *target)
{
    if (!LastConfigSet.isEmpty())
        ConfigSet(target, LastConfigSet);
}

int TdmLoader::FindMappingTable(const QString &code) const
{
    return m_ctl->Root().FindMappingTable(code);
}
