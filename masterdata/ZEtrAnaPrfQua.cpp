/*
 * Edits a staff member's reconciliation profile through lookups bound to the dataset xqcAnaPrfQua
 * of dmZetAna. Choosing a profile copies its description into the row being edited and refreshes
 * the description label; dataset changes refresh the same label and decide whether a new row may
 * be inserted. One search routine serves the profile and minute lookups and tells them apart by
 * data field. When the page is shown, it compares the school code with a program parameter to
 * decide whether the previous-year field appears.
 */
#include "masterdata/ZEtrAnaPrfQua.h"
#include "core/zetUAppParams.h"
#include "masterdata/ZetMAna.h"
#include "masterdata/ZetuFormParts.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzDBEdits.h"
#include "suite/QzError.h"
#include "suite/QzSearchForm.h"
#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QShowEvent>
#include <QTableView>

static QzRegisterClass regAnaPrfQua(QStringLiteral("TfrZetAnaPrfQua"),
                                    [](QWidget *p) -> QWidget * { return new TfrZetAnaPrfQua(p); });

namespace {
// The outer SELECT lets the placeholders filter and sort on plain column names. The inner join
// also drops profiles whose IPRFQUAMINSTRA has no row in TOREMIN. SetupSearch addresses these
// columns by position, so a change of order here must be made there too.
const char kProfiles[] =
    "SELECT * FROM (SELECT PRF.IPRFQUAID, PRF.SPRFCOD, PRF.SPRFQUADESC, PRF.IPRFQUAMINSTRA FROM TPRFQUA PRF "
    "INNER JOIN TOREMIN OM ON (OM.IOREMINID = PRF.IPRFQUAMINSTRA)) PRF WHERE ##WHERE## ##ORDERBY##";
// Only TOREMIN rows whose IMINID exists in TMIN_MINUTI can be chosen; column 0 is the key stored
// in the field, column 1 the text shown.
const char kMinutes[] =
    "SELECT * FROM (SELECT OM.IOREMINID, OM.SOREMINSDESC FROM TOREMIN OM "
    "INNER JOIN TMIN_MINUTI M ON (M.IMINID = OM.IMINID)) OM WHERE ##WHERE## ##ORDERBY##";
}

TfrZetAnaPrfQua::TfrZetAnaPrfQua(QWidget *parent)
    : TfrZetAnaPage(parent)
{
    setObjectName(QStringLiteral("frZetAnaPrfQua"));
    setStatusTip(QStringLiteral("Profilo Quadratura"));
    QWidget *d = tsDetail;
    QFormLayout *form = DetailForm();
    // Builds one lookup over the minutes list. The three that use it differ by object name and
    // data field, and the data field is what SetupSearch later goes by to set up the dialog.
    auto minutes = [this, d](const char *name, const QString &field) {
        auto *l = new TQzDBLookupEdit(d);
        l->setObjectName(QString::fromLatin1(name));
        l->SetDataSource(xdsMain, field);
        l->SetLookup(QString::fromLatin1(kMinutes), QStringLiteral("IOREMINID"), QStringLiteral("SOREMINSDESC"),
                     QStringLiteral("SOREMINSDESC"));
        l->SetTypingOpensSearch(true);
        connect(l, &TQzDBLookupEdit::ShowSearchForm, this, &TfrZetAnaPrfQua::SetupSearch);
        return l;
    };
    xdblCod = new TQzDBLookupEdit(d);
    xdblCod->setObjectName(QStringLiteral("xdblCod"));
    xdblCod->SetDataSource(xdsMain, QStringLiteral("IPRFQUAID"));
    xdblCod->SetLookup(QString::fromLatin1(kProfiles), QStringLiteral("IPRFQUAID"), QStringLiteral("SPRFCOD"));
    connect(xdblCod, &TQzDBLookupEdit::ShowSearchForm, this, &TfrZetAnaPrfQua::SetupSearch);
    // The description belongs to the joined profile table, so it is read by key and put into the
    // row by hand while the row is being edited or inserted; in browse state the row is left
    // untouched. The label is refreshed afterwards, so it reads the new text.
    connect(xdblCod, &TQzDBLookupEdit::KeyChanged, this, [this](const QVariant &key) {
        if (DataSet() && DataSet()->state() != QzQueryCollection::dsBrowse && dmZetAna)
            Guarded([this, &key]() {
                DataSet()->SetFieldByName(QStringLiteral("SPRFQUADESC"), dmZetAna->ProfileDescription(key.toInt()));
            });
        xdblCodChange();
    });
    form->addRow(QStringLiteral("Codice"), xdblCod);
    laPrfqua = new QLabel(d);
    laPrfqua->setObjectName(QStringLiteral("laPrfqua"));
    form->addRow(QStringLiteral("Descrizione"), laPrfqua);
    xdlPlusMax = minutes("xdlPlusMax", QStringLiteral("IANAPRFMAXP"));
    form->addRow(QStringLiteral("Plus Mensile massimo : "), xdlPlusMax);
    xdlSaldoMax = minutes("xdlSaldoMax", QStringLiteral("IANAPRFMAXS"));
    form->addRow(QStringLiteral("Saldo Mensile massimo : "), xdlSaldoMax);
    form->addRow(ZetRedNote(QStringLiteral("Inserire eventuali Plus e Saldo massimi mensili, se 00.00 non ci saranno "
                                           "limitazioni"), d));
    xdlOreAnnoPrec = minutes("xdlOreAnnoPrec", QStringLiteral("IANAPRFOREANNOPRECC"));
    lbOreAnnoPrec = new QLabel(QStringLiteral("Monte ore anno\nprecedente :"), d);
    lbOreAnnoPrec->setObjectName(QStringLiteral("lbOreAnnoPrec"));
    form->addRow(lbOreAnnoPrec, xdlOreAnnoPrec);
    // Hidden until FrameEnter has compared the school codes.
    xdlOreAnnoPrec->hide();
    lbOreAnnoPrec->hide();

    // The untitled columns carry the keys, including those of the two maxima, whose readable texts
    // come from OREP and ORES.
    SetColumns({
        {QStringLiteral("IANAPRFQUAID"), QString(), -1, false, QString()},
        {QStringLiteral("IANAID"), QString(), -1, false, QString()},
        {QStringLiteral("IPRFQUAID"), QString(), -1, false, QString()},
        {QStringLiteral("SPRFCOD"), QStringLiteral("Codice profilo"), 95, true, QString()},
        {QStringLiteral("SPRFQUADESC"), QStringLiteral("Descrizione"), 170, true, QString()},
        {QStringLiteral("IANAPRFMAXP"), QString(), -1, false, QString()},
        {QStringLiteral("IANAPRFMAXS"), QString(), -1, false, QString()},
        {QStringLiteral("OREP"), QStringLiteral("Plus mens. max"), 100, true, QString()},
        {QStringLiteral("ORES"), QStringLiteral("Saldo mens. max"), 105, true, QString()},
        {QStringLiteral("IANAPRFOREANNOPRECC"), QString(), -1, false, QString()},
    });
    BindToHost(dmZetAna ? dmZetAna->xqcAnaPrfQua : nullptr);
}

