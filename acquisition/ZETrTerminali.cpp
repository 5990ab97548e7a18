/*
 * Shows the terminals in an orderable grid with a detail form, and below it the record layout of
 * the current one as a tree. Moving in the grid reloads the tree from BTRMTRC. Editing a tree
 * value or restoring the model's default goes through the dataset's Edit and Post, whereas loading
 * a file writes straight to the table and then refreshes the dataset. Layout text is kept as UTF-8
 * bytes, so the paths that write or read it convert accordingly.
 */
#include "acquisition/ZETrTerminali.h"
#include "acquisition/ZETmOrg.h"
#include "acquisition/ZETrTrc.h"
#include "core/ZETuUtil.h"
#include "suite/QzConnection.h"
#include "suite/QzDBEdits.h"
#include "suite/QzError.h"
#include "suite/QzImages.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSearchForm.h"
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QValidator>
#include <QVBoxLayout>

namespace
{
// Letters a to z typed into the description become capitals; everything else stays.
class UpperLatinValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // The text is changed in place and is always acceptable, so no typing is refused. Capitals sit
    // 32 places below the small letters: 'a' is 97 and 'A' 65. Accented letters are outside the
    // range and stay as typed.
    State validate(QString &input, int &) const override
    {
        for (QChar &c : input)
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                c = QChar(c.unicode() - 32);
        return Acceptable;
    }
};

// The first three columns are addressed by position in xdlModelloShowSearchForm, so changing their
// order here means changing the indexes there.
const char *kModelList = "SELECT IORGID, SORGMOD, SORGMARCA,DDELETE, DEND, ILOCKED   FROM TORG_OROLOGI  "
                         "WHERE ##WHERE##    AND (DEND IS NULL) AND (DDELETE IS NULL)";
}

TfrZETTerminali::TfrZETTerminali(QWidget *parent) : TfrQzOrdGrid(parent)
{
    setObjectName(QStringLiteral("frZETTerminali"));
    setToolTip(QStringLiteral("Elenco Terminali"));

    xdeDesc = new TQzDBEdit(tsDetail);
    xdeDesc->setObjectName(QStringLiteral("xdeDesc"));
    xdeDesc->setMaxLength(100);
    xdeDesc->setValidator(new UpperLatinValidator(xdeDesc));
    xdeDesc->SetDataSource(xdsMain, QStringLiteral("STRMDESC"));
    xdlModello = new TQzDBLookupEdit(tsDetail);
    xdlModello->setObjectName(QStringLiteral("xdlModello"));
    xdlModello->SetDataSource(xdsMain, QStringLiteral("IORGID"));
    xdlModello->SetLookup(QString::fromLatin1(kModelList), QStringLiteral("IORGID"), QStringLiteral("SORGMOD"));
    connect(xdlModello, &TQzDBLookupEdit::ShowSearchForm, this, &TfrZETTerminali::xdlModelloShowSearchForm);
    laDesc = new QLabel(QStringLiteral("Descrizione"), tsDetail);
    laDesc->setObjectName(QStringLiteral("laDesc"));
    laModello = new QLabel(QStringLiteral("Modello"), tsDetail);
    laModello->setObjectName(QStringLiteral("laModello"));
    DetailForm()->addRow(laDesc, xdeDesc);
    DetailForm()->addRow(laModello, xdlModello);

    SetColumns({
        {QStringLiteral("ITRMID"), QString(), -1, false, QString()},
        {QStringLiteral("IORGID"), QString(), -1, false, QString()},
        {QStringLiteral("ITRMCOD"), QStringLiteral("Codice"), -1, true, QString()},
        {QStringLiteral("STRMDESC"), QStringLiteral("Descrizione"), 300, true, QString()},
        {QStringLiteral("BTRMTRC"), QString(), -1, false, QString()},
        {QStringLiteral("SORGMOD"), QStringLiteral("Modello"), 200, true, QString()},
        {QStringLiteral("SORGMARCA"), QStringLiteral("Ditta"), 200, true, QString()},
        {QStringLiteral("BORGTRC"), QString(), -1, false, QString()},
        {QStringLiteral("DSTART"), QString(), -1, false, QString()},
        {QStringLiteral("DEND"), QString(), -1, false, QString()},
        {QStringLiteral("DINSERT"), QString(), -1, false, QString()},
        {QStringLiteral("DDELETE"), QString(), -1, false, QString()},
    });
    // the model's name and maker come from the join
    SetRefreshAfterPost(true);

    // the list above, the terminal's layout below
    auto *outer = static_cast<QVBoxLayout *>(layout());
    // The pages leave the layout before the splitter takes them, so that the layout manages the
    // splitter alone. The cast relies on the base class having a QVBoxLayout.
    outer->removeWidget(pcMain);
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(pcMain);
    frZETTrc1 = new TfrZETTrc(Splitter1);
    frZETTrc1->setObjectName(QStringLiteral("frZETTrc"));
    Splitter1->addWidget(frZETTrc1);
    // Extra height is shared one part to the list and two to the layout tree.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 2);
    outer->addWidget(Splitter1, 1);

    acLoadDefaultTrc = new QAction(QzNamedIcon(QStringLiteral("ZETLOADDEFAULT")),
                                   QStringLiteral("Ricarica Valori di Default"), this);
    acLoadDefaultTrc->setObjectName(QStringLiteral("acLoadDefaultTrc"));
    acLoadDefaultTrc->setToolTip(QStringLiteral("Carica Tracciato Default"));
    acGetTracciato = new QAction(QzNamedIcon(QStringLiteral("EXTENDPROP")), QStringLiteral("Carica Tracciato Record"), this);
    acGetTracciato->setObjectName(QStringLiteral("acGetTracciato"));
    acGetTracciato->setToolTip(QStringLiteral("Carica Tracciato Record"));
    // terminals are never deleted here
    xacDelete->setVisible(false);
    tbMain->addSeparator();
    tbMain->addAction(acLoadDefaultTrc);
    tbMain->addAction(acGetTracciato);
    for (QAction *a : {acLoadDefaultTrc, acGetTracciato})
        if (auto *b = qobject_cast<QToolButton *>(tbMain->widgetForAction(a)))
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(acLoadDefaultTrc, &QAction::triggered, this, &TfrZETTerminali::acLoadDefaultTrcExecute);
    connect(acGetTracciato, &QAction::triggered, this, &TfrZETTerminali::acGetTracciatoExecute);
    connect(frZETTrc1->acTrc, &QAction::triggered, this, &TfrZETTerminali::frZETTrc1acTrcExecute);
    connect(xacInsert, &QAction::triggered, this, &TfrZETTerminali::xacInsertExecute);
}

