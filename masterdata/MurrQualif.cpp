/*
 * Builds the grid and the detail editors of the staff qualifications and guards their user code.
 * When the data set enters insert state the next code is filled in; when it enters edit state the
 * present code is remembered, so that validation can let the row keep it. Validation looks a typed
 * code up in the database and returns a refusal text, or an empty string to accept. The two
 * lookups share one handler that lays out their search form by column position.
 */
#include "masterdata/MurrQualif.h"
#include "suite/QzConnection.h"
#include "suite/QzDBEdits.h"
#include "suite/QzSearchForm.h"
#include "suite/QzSql.h"
#include <QFormLayout>
#include <QHeaderView>
#include <QTableView>

namespace {
// Key, code and description must stay in this order here and in kKinds, since
// GenericShowSearchForm addresses them as columns 0, 1 and 2.
const char kPayCategories[] =
    "SELECT * FROM (SELECT IQARID, IQARZARORADACODE, SQARLDESC FROM TQAR_QUALRETRIB) Q WHERE ##WHERE## ##ORDERBY##";
const char kKinds[] =
    "SELECT * FROM (SELECT IDCTID, IDCTCODICE, SDCTLDESC FROM TDCT_DOCENTEATA) D WHERE ##WHERE## ##ORDERBY##";

// Table and field names come from the program, never from input.
bool plainName(const QString &name)
{
    // Identifiers cannot be bound as SQL parameters, so they are pasted into the statement and
    // checked here first. "TQUAP_QUALPERS" passes; an empty name or one with a space or a quote
    // does not.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}
}

TfrMurQualif::TfrMurQualif(QWidget *parent) : TfrQzDBRWGrid(parent)
{
    setObjectName(QStringLiteral("frMurQualif"));
    setStatusTip(QStringLiteral("Qualifiche"));
    grFrame->verticalHeader()->hide();
    QWidget *d = tsDetail;
    QFormLayout *form = DetailForm();

    xdiCod = new TQzDBEdit(d);
    xdiCod->setObjectName(QStringLiteral("xdiCod"));
    xdiCod->SetKind(TQzDBEdit::ekInteger);
    xdiCod->SetDataSource(xdsMain, QStringLiteral("IQUAPUSERCODE"));
    xdiCod->OnValidate = [this](TQzDBEdit *, const QString &text) { return frMurQualif1xdiCodValidate(text); };
    form->addRow(QStringLiteral("Codice"), xdiCod);

    xdeDesc = new TQzDBEdit(d);
    xdeDesc->setObjectName(QStringLiteral("xdeDesc"));
    xdeDesc->SetDataSource(xdsMain, QStringLiteral("SQUAPLDESC"));
    xdeDesc->setMaxLength(50);
    form->addRow(QStringLiteral("Descrizione"), xdeDesc);

    xdlCatStip = new TQzDBLookupEdit(d);
    xdlCatStip->setObjectName(QStringLiteral("xdlCatStip"));
    xdlCatStip->SetDataSource(xdsMain, QStringLiteral("IQARID"));
    xdlCatStip->SetLookup(QString::fromLatin1(kPayCategories), QStringLiteral("IQARID"), QStringLiteral("SQARLDESC"));
    connect(xdlCatStip, &TQzDBLookupEdit::ShowSearchForm, this, &TfrMurQualif::GenericShowSearchForm);
    form->addRow(QStringLiteral("Cat. Stipendiale"), xdlCatStip);

    xdlDocAta = new TQzDBLookupEdit(d);
    xdlDocAta->setObjectName(QStringLiteral("xdlDocAta"));
    xdlDocAta->SetDataSource(xdsMain, QStringLiteral("IDCTID"));
    xdlDocAta->SetLookup(QString::fromLatin1(kKinds), QStringLiteral("IDCTID"), QStringLiteral("SDCTLDESC"),
                         QStringLiteral("IDCTID"));
    connect(xdlDocAta, &TQzDBLookupEdit::ShowSearchForm, this, &TfrMurQualif::GenericShowSearchForm);
    form->addRow(QStringLiteral("Docente/ATA"), xdlDocAta);

    xdeDescCorta = new TQzDBEdit(d);
    xdeDescCorta->setObjectName(QStringLiteral("xdeDescCorta"));
    xdeDescCorta->SetDataSource(xdsMain, QStringLiteral("SQUAPSDESC"));
    xdeDescCorta->setMaxLength(50);
    form->addRow(QStringLiteral("Descr. Corta"), xdeDescCorta);

    auto hidden = [](const char *f) { return Column{QString::fromLatin1(f), QString(), -1, false, QString()}; };
    SetColumns({
        {QStringLiteral("IQUAPUSERCODE"), QStringLiteral("Codice"), 70, true, QString()},
        {QStringLiteral("SQUAPLDESC"), QStringLiteral("Descrizione"), 300, true, QString()},
        {QStringLiteral("IQARZARORADACODE"), QStringLiteral("Cat. Stipendiale"), 110, true, QString()},
        {QStringLiteral("SDCTLDESC"), QStringLiteral("Docente/ATA"), 110, true, QString()},
        hidden("IQUAPID"), hidden("SQUAPSDESC"), hidden("IQARID"), hidden("IDCTID"), hidden("ILOCKED"),
        hidden("SQARLDESC"), hidden("IDCTCODICE"),
    });
    // joined codes and descriptions follow a saved row
    SetRefreshAfterPost(true);
}

void TfrMurQualif::xdsMainAfterStateChange()
{
    QzQueryCollection *ds = DataSet();
    if (!ds)
        return;
    // A new row gets its code as soon as the insert starts, so the user sees a proposal that can
    // still be overtyped.
    if (ds->state() == QzQueryCollection::dsInsert) {
        Guarded([this, ds]() {
            ds->SetFieldByName(QStringLiteral("IQUAPUSERCODE"),
                               NextUserCode(QStringLiteral("TQUAP_QUALPERS"), QStringLiteral("IQUAPUSERCODE")));
        });
        // The code was written to the data set and not typed, so the editor has to read the field
        // again to show it.
        xdiCod->Reload();
    } else if (ds->state() == QzQueryCollection::dsEdit) {
        // Taken before the user can change the field. When the row with code 12 is edited, typing
        // 12 again is accepted although the table already holds it.
        m_editedCode = ds->FieldByName(QStringLiteral("IQUAPUSERCODE")).toInt();
    }
}

QString TfrMurQualif::frMurQualif1xdiCodValidate(const QString &text)
{
    bool ok = false;
    const int code = text.trimmed().toInt(&ok);
    // Empty, non-numeric and zero input is not looked up and draws no refusal here.
    if (!ok || code == 0)
        return QString();
    QzQueryCollection *ds = DataSet();
    if (!UserCodeExists(QStringLiteral("TQUAP_QUALPERS"), QStringLiteral("IQUAPUSERCODE"), code))
        return QString();
    // The remembered code counts only in edit state; otherwise the value left by an earlier edit
    // would let a new row take that code.
    if (ds && ds->state() == QzQueryCollection::dsEdit && code == m_editedCode)
        return QString();
    return QStringLiteral("Non è possibile inserire un codice già esistente. Riprovare");
}

bool TfrMurQualif::UserCodeExists(const QString &table, const QString &field, int code)
{
    if (!plainName(table) || !plainName(field))
        return false;
    // Only the two checked identifiers go into the text; the code itself is bound.
    QzQuery q(qqoQzGlobConn(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :CODE").arg(table, field));
    q.bind(QStringLiteral("CODE"), code);
    return q.scalar(0).toInt() > 0;
}

int TfrMurQualif::NextUserCode(const QString &table, const QString &field)
{
    if (!plainName(table) || !plainName(field))
        return 1;
    // The maximum of an empty table is null, which COALESCE turns into 0, giving 1. Gaps are not
    // filled: codes 1, 2 and 7 give 8.
    QzQuery q(qqoQzGlobConn(), QStringLiteral("SELECT COALESCE(MAX(%2), 0) + 1 FROM %1").arg(table, field));
    return q.scalar(1).toInt();
}

void TfrMurQualif::GenericShowSearchForm(TQzDBLookupEdit *sender, TfmQzSearch *searchForm)
{
    if (!sender || !searchForm)
        return;
    // Upper case makes the comparisons below independent of how the field name was written.
    const QString f = sender->DataField().toUpper();
    QString title;
    if (f == QLatin1String("IQARID"))
        title = QStringLiteral("Categoria Stipendiale");
    else if (f == QLatin1String("IDCTID"))
        title = QStringLiteral("Docente/ATA");
    else
        return;
    searchForm->setWindowTitle(title);
    searchForm->SetColumnVisible(0, false);
    searchForm->SetColumnSearchable(0, false);
    searchForm->SetColumnTitle(1, QStringLiteral("Codice"));
    searchForm->SetColumnSearchable(1, true);
    searchForm->SetColumnWidth(1, 50);
    searchForm->SetColumnTitle(2, title);
    searchForm->SetColumnSearchable(2, true);
    // the list less the code and the grid's margins
    searchForm->SetColumnWidth(2, searchForm->width() - 50 - 40);
}