void TfrZetAnaPrfQua::DataChange()
{
    xdsMainDataChange();
    UpdateActions();
}

// At most one live profile per staff member.
void TfrZetAnaPrfQua::xdsMainDataChange()
{
    QzQueryCollection *ds = DataSet();
    // Insertion stays locked with no open dataset, with a row already present, or with no staff
    // member chosen: IANAID 0, its starting value, locks it, while 57 with an empty list unlocks
    // it.
    SetInsertLocked(!ds || !ds->Active() || !ds->IsEmpty() || ds->Params().value(QStringLiteral("IANAID")).toInt() <= 0);
    xdblCodChange();
}

void TfrZetAnaPrfQua::xdblCodChange()
{
    QzQueryCollection *ds = DataSet();
    // The insert state counts as a current row even if RecNo is negative; otherwise a closed or
    // empty dataset clears the label.
    laPrfqua->setText(ds && ds->Active() && (ds->RecNo() >= 0 || ds->state() == QzQueryCollection::dsInsert)
                          ? ds->FieldByName(QStringLiteral("SPRFQUADESC")).toString() : QString());
}

void TfrZetAnaPrfQua::SetupSearch(TQzDBLookupEdit *sender, TfmQzSearch *dialog)
{
    if (!sender || !dialog)
        return;
    const QString f = sender->DataField().toUpper();
    if (f == QLatin1String("IPRFQUAID")) {
        dialog->setWindowTitle(QStringLiteral("Profili Quadratura"));
        dialog->SetColumnSearchable(0, false);
        dialog->SetColumnVisible(0, false);
        dialog->SetColumnTitle(1, QStringLiteral("Codice"));
        dialog->SetColumnSearchable(1, true);
        dialog->SetColumnTitle(2, QStringLiteral("Descrizione"));
        dialog->SetColumnSearchable(2, true);
        dialog->SetColumnWidth(1, 50);
        // A dialog 500 wide leaves 410 for the description.
        dialog->SetColumnWidth(2, dialog->width() - 40 - 50);   // the grid less the code
        // the threshold column only joins the minutes
        dialog->SetColumnVisible(3, false);
        dialog->SetColumnSearchable(3, false);
    } else if (f == QLatin1String("IANAPRFMAXP") || f == QLatin1String("IANAPRFMAXS")) {
        dialog->setWindowTitle(QStringLiteral("Ore Minuti"));
        dialog->SetColumnTitle(1, QStringLiteral("Ore Minuti"));
        dialog->SetColumnSearchable(1, true);
        dialog->SetColumnVisible(1, true);
        dialog->SetColumnSearchable(0, true);
        dialog->SetColumnVisible(0, false);
        dialog->SetFormWidth(250);
    } else {
        // the previous-year hours keep the dialog's own columns, with plain titles
        dialog->SetColumnTitle(0, QStringLiteral("Minuti"));
        dialog->SetColumnTitle(1, QStringLiteral("Ore Minuti"));
    }
}

void TfrZetAnaPrfQua::FrameEnter()
{
    Guarded([this]() {
        const QString school = dmZetAna ? dmZetAna->SchoolCode() : QString();
        TAppParams params(ZetAppParam::ProgCode(), dmZetAna ? dmZetAna->Connection() : QSqlDatabase());
        const TAppParam *p = params.Find(ZetAppParam::MonteOreAnnoPrecSede());
        const QString configured = p && p->Value.isValid() ? p->Value.toString().trimmed() : QString();
        // A missing code on either side hides the field; without these tests two empty strings
        // would compare equal and show it.
        const bool show = !school.isEmpty() && !configured.isEmpty() && school == configured;
        xdlOreAnnoPrec->setVisible(show);
        lbOreAnnoPrec->setVisible(show);
    });
}

void TfrZetAnaPrfQua::showEvent(QShowEvent *e)
{
    TfrQzDBRWGrid::showEvent(e);
    // The parameter is read again at each such show, so a changed setting takes effect without
    // rebuilding the page.
    if (!e->spontaneous())
        FrameEnter();
}
