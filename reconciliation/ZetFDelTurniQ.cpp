/*
 * Asks for two dates and removes one person's shifts or justifications between them. Whoever opens
 * the dialog sets Mode, the dates and, when needed, AnaId beforehand. A click on the delete button
 * runs buCancClick, which settles the person, and then cancella, which picks the deletion by Mode
 * and hands it to a range function. ZetRangeDateEdit also serves the insert dialog.
 */
#include "reconciliation/ZetFDelTurniQ.h"
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include "reconciliation/ZetfQuad.h"
#include "reconciliation/ZetuRangeShifts.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"

QDateEdit *ZetRangeDateEdit(const char *name, QWidget *parent)
{
    auto *e = new QDateEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    e->setCalendarPopup(true);
    return e;
}

TfmzetDelTurniQ::TfmzetDelTurniQ(QWidget *parent) : TfmQzDialog(parent)
{
    setObjectName(QStringLiteral("fmzetDelTurniQ"));
    setWindowTitle(QStringLiteral("Cancellazione turni."));
    auto *grid = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("Data inizio cancellazione turni da quadratura:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    DSTART = ZetRangeDateEdit("DSTART", this);
    Label2 = new QLabel(QStringLiteral("Data fine cancellazione turni da quadratura:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    DEND = ZetRangeDateEdit("DEND", this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(DSTART, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(DEND, 1, 1);
    auto *buttons = new QHBoxLayout;
    buCanc = new QPushButton(QStringLiteral("Cancella turni"), this);
    buCanc->setObjectName(QStringLiteral("buCanc"));
    buOk = new QPushButton(QStringLiteral("Annulla"), this);
    buOk->setObjectName(QStringLiteral("buOk"));
    buttons->addStretch();
    buttons->addWidget(buCanc);
    buttons->addWidget(buOk);
    grid->addLayout(buttons, 2, 0, 1, 2);
    connect(buCanc, &QPushButton::clicked, this, [this] {
        // A QzError is shown and then ends the dialog as rejected, so the caller gets the same
        // result for a failed deletion as for a cancel.
        try {
            buCancClick();
        } catch (const QzError &e) {
            QzMessageDlg(e.message(), mtError, mbOK);
            reject();
            return;
        }
        accept();
    });
    // Despite its name, buOk is the cancel button, captioned "Annulla"; buCanc is the one that
    // deletes.
    connect(buOk, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmzetDelTurniQ::SetDates(const QDate &d)
{
    DSTART->setDate(d);
    DEND->setDate(d);
}

void TfmzetDelTurniQ::buCancClick()
{
    // An AnaId of 0 or more is used as given; the default -1 takes the reconciliation window's
    // person at the moment of the click.
    const int person = AnaId >= 0 ? AnaId : ZetQuadCurrentAnaId();
    cancella(person, DSTART->date(), DEND->date());
}

void TfmzetDelTurniQ::cancella(int ianaid, const QDate &rangeStart, const QDate &rangeEnd)
{
    // Equal dates pass this test, so leaving both edits as SetDates filled them works on that
    // single date.
    if (rangeStart > rangeEnd)
        return;
    if (Mode == 1)
        DeleteRangeShifts(ianaid, rangeStart, rangeEnd);
    else if (Mode == 2)
        DeleteRangeJustifications(ianaid, rangeStart, rangeEnd);
}
