/*
 * Asks for a weekday and a shift and accepts the pair only when that placement is free. When an
 * existing placement is being changed, SetOriginal has to be called before the user confirms, so
 * that keeping the same pair is allowed. Confirming checks that both editors are filled, then the
 * original pair, then the database through dmZETOrari; a failed check shows a message and leaves
 * the dialog open. The caller reads the outcome from the dialog result and the two lookups.
 */
#include "masterdata/ZETfSetGio.h"
#include "masterdata/ZETmOrari.h"
#include "suite/QzDBEdits.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSearchForm.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfmZetSetGio *fmZetSetGio = nullptr;

TfmZetSetGio::TfmZetSetGio(QWidget *parent) : TfmQzDialog(parent)
{
    setObjectName(QStringLiteral("fmZetSetGio"));
    setWindowTitle(QStringLiteral("Giorno e Turno Settimanale"));
    fmZetSetGio = this;
    xdsGiorni = new TQzDataSource(this);
    xdsGiorni->setObjectName(QStringLiteral("xdsGiorni"));
    xdsTurni = new TQzDataSource(this);
    xdsTurni->setObjectName(QStringLiteral("xdsTurni"));

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    xdliGiorni = new TQzDBLookupEdit(this);
    xdliGiorni->setObjectName(QStringLiteral("xdliGiorni"));
    form->addRow(QStringLiteral("Giorni"), xdliGiorni);
    xdliTurni = new TQzDBLookupEdit(this);
    xdliTurni->setObjectName(QStringLiteral("xdliTurni"));
    form->addRow(QStringLiteral("Turni"), xdliTurni);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buOk = new QPushButton(QStringLiteral("&Conferma"), this);
    buOk->setObjectName(QStringLiteral("buOk"));
    buOk->setDefault(true);
    buCancel = new QPushButton(QStringLiteral("&Annulla"), this);
    buCancel->setObjectName(QStringLiteral("buCancel"));
    buttons->addWidget(buOk);
    buttons->addWidget(buCancel);
    layout->addLayout(buttons);
    connect(buOk, &QPushButton::clicked, this, &TfmZetSetGio::buOkClick);
    connect(buCancel, &QPushButton::clicked, this, &TfmZetSetGio::buCancelClick);
    // Comes last because it binds the two lookup editors, which must exist by then.
    FormCreate();
}

TfmZetSetGio::~TfmZetSetGio()
{
    // Clears the global only while it still points here, so a dialog created later keeps its
    // entry.
    if (fmZetSetGio == this)
        fmZetSetGio = nullptr;
}

void TfmZetSetGio::FormCreate()
{
    xdliTurni->SetDataSource(xdsTurni, QStringLiteral("ITURID"));
    // Archived shifts are left out by the DDELETE condition. The search form handler addresses
    // these four columns by position, so their order must not change alone.
    xdliTurni->SetLookup(QStringLiteral("select ITURID, sturcod, STURSDESC, DDELETE from TTUR_TURNI "
                                        "WHERE ##WHERE## AND (DDELETE IS NULL) ##ORDERBY##"),
                         QStringLiteral("ITURID"), QStringLiteral("STURSDESC"));
    xdliGiorni->SetDataSource(xdsGiorni, QStringLiteral("IGIOID"));
    // The order is fixed by IGIOSEQ, with no ##ORDERBY## marker, so the days keep their own
    // sequence.
    xdliGiorni->SetLookup(QStringLiteral("select igioid, sgioldesc, IGIOSEQ from Tgio_giorni "
                                         "WHERE ##WHERE## ORDER BY IGIOSEQ"),
                          QStringLiteral("IGIOID"), QStringLiteral("SGIOLDESC"));
    // One handler serves both editors and tells them apart by the sender.
    for (TQzDBLookupEdit *l : {xdliGiorni, xdliTurni})
        connect(l, &TQzDBLookupEdit::ShowSearchForm, this, &TfmZetSetGio::xdliGiorniShowSearchForm);
}

// The separate flag is needed because a null key converts to 0 just like a real 0, so the values
// alone could not say whether an original was given.
void TfmZetSetGio::SetOriginal(const QVariant &iGioId, const QVariant &iTurId)
{
    m_origGio = iGioId;
    m_origTur = iTurId;
    m_hasOriginal = true;
}

void TfmZetSetGio::xdliGiorniShowSearchForm(TQzDBLookupEdit *sender, TfmQzSearch *dialog)
{
    if (!sender || !dialog)
        return;
    if (sender == xdliGiorni) {
        dialog->SetColumnVisible(0, false);
        dialog->SetColumnSearchable(0, false);
        dialog->SetColumnTitle(1, QStringLiteral("Giorni"));
        dialog->SetColumnSearchable(1, true);
        dialog->SetColumnVisible(1, true);
        // IGIOSEQ is selected for the ordering only, so it is neither shown nor searched.
        dialog->SetColumnVisible(2, false);
        dialog->SetColumnSearchable(2, false);
    } else if (sender == xdliTurni) {
        dialog->SetColumnVisible(0, false);
        dialog->SetColumnSearchable(0, false);
        dialog->SetColumnTitle(1, QStringLiteral("Codice"));
        dialog->SetColumnSearchable(1, true);
        dialog->SetColumnVisible(1, true);
        dialog->SetColumnTitle(2, QStringLiteral("descrizione"));
        dialog->SetColumnSearchable(2, true);
        dialog->SetColumnVisible(2, true);
        // DDELETE is null in each listed row and would tell the user nothing.
        dialog->SetColumnVisible(3, false);
        dialog->SetColumnSearchable(3, false);
    }
}

void TfmZetSetGio::buOkClick()
{
    // The visible text is tested and not the key, so an editor holding only blanks counts as
    // empty.
    if (xdliGiorni->DisplayText().trimmed().isEmpty()) {
        QzMessageDlg(QStringLiteral("Inserire i giorni"), mtWarning, mbOK);
        return;
    }
    if (xdliTurni->DisplayText().trimmed().isEmpty()) {
        QzMessageDlg(QStringLiteral("Inserire i turni"), mtWarning, mbOK);
        return;
    }
    const QVariant gio = xdliGiorni->KeyValue(), tur = xdliTurni->KeyValue();
    // the placement being changed would count itself
    if (m_hasOriginal && gio.toInt() == m_origGio.toInt() && tur.toInt() == m_origTur.toInt()) {
        accept();
        return;
    }
    bool free = false;
    try {
        free = dmZETOrari && dmZETOrari->IsDayShiftFree(gio.toInt(), tur.toInt());
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
        // After a database error the pair is neither accepted nor reported as taken; the user can
        // try again.
        return;
    }
    if (free)
        accept();
    else
        QzMessageDlg(QStringLiteral("Turno gia' esistente"), mtWarning, mbOK);
}

void TfmZetSetGio::buCancelClick()
{
    // Any answer but yes keeps the dialog open with its choices. The qualified call runs Qt's own
    // reject directly, without virtual dispatch to an override.
    if (QzMessageDlg(QStringLiteral("Sei sicuro di volere annullare l'operazione ?"), mtConfirmation, mbYesNo) == mrYes)
        QDialog::reject();
}
