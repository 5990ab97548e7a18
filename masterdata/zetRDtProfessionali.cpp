/*
 * Shows and edits a staff member's state, category and qualification, with the photo beside them.
 * The constructor builds the lookups, the list columns and the photo panel, sets the institution
 * parameter on the shared dataset and binds the page to the host last. When the subject changes,
 * BeforeSubjectChange keeps its id in m_ianaid, which the photo refresh and the insert lock use
 * later. DataChange works out that lock again from the state of the dataset.
 */
#include "masterdata/zetRDtProfessionali.h"
#include "masterdata/ZetMAna.h"
#include "masterdata/zetRPhoto.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzDBEdits.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzSearchForm.h"
#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

// The static object registers a factory under the class name during start-up, so the page can be
// created from that string.
static QzRegisterClass regDtProfes(QStringLiteral("TfrzetDtProfes"),
                                   [](QWidget *p) -> QWidget * { return new TfrzetDtProfes(p); });

namespace {
// The inner select is wrapped so that a condition put in place of the marker can name just the
// columns it returns. Their order matters too: the search dialogs below address columns by
// position.
const char kStates[] = "SELECT * FROM (SELECT ISTABID, SSTABATTDESC FROM TSTAB_STATOABILI) S WHERE ##WHERE## ##ORDERBY##";
const char kCategories[] =
    "SELECT * FROM (SELECT ICALID, ICALZARORADACODE, SCALLDESC FROM TCAL_CATLIQUID) C WHERE ##WHERE## ##ORDERBY##";
const char kQualifications[] =
    "SELECT * FROM (SELECT IQUAPID, IQUAPUSERCODE, SQUAPLDESC FROM TQUAP_QUALPERS) Q WHERE ##WHERE## ##ORDERBY##";

// Fits queries that return key, code and description in this order, as the category and
// qualification ones do. The key in column 0 is hidden and left out of the search. Both callers
// leave 50 of the form width beyond the two columns: 400 - 50 - 300 and 470 - 50 - 370.
void codeAndDescription(TfmQzSearch *dialog, int formWidth, int descWidth)
{
    dialog->SetFormWidth(formWidth);
    dialog->SetColumnVisible(0, false);
    dialog->SetColumnSearchable(0, false);
    dialog->SetColumnTitle(1, QStringLiteral("Codice"));
    dialog->SetColumnWidth(1, 50);
    dialog->SetColumnTitle(2, QStringLiteral("Descrizione"));
    dialog->SetColumnWidth(2, descWidth);
    for (int c : {1, 2}) {
        dialog->SetColumnVisible(c, true);
        dialog->SetColumnSearchable(c, true);
    }
}
}

