/*
 * Lets the user pick a date range and a shift from the catalogue, then inserts that shift for one
 * person. The list is loaded when the dialog is first shown, so ChosenShift has nothing to return
 * before that unless FormShow is called directly. A click on the insert button runs buInsClick,
 * which checks the choice, asks about existing shifts and passes everything to InsertRangeShift.
 * Its result decides whether the dialog closes as accepted or rejected.
 */
#include "reconciliation/ZetFInsTurniQ.h"
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include "reconciliation/ZetFDelTurniQ.h"
#include "reconciliation/ZetfQuad.h"
#include "reconciliation/ZetuRangeShifts.h"
#include "suite/QzConnection.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSql.h"

TfmZetInsTurniQ::TfmZetInsTurniQ(QWidget *parent) : TfmQzDialog(parent)
{
    setObjectName(QStringLiteral("fmZetInsTurniQ"));
    setWindowTitle(QStringLiteral("Inserimento turni."));
    auto *grid = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("Data inizio inserimento turni da quadratura:"), this);
    DSTART = ZetRangeDateEdit("DSTART", this);
    Label2 = new QLabel(QStringLiteral("Data fine inserimento turni da quadratura:"), this);
    DEND = ZetRangeDateEdit("DEND", this);
    Label3 = new QLabel(QStringLiteral("Selezionare il turno da inserire :"), this);
    xdliTurni = new QComboBox(this);
    xdliTurni->setObjectName(QStringLiteral("xdliTurni"));
    xdliTurni->setMinimumWidth(260);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(DSTART, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(DEND, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(xdliTurni, 2, 1);
    auto *buttons = new QHBoxLayout;
    buIns = new QPushButton(QStringLiteral("Inserisci Turni"), this);
    buIns->setObjectName(QStringLiteral("buIns"));
    buOk = new QPushButton(QStringLiteral("Annulla"), this);
    buOk->setObjectName(QStringLiteral("buOk"));
    buttons->addStretch();
    buttons->addWidget(buIns);
    buttons->addWidget(buOk);
    grid->addLayout(buttons, 3, 0, 1, 2);
    connect(buIns, &QPushButton::clicked, this, [this] {
        // Both outcomes close the dialog: after a warning or a failed insertion the user has to
        // open it again to retry.
        if (buInsClick())
            accept();
        else
            reject();
    });
    connect(buOk, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmZetInsTurniQ::SetDates(const QDate &d)
{
    DSTART->setDate(d);
    DEND->setDate(d);
}

void TfmZetInsTurniQ::showEvent(QShowEvent *e)
{
    TfmQzDialog::showEvent(e);
    // Filling just an empty list keeps the chosen shift when the dialog is hidden and shown again;
    // a catalogue without live shifts is queried anew at each show.
    if (xdliTurni->count() == 0)
        FormShow();
}

void TfmZetInsTurniQ::FormShow()
{
    xdliTurni->clear();
    QzQuery q(qqoQzGlobConn(), QStringLiteral("SELECT ITURID, STURCOD, STURSDESC FROM TTUR_TURNI "
                                              "WHERE DDELETE IS NULL ORDER BY STURCOD"));
    q.open();
    while (q.next()) {
        const QString code = q.value(1).toString().trimmed();
        const QString desc = q.value(2).toString().trimmed();
        // The ITURID travels as item data and is what ChosenShift returns. A shift without
        // description shows its bare code, with no trailing dash.
        xdliTurni->addItem(desc.isEmpty() ? code : code + QStringLiteral(" - ") + desc, q.value(0));
    }
}

int TfmZetInsTurniQ::ChosenShift() const
{
    // 0 stands for no selection, which buInsClick refuses together with any other id that is not
    // positive.
    return xdliTurni->currentIndex() < 0 ? 0 : xdliTurni->currentData().toInt();
}

bool TfmZetInsTurniQ::buInsClick()
{
    const QDate from = DSTART->date();
    const QDate to = DEND->date();
    if (ChosenShift() <= 0) {
        QzMessageDlg(QStringLiteral("Nessun turno da inserire: scegliere un turno dall'elenco."), mtWarning, mbOK);
        return false;
    }
    // Answering no does not stop the insertion; it goes ahead with replace set to false.
    const bool replace = QzMessageDlg(QStringLiteral("Vuoi cancellare eventuali turni già presenti nei giorni selezionati?"),
                                      mtConfirmation, mbYesNo) == mrYes;
    const int person = AnaId >= 0 ? AnaId : ZetQuadCurrentAnaId();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString failure = InsertRangeShift(person, ChosenShift(), from, to, replace);
    QApplication::restoreOverrideCursor();
    // InsertRangeShift reports failure through its returned text, and an empty text means success.
    // The normal cursor is back before the message appears.
    if (!failure.isEmpty()) {
        QzMessageDlg(failure, mtError, mbOK);
        return false;
    }
    return true;
}