TfrZETTerminali::~TfrZETTerminali() = default;

// The IsAdministrator callback, when set, decides alone; otherwise the profile of the dataset's
// connection does. With neither a callback nor a dataset the answer is no. A refusal is already
// shown to the user here, so callers just return.
bool TfrZETTerminali::administrator()
{
    bool ok = false;
    if (IsAdministrator)
        ok = IsAdministrator();
    else if (DataSet())
        ok = QzAccessProfile(DataSet()->Connection(), TdmQzConnection::AdminProfile);
    if (!ok)
        QzShowMessage(QStringLiteral("Questa operazione è consentita al solo amministratore"));
    return ok;
}

void TfrZETTerminali::xdsMainDataChange()
{
    QzQueryCollection *ds = DataSet();
    // Without a current record the tree must be emptied, or it would go on showing the previous
    // terminal's layout.
    if (!ds || !ds->Active() || ds->IsEmpty() || ds->RecNo() < 0) {
        frZETTrc1->Clear();
        return;
    }
    const QVariant trc = ds->FieldByName(QStringLiteral("BTRMTRC"));
    if (trc.isNull())
        frZETTrc1->Clear();
    else
        frZETTrc1->LoadTrcXml(QString::fromUtf8(trc.toByteArray()));
}

void TfrZETTerminali::xacInsertExecute()
{
    // A terminal being added has no layout yet: the data module supplies the model's one when the
    // record is posted.
    frZETTrc1->Clear();
}

void TfrZETTerminali::xdlModelloShowSearchForm(TQzDBLookupEdit *sender, TfmQzSearch *dialog)
{
    if (!sender || !dialog || sender->DataField().toUpper() != QLatin1String("IORGID"))
        return;
    dialog->setWindowTitle(QStringLiteral("Orologi"));
    // Column 0 is the key: it can be searched but is hidden. Columns 1 and 2, model and maker, are
    // shown, and those from 3 on are neither shown nor searchable.
    for (int i = 0; i < dialog->ColumnCount(); ++i) {
        dialog->SetColumnVisible(i, i == 1 || i == 2);
        dialog->SetColumnSearchable(i, i <= 2);
    }
    if (dialog->ColumnCount() > 2) {
        dialog->SetColumnTitle(1, laModello->text());
        dialog->SetColumnTitle(2, QStringLiteral("Ditta "));
    }
    dialog->SetFormWidth(400);
    if (dialog->ColumnCount() > 2) {
        dialog->SetColumnWidth(1, 190);
        dialog->SetColumnWidth(2, 150);
    }
}