TfrzetDtProfes::TfrzetDtProfes(QWidget *parent) : TfrZetAnaPage(parent)
{
    setObjectName(QStringLiteral("frzetDtProfes"));
    setStatusTip(QStringLiteral("Dati personale"));
    QWidget *d = tsDetail;
    QFormLayout *form = DetailForm();
    auto lookup = [this, d](const char *name, const QString &field, const char *sql, const QString &key,
                            const QString &list, const QString &search) {
        auto *l = new TQzDBLookupEdit(d);
        l->setObjectName(QString::fromLatin1(name));
        l->SetDataSource(xdsMain, field);
        l->SetLookup(QString::fromLatin1(sql), key, list, search);
        return l;
    };
    // The edited field and the list's key have different names here: the ISTABID picked from the
    // list goes into ISTABTALMEROID. The state list has no code column, so the description serves
    // for both display and search.
    xdlInServizio = lookup("xdlInServizio", QStringLiteral("ISTABTALMEROID"), kStates, QStringLiteral("ISTABID"),
                           QStringLiteral("SSTABATTDESC"), QStringLiteral("SSTABATTDESC"));
    connect(xdlInServizio, &TQzDBLookupEdit::ShowSearchForm, this, &TfrzetDtProfes::xdlInServizioShowSearchForm);
    form->addRow(QStringLiteral("Stato"), xdlInServizio);
    xdlCategoria = lookup("xdlCategoria", QStringLiteral("ICALID"), kCategories, QStringLiteral("ICALID"),
                          QStringLiteral("SCALLDESC"), QStringLiteral("ICALZARORADACODE"));
    connect(xdlCategoria, &TQzDBLookupEdit::ShowSearchForm, this, &TfrzetDtProfes::xdlCategoriaShowSearchForm);
    form->addRow(QStringLiteral("Categoria"), xdlCategoria);
    xdlQualifica = lookup("xdlQualifica", QStringLiteral("IQUAPID"), kQualifications, QStringLiteral("IQUAPID"),
                          QStringLiteral("SQUAPLDESC"), QStringLiteral("IQUAPUSERCODE"));
    connect(xdlQualifica, &TQzDBLookupEdit::ShowSearchForm, this, &TfrzetDtProfes::xdlQualificaShowSearchForm);
    form->addRow(QStringLiteral("Qualifica"), xdlQualifica);

    // These fields get no title and are not shown in the list.
    auto hidden = [](const char *f) { return Column{QString::fromLatin1(f), QString(), -1, false, QString()}; };
    SetColumns({
        {QStringLiteral("SSTABATTDESC"), QStringLiteral("Stato"), 120, true, QString()},
        {QStringLiteral("SCALSDESC"), QStringLiteral("Categoria"), 150, true, QString()},
        {QStringLiteral("SQUAPSDESC"), QStringLiteral("Qualifica"), 150, true, QString()},
        {QStringLiteral("SDCTSDESC"), QStringLiteral("Docente / Ata"), 100, true, QString()},
        hidden("IANAPERID"), hidden("IDWGID"), hidden("ISTABID"), hidden("IQARID"), hidden("IQUAPID"),
        hidden("ICALID"), hidden("IANACAGID"), hidden("IQUAPUSERCODE"), hidden("SQUAPLDESC"),
        hidden("ICALZARORADACODE"), hidden("SCALLDESC"), hidden("IDCTID"), hidden("ISTABTALMEROID"),
    });

    // the photo sits at the right of the list and detail pages
    frPhotoAnag = new TfrPhotoAnag(this);
    // pcMain leaves the vertical layout before it joins the horizontal one. Its stretch of 1
    // against 0 gives it the spare width, while the photo panel keeps its own.
    if (auto *vl = qobject_cast<QVBoxLayout *>(layout())) {
        vl->removeWidget(pcMain);
        auto *hl = new QHBoxLayout;
        hl->addWidget(pcMain, 1);
        hl->addWidget(frPhotoAnag, 0);
        vl->addLayout(hl, 1);
    }

    // the refresh of this page reads the photo again, never the professional row
    disconnect(xacRefresh, &QAction::triggered, nullptr, nullptr);
    // The disconnect above removes all receivers of the signal, so this connection must come after
    // it.
    connect(xacRefresh, &QAction::triggered, this, &TfrzetDtProfes::xacRefreshExecute);

    QzQueryCollection *ds = dmZetAna ? dmZetAna->xqcDatiProfessionali : nullptr;
    if (ds) {
        // The dataset is closed and given its institution before BindToHost, so the binding starts
        // with the parameter already set.
        ds->Close();
        ds->SetParam(QStringLiteral("IDWGID"), GetQzuParamValue(QStringLiteral("QZUP_DwgId")));
    }
    BindToHost(ds);
}

// Uses frPhotoAnag, which the constructor creates before it binds the page to the host.
void TfrzetDtProfes::BeforeSubjectChange(int ianaid)
{
    m_ianaid = ianaid;
    frPhotoAnag->LoadStaffPhoto(ianaid);
}

void TfrzetDtProfes::xacRefreshExecute()
{
    frPhotoAnag->LoadStaffPhoto(m_ianaid);
}

void TfrzetDtProfes::DataChange()
{
    // The lock is set first, so UpdateActions runs with the value that matches the current data.
    xdsMainDataChange();
    UpdateActions();
}

// One professional row per staff member and institution.
void TfrzetDtProfes::xdsMainDataChange()
{
    QzQueryCollection *ds = DataSet();
    // Inserting is open just for a real subject whose dataset is open and empty. Subject 25
    // without a row may get one; once the row exists, or with subject 0, the lock is on. The null
    // test comes first because the later ones use ds.
    SetInsertLocked(!ds || !ds->Active() || !ds->IsEmpty() || m_ianaid <= 0);
}

void TfrzetDtProfes::xdlQualificaShowSearchForm(TQzDBLookupEdit *, TfmQzSearch *dialog)
{
    if (!dialog)
        return;
    dialog->setWindowTitle(QStringLiteral("Qualifiche"));
    codeAndDescription(dialog, 400, 300);
}

void TfrzetDtProfes::xdlCategoriaShowSearchForm(TQzDBLookupEdit *, TfmQzSearch *dialog)
{
    if (!dialog)
        return;
    dialog->setWindowTitle(QStringLiteral("Categorie"));
    codeAndDescription(dialog, 470, 370);
}

// The state query returns just key and description, so column 1 is the description and
// codeAndDescription, which also sets up column 2, does not fit.
void TfrzetDtProfes::xdlInServizioShowSearchForm(TQzDBLookupEdit *, TfmQzSearch *dialog)
{
    if (!dialog)
        return;
    dialog->setWindowTitle(QStringLiteral("Stato"));
    dialog->SetFormWidth(350);
    dialog->SetColumnVisible(0, false);
    dialog->SetColumnSearchable(0, false);
    dialog->SetColumnTitle(1, QStringLiteral("Stato"));
    dialog->SetColumnVisible(1, true);
    dialog->SetColumnSearchable(1, true);
    dialog->SetColumnWidth(1, 100);
}
