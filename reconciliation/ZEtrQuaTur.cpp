/*
 * Edits the shifts of a day in a grid with a detail form, and has the day recomputed when a shift
 * is posted. The constructor binds every editor to a field through xdsMain and attaches the shift
 * rows of dmZetQuadra last. From then on the work is done in reactions: picking an entry or exit
 * time refills the duration, opening a lookup's search lays out its columns, and a change of row
 * refreshes the note on manual changes. The edit, post and delete hooks all raise QuadModified;
 * only the post hook goes on to recalculate.
 */
#include "reconciliation/ZEtrQuaTur.h"
#include "masterdata/ZetrTurni.h"
#include "masterdata/ZetuFormParts.h"
#include "reconciliation/ZetmQuadra.h"
#include "reconciliation/ZetuQuaTabs.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzDBEdits.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSearchForm.h"
#include <QDateTime>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>

// Registered during static set-up under the class name, so the page can be created by name alone.
static QzRegisterClass regQuaTur(QStringLiteral("TfrZetQuaTur"),
                                 [](QWidget *p) -> QWidget * { return new TfrZetQuaTur(p); });

// The base constructor has to run first: the detail sheet, its form and xdsMain used below all
// come from it.
TfrZetQuaTur::TfrZetQuaTur(QWidget *parent) : TfrQzDBRWGrid(parent)
{
    setObjectName(QStringLiteral("frZetQuaTur"));
    setToolTip(QStringLiteral("Turni"));
    QWidget *d = tsDetail;
    QFormLayout *form = DetailForm();
    auto label = [d](const char *name, const QString &text) {
        auto *l = new QLabel(text, d);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    // Binds the editor to its field only; the list it offers is given separately by SetLookup, and
    // that query must return the key column stored in the field.
    auto lookup = [this, d](const char *name, const QString &field) {
        auto *l = new TQzDBLookupEdit(d);
        l->setObjectName(QString::fromLatin1(name));
        l->SetDataSource(xdsMain, field);
        return l;
    };
    auto check = [this, d](const char *name, const QString &text, const QString &field) {
        auto *c = new TQzDBCheckBox(text, d);
        c->setObjectName(QString::fromLatin1(name));
        c->SetDataSource(xdsMain, field);
        return c;
    };
    // Shared by entry and exit flexibility, and limited to rows neither deleted nor ended. The
    // order of the columns matters: SetupTurSearchColumns titles them by position. ##WHERE## is
    // not SQL but a place held for a condition, so it must stay in the text.
    const QString flexSql = QStringLiteral(
        "SELECT IFLESID, SFLESCOD, SFLESLDESC, DSTART, DEND, DINSERT, DDELETE FROM TFLES_FLESS "
        "WHERE ##WHERE## AND (DDELETE IS NULL)  AND (DEND IS NULL) ORDER BY SFLESCOD");

    // only live presence types
    xdblTsaTs = lookup("xdblTsaTs", QStringLiteral("ITSAID"));
    // The codes are text, so they are padded with zeros to sort like numbers: "9" becomes "00009"
    // and comes before "00010", where plain text order would put "10" first. The inner join also
    // drops types without a matching row in TTGS_TIPOGEST.
    xdblTsaTs->SetLookup(QStringLiteral("SELECT tsa.ITSAID, tsa.ITSACOD, tsa.STSASDESC, tsa.IPREASSID, tsa.DDELETE "
                                        "FROM TTSA_TIPOSERASS tsa INNER JOIN TTGS_TIPOGEST tgs ON (tgs.ITGSID = tsa.ITGSID) "
                                        "WHERE ##WHERE## AND (tsa.DDELETE IS NULL) AND (tsa.IPREASSID=1) "
                                        "ORDER BY LPAD(tsa.ITSACOD, 5, '0')"),
                         QStringLiteral("ITSAID"), QStringLiteral("STSASDESC"));
    laTsa = label("laTsa", QStringLiteral("Tipologia di Servizio"));
    form->addRow(laTsa, xdblTsaTs);

    xdblIn = ZetTimeLookup("xdblIn", xdsMain, QStringLiteral("IOREMININ"), d);
    laIn = label("laIn", QStringLiteral("Ora Ingresso"));
    form->addRow(laIn, xdblIn);
    xdblOut = ZetTimeLookup("xdblOut", xdsMain, QStringLiteral("IOREMINOUT"), d);
    laOut = label("laOut", QStringLiteral("Ora Uscita"));
    form->addRow(laOut, xdblOut);
    xdblFlesIn = lookup("xdblFlesIn", QStringLiteral("IFLESIN"));
    xdblFlesIn->SetLookup(flexSql, QStringLiteral("IFLESID"), QStringLiteral("SFLESCOD"));
    laFlesIn = label("laFlesIn", QStringLiteral("Flessibilità Ingresso"));
    form->addRow(laFlesIn, xdblFlesIn);
    xdlblFlesOut = lookup("xdlblFlesOut", QStringLiteral("IFLESOUT"));
    xdlblFlesOut->SetLookup(flexSql, QStringLiteral("IFLESID"), QStringLiteral("SFLESCOD"));
    laFlesOut = label("laFlesOut", QStringLiteral("Flessibilità Uscita"));
    form->addRow(laFlesOut, xdlblFlesOut);
    xdblDurata = ZetTimeLookup("xdblDurata", xdsMain, QStringLiteral("IQTUDURATA"), d);
    laDurata = label("laDurata", QStringLiteral("Durata"));
    form->addRow(laDurata, xdblDurata);

    // The three break settings, whether there is one, its minutes and the hours of work after
    // which it applies, are separate fields but read as one sentence, so they share a form row.
    xdbckPausa = check("xdbckPausa", QStringLiteral("Pausa obbligatoria di minuti :"), QStringLiteral("LQTUPAUSA"));
    xneMinPausa = new TQzDBEdit(d);
    xneMinPausa->setObjectName(QStringLiteral("xneMinPausa"));
    xneMinPausa->SetKind(TQzDBEdit::ekInteger);
    xneMinPausa->setMaxLength(2);
    // Together with the length of two this limits the break to whole minutes from 0 to 99. The
    // validator is a child of the field and is deleted with it.
    xneMinPausa->setValidator(new QIntValidator(0, 99, xneMinPausa));
    xneMinPausa->setMaximumWidth(50);
    xneMinPausa->SetDataSource(xdsMain, QStringLiteral("IQTUPAUSAMIN"));
    xdlPausaDopoOre = ZetTimeLookup("xdlPausaDopoOre", xdsMain, QStringLiteral("IQTUPAUSADOPOORE"), d);
    form->addRow(ZetFormRow(d, {xdbckPausa, xneMinPausa, label("laPausaDopoOre", QStringLiteral("dopo ore di lavoro :")),
                                xdlPausaDopoOre}));
    xdbckPausaScala = check("xdbckPausaScala",
                            QStringLiteral("Detrai la pausa al di sotto delle ore previste nel campo dopo ore di lavoro."),
                            QStringLiteral("LQTUPAUSASCALA"));
    form->addRow(xdbckPausaScala);
    xdbckControlPausa = check("xdbckControlPausa",
                              QStringLiteral("Controlla che la DURATA della pausa sia SEMPRE eseguita completamente."),
                              QStringLiteral("LQTUCONTROLPAUSA"));
    form->addRow(xdbckControlPausa);
    lbManualMod = label("lbManualMod", QString());
    lbManualMod->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    form->addRow(lbManualMod);

    for (TQzDBLookupEdit *l : {xdblTsaTs, xdblFlesIn, xdlblFlesOut})
        l->setMaximumWidth(400);
    // One slot serves all seven lookups; it tells them apart by the field name of the sender, so a
    // lookup added here also needs a branch there.
    for (TQzDBLookupEdit *l : {xdblTsaTs, xdblIn, xdblOut, xdblFlesIn, xdlblFlesOut, xdblDurata, xdlPausaDopoOre})
        connect(l, &TQzDBLookupEdit::ShowSearchForm, this, &TfrZetQuaTur::SetupTurSearchColumns);
    // Only entry and exit trigger the calculation. The duration is left out, so a value picked
    // there by hand stays until one of the two times changes, and setting it from code does not
    // call the slot again.
    for (TQzDBLookupEdit *l : {xdblIn, xdblOut})
        connect(l, &TQzDBLookupEdit::KeyChanged, this, &TfrZetQuaTur::ComputeShiftDuration);

    // The raw keys, such as IOREMININ, are listed as hidden columns beside the visible column with
    // the readable text, such as OMIN.
    SetColumns({
        {QStringLiteral("IQTUID"), QString(), -1, false, QString()},
        {QStringLiteral("DQTUDATE"), QStringLiteral("Data"), 90, true, QString()},
        {QStringLiteral("STSASDESC"), QStringLiteral("Tipologia di servizio"), 180, true, QString()},
        {QStringLiteral("IOREMININ"), QString(), -1, false, QString()},
        {QStringLiteral("OMIN"), QStringLiteral("Ora Ingresso"), -1, true, QString()},
        {QStringLiteral("IFLESIN"), QString(), -1, false, QString()},
        {QStringLiteral("FLESIN"), QStringLiteral("Fles Ingresso"), -1, true, QString()},
        {QStringLiteral("IOREMINOUT"), QString(), -1, false, QString()},
        {QStringLiteral("OMOUT"), QStringLiteral("Ora Uscita"), -1, true, QString()},
        {QStringLiteral("IFLESOUT"), QString(), -1, false, QString()},
        {QStringLiteral("FLESOUT"), QStringLiteral("Fles Uscita"), -1, true, QString()},
        {QStringLiteral("IQTUDURATA"), QString(), -1, false, QString()},
        {QStringLiteral("DURATA"), QStringLiteral("Durata"), -1, true, QString()},
        {QStringLiteral("ITSAID"), QString(), -1, false, QString()},
        {QStringLiteral("DMODIFIED"), QStringLiteral("Turno inserito/modificato manualmente"), 240, true, QString()},
    });
    SetFormatter(&TfrZetQuaTur::Format);
    // the texts of the list are joined from other tables, and the stamp is the server's
    SetRefreshAfterPost(true);
    // Done last, when all editors and columns exist. Without dmZetQuadra the page is still built,
    // only with no rows, and xdsMainDataChange allows for that.
    if (dmZetQuadra)
        SetDataSet(dmZetQuadra->xqcQuaTrn);
}

// Shows the manual-change stamp as a yes or no: any date means yes, null means no. For other
// columns it returns an invalid value, meaning it has nothing to say about them.
QVariant TfrZetQuaTur::Format(const QString &field, const QVariant &value, int role)
{
    if (field.compare(QLatin1String("DMODIFIED"), Qt::CaseInsensitive) != 0)
        return QVariant();
    return YesNoCell(!value.isNull(), role);
}

// A null stamp gives an empty text, which blanks the red label. The hour is on the 24-hour clock
// with a dot, so a change made at 14:07 ends in "ore 14.07".
QString TfrZetQuaTur::ManualModText(const QVariant &stamp)
{
    if (stamp.isNull())
        return QString();
    const QDateTime t = stamp.toDateTime();
    return QStringLiteral("Data intervento manuale di inserimento o modifica turno: ") + t.toString(QStringLiteral("dd/MM/yyyy"))
           + QStringLiteral(" ore ") + t.toString(QStringLiteral("hh.mm"));
}

// Lays out the search dialog according to the field being looked up. Titles are matched to the
// query's columns by position, so changing the order of a SELECT in the constructor means changing
// the lists here. A field that fits no branch leaves the dialog as it came.
void TfrZetQuaTur::SetupTurSearchColumns(TQzDBLookupEdit *sender, TfmQzSearch *dialog)
{
    if (!sender || !dialog)
        return;
    // columns beyond those named stay out of sight and out of the search
    auto columns = [dialog](const QStringList &titles) {
        for (int i = 0; i < dialog->ColumnCount(); ++i) {
            const bool named = i < titles.size();
            // Column 0 holds the key: it is hidden but stays searchable, which is why its title is
            // an empty placeholder. For flexibility, three titles against seven selected columns
            // leave the code and description visible and hide the last four.
            dialog->SetColumnVisible(i, named && i > 0);
            dialog->SetColumnSearchable(i, named);
            if (named && i > 0)
                dialog->SetColumnTitle(i, titles.at(i));
        }
    };
    // Upper case on both sides, so the spelling used when the field was bound does not matter.
    const QString field = sender->DataField().toUpper();
    if (field == QLatin1String("IOREMININ") || field == QLatin1String("IOREMINOUT")
        || field == QLatin1String("IQTUDURATA") || field == QLatin1String("IQTUPAUSADOPOORE")) {
        dialog->setWindowTitle(laIn->text());
        columns({QString(), laIn->text()});
        dialog->SetFormWidth(200);
    } else if (field == QLatin1String("IFLESIN") || field == QLatin1String("IFLESOUT")) {
        dialog->setWindowTitle(QStringLiteral("Flessibilita'"));
        columns({QString(), QStringLiteral("Codice"), laFlesIn->text()});
        dialog->SetFormWidth(400);
    } else if (field == QLatin1String("ITSAID")) {
        dialog->setWindowTitle(QStringLiteral("Tipo Turno"));
        columns({QString(), QStringLiteral("Codice"), QStringLiteral("Tipo")});
        // This query joins two tables, so the search names carry the tsa alias; a bare name would
        // be ambiguous if both tables had that column.
        dialog->SetColumnSearchName(1, QStringLiteral("tsa.ITSACOD"));
        dialog->SetColumnSearchName(2, QStringLiteral("tsa.STSASDESC"));
        dialog->SetFormWidth(400);
    }
}

// Fills in the duration from the two chosen times. When ShiftDuration reports no result, the
// duration already there is kept rather than set to 0. The night flag is an output the call
// requires and is not used here.
void TfrZetQuaTur::ComputeShiftDuration()
{
    int duration = 0;
    bool night = false;
    if (ShiftDuration(xdblIn->KeyValue(), xdblOut->KeyValue(), duration, night))
        xdblDurata->SetKeyValue(duration);
}

void TfrZetQuaTur::xdsMainDataChange()
{
    QzQueryCollection *ds = DataSet();
    QVariant stamp;
    // A row being inserted may have no record number yet but does have values to read, hence the
    // test on the state. In browse state without a current row, or without the column, the stamp
    // stays null and the label is cleared.
    if (ds && ds->Active() && ds->FieldIndex(QStringLiteral("DMODIFIED")) >= 0
        && (ds->RecNo() >= 0 || ds->state() != QzQueryCollection::dsBrowse))
        stamp = ds->FieldByName(QStringLiteral("DMODIFIED"));
    lbManualMod->setText(ManualModText(stamp));
}

// Raises the flag when editing, without waiting for a post, so it stays raised even if the edit is
// then given up.
void TfrZetQuaTur::AfterEdit()
{
    QuadModified = true;
}

// The flag is raised before the early return, so a post counts as a change even when no
// recalculation follows.
void TfrZetQuaTur::AfterPost()
{
    QuadModified = true;
    if (!m_recalcOnPost || !dmZetQuadra)
        return;
    // The call receives the day rows, not the shift, so xqcQuadra must still stand on the day this
    // shift belongs to. The message appears only if Guarded returns true, so the user is not told
    // of a recalculation that failed.
    if (Guarded([]() { dmZetQuadra->RicalcolaGiorno(dmZetQuadra->xqcQuadra); }))
        QzMessageDlg(QStringLiteral("Turno modificato: eseguito ricalcolo quadratura giornaliera"), mtInformation, mbYes);
}

// Only raises the flag; the recalculation in AfterPost is not started from here.
void TfrZetQuaTur::AfterDelete()
{
    QuadModified = true;
}