void TfrZETTerminali::frZETTrc1acTrcExecute()
{
    QzQueryCollection *ds = DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty())
        return;
    if (!administrator())
        return;
    QTreeWidgetItem *node = frZETTrc1->tvTrc->currentItem();
    // Nodes down to level 2 are not editable, so the command ignores them.
    if (!node || TfrZETTrc::Level(node) <= 2)
        return;
    Guarded([&]() {
        // A record already being edited or inserted keeps its pending changes; only one in browse
        // is put into edit.
        if (ds->state() == QzQueryCollection::dsBrowse)
            ds->Edit();
        const int r = frZETTrc1->EditTrcValue();
        // A nonzero result is an error code: the record is cancelled before the message appears,
        // so it does not stay in edit behind the dialog. The return leaves only the lambda.
        if (r != 0) {
            ds->Cancel();
            QzMessageDlg(ClockInErrorText(r), mtInformation, mbOK);
            return;
        }
        // the edited layout becomes the terminal's own
        if (frZETTrc1->Changed())
            ds->SetFieldByName(QStringLiteral("BTRMTRC"), frZETTrc1->DocumentXml().toUtf8());
        try {
            // The post also runs when the value was not changed, which ends the edit begun above.
            // If it fails, the edit is cancelled and the error passed on to Guarded.
            ds->Post();
        } catch (const QzError &) {
            ds->Cancel();
            throw;
        }
    });
}

void TfrZETTerminali::acLoadDefaultTrcExecute()
{
    QzQueryCollection *ds = DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty() || !dmZETOrg)
        return;
    if (!administrator())
        return;
    if (QzMessageDlg(QStringLiteral("Vuoi ripristinare il tracciato record originale?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    bool noLayout = false;
    Guarded([&]() {
        if (ds->state() == QzQueryCollection::dsBrowse)
            ds->Edit();
        try {
            // The layout is set explicitly because the data module's handler leaves it alone when
            // the model is unchanged, as it is in a plain restore.
            const QVariant layout = dmZETOrg->ModelLayout(ds->FieldByName(QStringLiteral("IORGID")).toInt());
            noLayout = layout.isNull();
            // the model's layout becomes the terminal's own again
            if (!noLayout)
                ds->SetFieldByName(QStringLiteral("BTRMTRC"), layout.toString().toUtf8());
            ds->Post();
        } catch (const QzError &) {
            ds->Cancel();
            throw;
        }
    });
    // a model without a layout leaves the stored one and an empty tree
    if (noLayout)
        frZETTrc1->Clear();
}

void TfrZETTerminali::acGetTracciatoExecute()
{
    QzQueryCollection *ds = DataSet();
    if (!ds || !dmZETOrg)
        return;
    // The last argument makes No the default answer, because the stored layout is about to be
    // overwritten.
    if (QzMessageDlg(QStringLiteral("Vuoi sovrascrivere il tracciato record?"), mtConfirmation, mbYesNo, 0, mbNo) != mrYes)
        return;
    // PromptLayoutFile, when set, replaces the file dialog. Cancelling the dialog gives an empty
    // name, handled below.
    const QString file = PromptLayoutFile
        ? PromptLayoutFile()
        : QFileDialog::getOpenFileName(this, QStringLiteral("Scegliere il file Xml contenente il tracciato record"),
                                       QString(), QStringLiteral("Xml files (*.xml *.XML)"));
    // The key is read before the refresh, which may move the current record; Locate uses it
    // afterwards to return to the same terminal.
    const QVariant key = ds->Active() && !ds->IsEmpty() ? ds->FieldByName(QStringLiteral("ITRMID")) : QVariant();
    if (key.isNull()) {
        QzMessageDlg(QStringLiteral("Selezionare un terminale per acquisire tracciato"), mtInformation, mbOK);
    } else if (file.isEmpty()) {
        QzMessageDlg(QStringLiteral("Scegliere il file xml contenente il tracciato"), mtInformation, mbOK);
    } else {
        Guarded([&]() {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly))
                throw QzError(QStringLiteral("Impossibile leggere il file \"%1\": %2").arg(file, f.errorString()));
            const QByteArray bytes = f.readAll();
            // This bypasses the dataset, whose copy of the layout is out of date until the refresh
            // below.
            dmZETOrg->StoreTerminalLayout(key.toInt(), bytes);
        });
    }
    // A separate Guarded block, placed after the branches, so the list is also refreshed when no
    // terminal or file was chosen.
    Guarded([&]() {
        if (!ds->Active())
            return;
        ds->Refresh();
        if (!key.isNull())
            ds->Locate(QStringLiteral("ITRMID"), key);
        // Called directly so that the tree shows the new bytes even when the current row has not
        // moved.
        xdsMainDataChange();
    });
}
