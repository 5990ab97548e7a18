/*
 * Builds the list and the detail of the reconciliation profiles: the editors are bound to fields
 * of xdsMain, and the list gets its columns and formatter at the end of the constructor. The flag
 * boxes drive the Sì/No labels beside them, and the overtime flag also picks the page shown in
 * pnSaldoOpzioni. Those handlers run both from toggled and from DataChange, so they read the boxes
 * and take no argument. The minute lookups send their search dialog through SetupMinutesSearch to
 * ZetMinutesSearchColumns, which lays out the columns by position.
 */
#include "masterdata/ZETrPrfQua.h"
#include "masterdata/ZetuFormParts.h"
#include "suite/QzDBEdits.h"
#include "suite/QzSearchForm.h"
#include <QBrush>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QTimer>
#include <QTabWidget>

namespace {

// The column order matters: ZetMinutesSearchColumns addresses IMINID as 0, SMINLDESC as 1 and
// IMINSEQ as 2. The ##WHERE## marker is not SQL and has to be replaced before the statement can
// run.
const char *const kMinutes = "SELECT IMINID, SMINLDESC,IMINSEQ FROM TMIN_MINUTI WHERE ##WHERE## ORDER BY IMINSEQ";

} // namespace

// Field names are compared without regard to case, and any other field gets an invalid QVariant
// for every role. Only 1 counts as yes: 1 gives "Sì" in red, while 0, 2 and null give "No" without
// a colour.
QVariant PrfQuaFormatter(const QString &field, const QVariant &value, int role)
{
    if (field.compare(QLatin1String("LPRFTRENTASEIORA"), Qt::CaseInsensitive) != 0)
        return QVariant();
    const bool yes = !value.isNull() && value.toInt() == 1;
    switch (role) {
    case Qt::DisplayRole:
        return yes ? QStringLiteral("Sì") : QStringLiteral("No");
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::ForegroundRole:
        return yes ? QVariant(QBrush(Qt::red)) : QVariant();
    default:
        return QVariant();
    }
}

