/*
 * Asks for one corrected value as text, with an optional note in total mode, and can fetch the
 * value from the time calculator. The caller sets ValueText and the mode before showing; showing
 * arranges the controls and fills the field, and OK goes through buOkClick, which can keep the
 * dialog open. The calculator is reached through the shared CalculatorForValue and
 * CalculatorValue, which the dialog sets before running it and clears afterwards.
 */
#include "reconciliation/ZetfNewValue.h"
#include "core/ZETmAtt.h"
#include "core/ZetuCalculator.h"
#include "suite/QzMessageDlg.h"
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

QPointer<TfmZetNewValue> fmZetNewValue;

TfmZetNewValue::TfmZetNewValue(QWidget *parent) : TfmQzOkCancDlg(parent)
{
    setObjectName(QStringLiteral("fmZetNewValue"));
    setWindowTitle(QStringLiteral("Modifica Valore"));

    auto *layout = new QVBoxLayout(Body());
    lTotComp = new QLabel(QStringLiteral("Modifica totale complessivo:"), Body());
    lTotComp->setObjectName(QStringLiteral("lTotComp"));
    edValue = new QLineEdit(Body());
    edValue->setObjectName(QStringLiteral("edValue"));
    buCalcOrario = new QPushButton(QStringLiteral("Calcolatrice orario"), Body());
    buCalcOrario->setObjectName(QStringLiteral("buCalcOrario"));
    // Inside a dialog, Enter can press an auto-default button; without this, Enter in the value
    // field could start the calculator.
    buCalcOrario->setAutoDefault(false);
    lbOldTot = new QLabel(Body());
    lbOldTot->setObjectName(QStringLiteral("lbOldTot"));
    lbOldTot->setAlignment(Qt::AlignCenter);
    lbOldTot->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
    lNote = new QLabel(QStringLiteral("NOTE (Facoltativo):"), Body());
    lNote->setObjectName(QStringLiteral("lNote"));
    meNote = new QPlainTextEdit(Body());
    meNote->setObjectName(QStringLiteral("meNote"));

    layout->addWidget(lTotComp);
    layout->addWidget(edValue);
    layout->addWidget(buCalcOrario);
    layout->addWidget(lbOldTot);
    layout->addWidget(lNote);
    layout->addWidget(meNote);

    connect(buCalcOrario, &QPushButton::clicked, this, &TfmZetNewValue::buCalcOrarioClick);
    CalculatorForValue = false;
}

void TfmZetNewValue::setVisible(bool visible)
{
    // The parts of the mode are chosen before the dialog takes its size, so that it opens
    // with the same size each time it is shown.
    if (visible && !isVisible()) {
        lTotComp->setVisible(TotalMode);
        lNote->setVisible(TotalMode);
        meNote->setVisible(TotalMode);
        // Stays hidden at each opening until a calculator result replaces the value. A repeated
        // show of a visible dialog skips this block and so leaves the label on view.
        lbOldTot->setVisible(false);
    }
    TfmQzOkCancDlg::setVisible(visible);
}

void TfmZetNewValue::showEvent(QShowEvent *e)
{
    TfmQzOkCancDlg::showEvent(e);
    // The window system also sends show events, for example on restoring a minimised window;
    // refilling the field then would wipe what the user typed.
    if (e->spontaneous())
        return;
    edValue->setText(ValueText);
    edValue->setFocus();
}

// "7,5" becomes "7.5" and passes, while "7,305" becomes "7.305" and is refused because "305" has
// three characters. Without a point there are no minutes to check. Only the length is tested, not
// whether the characters are digits.
bool TfmZetNewValue::buOkClick()
{
    QString text = edValue->text();
    if (text.contains(QLatin1Char(','))) {
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        edValue->setText(text);
    }
    const int point = text.indexOf(QLatin1Char('.'));
    const QString minutes = point < 0 ? QString() : text.mid(point + 1);
    if (minutes.length() > 2) {
        QzMessageDlg(QStringLiteral("I Minuti devono avere solo due cifre!!!"), mtWarning, mbOK);
        // the dialog stays open for the value to be mended: the keys go back to it
        edValue->setFocus();
        return false;
    }
    return true;
}

void TfmZetNewValue::buCalcOrarioClick()
{
    const bool takesOver = TotalMode || HoursMode;
    CalculatorForValue = true;
    CalculatorValue.clear();
    // The calculator starts from the current text, so an unchanged CalculatorValue afterwards
    // means nothing to take over and no question. In neither mode is its result used.
    if (takesOver)
        CalculatorValue = edValue->text();
    if (dmZETAtt && dmZETAtt->QzAttCalcolatrice)
        dmZETAtt->QzAttCalcolatrice->Execute();
    if (takesOver && edValue->text() != CalculatorValue) {
        if (QzMessageDlg(QStringLiteral("Vuoi salvare il risultato del calcolo come nuovo totale?"), mtConfirmation,
                         mbYesNo, 0, mbNo) == mrYes) {
            // The old value must be read here, before the field is overwritten two lines below.
            lbOldTot->setText(QStringLiteral("Il valore precedente era : ") + edValue->text());
            lbOldTot->setVisible(true);
            edValue->setText(CalculatorValue);
        }
    }
    CalculatorValue.clear();
}

void TfmZetNewValue::done(int r)
{
    TfmQzOkCancDlg::done(r);
    // The flag stays set after the calculator returns and is dropped only here, whether the dialog
    // ends with OK or Cancel.
    CalculatorForValue = false;
}