// The members must be assigned before the connections and the first chkStraordinarioClick()
// further down, because the handlers dereference them unchecked. The widgets have a Qt parent in
// the detail page, which deletes them.
TfrZETPrfQua::TfrZETPrfQua(QWidget *parent) : TfrQzDBRWGrid(parent)
{
    setObjectName(QStringLiteral("frZETPrfQua"));
    QWidget *d = tsDetail;
    QFormLayout *form = DetailForm();
    auto edit = [this, d](const char *name, const QString &field, int maxLength) {
        auto *e = new TQzDBEdit(d);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        e->SetDataSource(xdsMain, field);
        return e;
    };
    auto check = [this, d](const char *name, const QString &text, const QString &field) {
        auto *c = new TQzDBCheckBox(text, d);
        c->setObjectName(QString::fromLatin1(name));
        c->SetDataSource(xdsMain, field);
        return c;
    };
    // The minute lookups share one statement and differ in object name and bound field. A field
    // added through this helper must also be listed in SetupMinutesSearch to get the search
    // layout.
    auto minutes = [this, d](const char *name, const QString &field) {
        auto *l = new TQzDBLookupEdit(d);
        l->setObjectName(QString::fromLatin1(name));
        l->SetDataSource(xdsMain, field);
        l->SetLookup(QString::fromLatin1(kMinutes), QStringLiteral("IMINID"), QStringLiteral("SMINLDESC"),
                     QStringLiteral("SMINLDESC"));
        return l;
    };
    auto text = [d](const QString &t) { return new QLabel(t, d); };

    xdeCod = edit("xdeCod", QStringLiteral("SPRFCOD"), 4);
    xdeCod->SetRequired(true);
    form->addRow(QStringLiteral("Codice"), xdeCod);
    xdeDesc = edit("xdeDesc", QStringLiteral("SPRFQUADESC"), 100);
    xdeDesc->SetRequired(true);
    form->addRow(QStringLiteral("Descrizione"), xdeDesc);

    chkStraordinario = check("chkStraordinario", QStringLiteral("Straordinario abilitato?"), QStringLiteral("LPRFQUASTRA"));
    lbStraordinario = ZetFlagLabel("lbStraordinario", d);
    form->addRow(ZetFormRow(d, {chkStraordinario, lbStraordinario}));

    xneMinStra = edit("xneMinStra", QStringLiteral("IPRFQUAMINSTRA"), 3);
    xneMinStra->SetKind(TQzDBEdit::ekInteger);
    // The validator admits 0 to 999, so 850 can still be typed; the limit of 720 is enforced by
    // xneMinStraValidate. The edit owns the validator.
    xneMinStra->setValidator(new QIntValidator(0, 999, xneMinStra));
    // without overtime an empty threshold is no question to ask
    xneMinStra->OnValidate = [this](TQzDBEdit *, const QString &t) {
        // Only an empty text with overtime off skips the range check. With the box off, 800 is
        // still refused; with it on, an empty text fails because it is no number.
        if (!chkStraordinario->isChecked() && t.trimmed().isEmpty())
            return QString();
        return xneMinStraValidate(t);
    };
    xdblMinStra = minutes("xdblMinStra", QStringLiteral("IPRFQUACSMIN"));
    form->addRow(ZetFormRow(d, {text(QStringLiteral("Dopo n. min (compreso tra 0 e 720):")), xneMinStra,
                                text(QStringLiteral("Per frazioni di min :")), xdblMinStra}));

    chkNoDnMin = check("chkNoDnMin", QStringLiteral("Non contare i minuti di \"Dopo n. min\" nel saldo"),
                       QStringLiteral("LPRFQUANODNMIN"));
    // the threshold option and the justification-balance group take turns in one place,
    // so the form never has to give a row back its room
    pnSaldoOpzioni = new QStackedWidget(d);
    pnSaldoOpzioni->setObjectName(QStringLiteral("pnSaldoOpzioni"));
    pnNoDnMin = ZetFormRow(pnSaldoOpzioni, {chkNoDnMin});
    pnNoDnMin->setObjectName(QStringLiteral("pnNoDnMin"));
    pnSaldoOpzioni->addWidget(pnNoDnMin);
    form->addRow(pnSaldoOpzioni);

    pnSaldoGiu = new QWidget(pnSaldoOpzioni);
    pnSaldoGiu->setObjectName(QStringLiteral("pnSaldoGiu"));
    {
        auto *h = new QHBoxLayout(pnSaldoGiu);
        h->setContentsMargins(0, 0, 0, 0);
        auto *lb = new QLabel(QStringLiteral("Considera il saldo nei giustificativi che\nignorano il profilo di quadratura"),
                              pnSaldoGiu);
        lb->setObjectName(QStringLiteral("lbSaldoGiu"));
        chkSaldosommagiu = new TQzDBCheckBox(QString(), pnSaldoGiu);
        chkSaldosommagiu->setObjectName(QStringLiteral("chkSaldosommagiu"));
        chkSaldosommagiu->SetDataSource(xdsMain, QStringLiteral("LPRFSALDOADDGIU"));
        lbSaldosommagiu = ZetFlagLabel("lbSaldosommagiu", pnSaldoGiu);
        h->addWidget(lb);
        h->addWidget(chkSaldosommagiu);
        h->addWidget(lbSaldosommagiu);
        h->addStretch(1);
    }
    pnSaldoOpzioni->addWidget(pnSaldoGiu);

    xdblPlusNeg = minutes("xdblPlusNeg", QStringLiteral("IPRFQUAPLUSNEG"));
    form->addRow(ZetFormRow(d, {text(QStringLiteral("Plus Negativo concesso :")), text(QStringLiteral("per min:")), xdblPlusNeg}));

    chk36ora = check("chk36ora",
                     QStringLiteral("Abilita la gestione giornaliera automatica della 36esima ora da recuperare?"),
                     QStringLiteral("LPRFTRENTASEIORA"));
    lb36ora = ZetFlagLabel("lb36ora", d);
    form->addRow(ZetFormRow(d, {chk36ora, lb36ora}));
    xdblQuaNrMin36ora = minutes("xdblQuaNrMin36ora", QStringLiteral("IPRFQUANRMIN36ORA"));
    form->addRow(ZetFormRow(d, {text(QStringLiteral("Numero di minuti massimi concedibili giornalmente per 36esima ora se\n"
                                                    "il dipendente effettua dello straordinario:")),
                                xdblQuaNrMin36ora}));
    auto *note = new QLabel(QStringLiteral(
        "NOTA: la procedura concede ogni giorno, come 36esima ora, una parte dei minuti di straordinario. Tali minuti "
        "non vengono conteggiati nel saldo globale ma confluiscono in una banca ore separata gestita con i "
        "giustificativi \"36esima ORA DA RECUPERARE\" e \"RECUPERO 36esima ORA\". Da utilizzare negli uffici che "
        "gestiscono il recupero della 36esima ora separatamente dallo straordinario ordinario, quando i minuti "
        "maturati come 36esima ora non devono modificare il saldo mensile e annuale."), d);
    note->setObjectName(QStringLiteral("lb36oraNota"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: red;"));
    form->addRow(note);

    connect(xdblMinStra, &TQzDBLookupEdit::ShowSearchForm, this, &TfrZETPrfQua::xdblMinStraShowSearchForm);
    connect(xdblPlusNeg, &TQzDBLookupEdit::ShowSearchForm, this, &TfrZETPrfQua::xdblMinStraShowSearchForm);
    connect(xdblQuaNrMin36ora, &TQzDBLookupEdit::ShowSearchForm, this,
            &TfrZETPrfQua::xdblQuaNrMin36oraShowSearchForm);
    // toggled also follows a value loaded from the row, so the labels always match the flags
    connect(chkStraordinario, &QCheckBox::toggled, this, &TfrZETPrfQua::chkStraordinarioClick);
    connect(chkNoDnMin, &QCheckBox::toggled, this, &TfrZETPrfQua::chkStraordinarioClick);
    connect(chk36ora, &QCheckBox::toggled, this, &TfrZETPrfQua::chk36oraClick);
    connect(chkSaldosommagiu, &QCheckBox::toggled, this, &TfrZETPrfQua::chkSaldosommagiuClick);
    // A new box is unchecked and toggled fires only on a change, so this direct call is what
    // writes "No" and brings up pnSaldoGiu before a row is loaded.
    chkStraordinarioClick();

    SetColumns({
        {QStringLiteral("IPRFQUAID"), QString(), -1, false, QString()},
        {QStringLiteral("SPRFCOD"), QStringLiteral("Codice"), 60, true, QStringLiteral("SPRFCOD")},
        {QStringLiteral("SPRFQUADESC"), QStringLiteral("Descrizione"), 301, true, QStringLiteral("SPRFQUADESC")},
        {QStringLiteral("LPRFQUASTRA"), QString(), -1, false, QString()},
        {QStringLiteral("LPRFQUAAUTOGIU"), QString(), -1, false, QString()},
        {QStringLiteral("IPRFPAUSA"), QString(), -1, false, QString()},
        {QStringLiteral("IPRFQUAMISSIONI"), QString(), -1, false, QString()},
        {QStringLiteral("IPRFQUAMINPERM"), QString(), -1, false, QString()},
        {QStringLiteral("IPRFQUAMINSTRA"), QString(), -1, false, QString()},
        {QStringLiteral("IPRFQUACSMIN"), QString(), -1, false, QString()},
        {QStringLiteral("DSTART"), QString(), -1, false, QString()},
        {QStringLiteral("DINSERT"), QString(), -1, false, QString()},
        {QStringLiteral("DEND"), QString(), -1, false, QString()},
        {QStringLiteral("sSTRAORDINARIO"), QStringLiteral("Straordinario"), -1, true, QString()},
        {QStringLiteral("IPRFQUAPLUSNEG"), QStringLiteral("Plus Negativo"), 70, true, QString()},
        {QStringLiteral("LPRFTRENTASEIORA"), QStringLiteral("36a ora automatica"), 98, true, QString()},
    });
    // The formatter finds its column by field name, so the columns may change order, but a renamed
    // LPRFTRENTASEIORA would lose its Sì/No text.
    SetFormatter(&PrfQuaFormatter);
}

void TfrZETPrfQua::xdblMinStraShowSearchForm(TQzDBLookupEdit *sender, TfmQzSearch *dialog)
{
    SetupMinutesSearch(sender, dialog);
}

void TfrZETPrfQua::xdblQuaNrMin36oraShowSearchForm(TQzDBLookupEdit *sender, TfmQzSearch *dialog)
{
    SetupMinutesSearch(sender, dialog);
}

// Common end of both search handlers. The layout is applied only for the fields listed here,
// compared in upper case; for another field, or a null argument, the dialog is left untouched. The
// check matters because the layout relies on the column positions of the minutes statement.
void TfrZETPrfQua::SetupMinutesSearch(TQzDBLookupEdit *sender, TfmQzSearch *dialog)
{
    if (!sender || !dialog)
        return;
    const QString f = sender->DataField().toUpper();
    if (f != QLatin1String("IPRFQUAMINSTRA") && f != QLatin1String("IPRFQUACSMIN") && f != QLatin1String("IPRFQUAPLUSNEG")
        && f != QLatin1String("IPRFQUANRMIN36ORA"))
        return;
    ZetMinutesSearchColumns(dialog);
}

// Works by column position, so it fits only a dialog whose statement selects key, text and order
// column in that sequence. The dialog must not be null. Only the text in column 1 stays visible
// and searchable.
void ZetMinutesSearchColumns(TfmQzSearch *dialog)
{
    dialog->setWindowTitle(QStringLiteral("Minuti"));
    dialog->SetColumnVisible(0, false);
    dialog->SetColumnSearchable(0, false);
    dialog->SetColumnTitle(1, QStringLiteral("Minuti"));
    dialog->SetColumnVisible(1, true);
    dialog->SetColumnSearchable(1, true);
    // the order column only orders the list
    dialog->SetColumnVisible(2, false);
    dialog->SetColumnSearchable(2, false);
    dialog->SetFormWidth(200);
}

// Both limits are included: 0 and 720 pass, 721 and -1 are refused, and so is a text that toInt
// cannot read, such as "" or "12,5". Blanks around the number are ignored. An empty result means
// accepted.
QString TfrZETPrfQua::xneMinStraValidate(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < 0 || v > 720)
        return QStringLiteral("Straordinario non compreso tra 0 e 720 minuti(12 ore)");
    return QString();
}

// With overtime on the stack shows the threshold option, with it off the justification-balance
// group. Only the visible page changes: the box on the hidden page keeps its value and its
// binding.
void TfrZETPrfQua::chkStraordinarioClick()
{
    const bool on = chkStraordinario->isChecked();
    lbStraordinario->setText(on ? QStringLiteral("Sì") : QStringLiteral("No"));
    pnSaldoOpzioni->setCurrentWidget(on ? pnNoDnMin : pnSaldoGiu);
}

void TfrZETPrfQua::chk36oraClick()
{
    lb36ora->setText(chk36ora->isChecked() ? QStringLiteral("Sì") : QStringLiteral("No"));
}

void TfrZETPrfQua::chkSaldosommagiuClick()
{
    lbSaldosommagiu->setText(chkSaldosommagiu->isChecked() ? QStringLiteral("Sì") : QStringLiteral("No"));
}

// When the first row has a flag off, its box was already unchecked and no toggled is emitted, so
// the labels cannot rely on the signals alone. Repeating the calls does no harm, since each
// handler only derives its display from the box.
void TfrZETPrfQua::DataChange()
{
    chkStraordinarioClick();
    chk36oraClick();
    chkSaldosommagiuClick();
}
