/*
 * Tests the dialog that edits an hours value or a total, and its exchange with the modal
 * calculator. The two share the globals CalculatorValue and CalculatorForValue, which init() sets
 * to known values before every test so that nothing carries over. Messages go to a scripted
 * prompter that supplies the answers and records the prompts. Calls that open a modal window block
 * until it closes, so the input meant for it is queued on a timer beforehand.
 */
#include <QtTest>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include "core/ZETmAtt.h"
#include "core/ZetfCalcolatrice.h"
#include "core/ZetuCalculator.h"
#include "reconciliation/ZetfNewValue.h"
#include "suite/QzMessageDlg.h"

namespace {
const QString kMinutes = QStringLiteral("I Minuti devono avere solo due cifre!!!");
const QString kQuestion = QStringLiteral("Vuoi salvare il risultato del calcolo come nuovo totale?");

// Runs the action on the calculator once it is open modally.
void onCalculator(std::function<void(TZetfmCalcolatrice *)> action, int tries = 50)
{
    // Has to be called before the click that opens the calculator, since that click returns only
    // after the calculator closes; the timer fires inside the modal event loop. It looks again
    // every 10 ms, 51 times with the default, about half a second, and then gives up without
    // running the action.
    QTimer::singleShot(10, [action, tries]() {
        if (auto *calc = qobject_cast<TZetfmCalcolatrice *>(QApplication::activeModalWidget()))
            action(calc);
        else if (tries > 0)
            onCalculator(action, tries - 1);
    });
}
}

class TestNewValue : public QObject
{
    Q_OBJECT
    TdmZETAtt *m_att = nullptr;

private slots:
    void initTestCase()
    {
        // One module serves all tests, and the global must point to it before a dialog is used.
        m_att = new TdmZETAtt;
        dmZETAtt = m_att;
    }
    void cleanupTestCase()
    {
        // Cleared before the delete so that the global does not point to a destroyed module.
        dmZETAtt = nullptr;
        delete m_att;
    }
    void init()
    {
        CalculatorValue.clear();
        CalculatorForValue = true;  // creation must clear it
    }

    void okChecksTheMinutes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("comma to point") << "7,30" << true << "7.30";
        // Three digits after the point are refused and the text is left as typed, so the user can
        // correct it.
        QTest::newRow("three-digit minutes") << "7.305" << false << "7.305";
        QTest::newRow("no point") << "12" << true << "12";
        // One digit after the point passes, although the message speaks of exactly two.
        QTest::newRow("one-digit minutes") << "1.5" << true << "1.5";
        QTest::newRow("two points") << "1.2.3" << false << "1.2.3";
        // The commas are replaced before the check, so the edit holds points even though the value
        // is refused.
        QTest::newRow("two commas") << "1,2,3" << false << "1.2.3";
        QTest::newRow("negative") << "-2,15" << true << "-2.15";
        QTest::newRow("empty") << "" << true << "";
        // Only the number of points and the length after the point count here: "cd" has two
        // characters and passes.
        QTest::newRow("letters left to the caller") << "ab.cd" << true << "ab.cd";
    }
    void okChecksTheMinutes()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, shown);
        QzScriptedPrompter prompter;
        QzPrompterScope scope(&prompter);
        TfmZetNewValue dlg;
        dlg.HoursMode = true;
        dlg.show();
        dlg.edValue->setText(typed);
        QTest::mouseClick(dlg.buOk, Qt::LeftButton);
        QCOMPARE(dlg.edValue->text(), shown);
        // A refused value must leave the dialog open, with its result still at the initial 0.
        QCOMPARE(dlg.isVisible(), !accepted);
        QCOMPARE(dlg.result(), accepted ? int(QDialog::Accepted) : 0);
        QCOMPARE(prompter.texts(), accepted ? QStringList() : QStringList{kMinutes});
        if (!accepted) {
            QCOMPARE(prompter.prompts.first().type, mtWarning);
            QCOMPARE(prompter.prompts.first().buttons, QzMsgDlgButtons(mbOK));
            // the value takes the keys again after the message
            QCOMPARE(dlg.focusWidget(), dlg.edValue);
        }
    }

    void cancelIsNotOk()
    {
        QzScriptedPrompter prompter;
        QzPrompterScope scope(&prompter);
        TfmZetNewValue dlg;
        dlg.show();
        // OK would refuse this text with a message, so the empty prompt list shows that Cancel
        // skips the check.
        dlg.edValue->setText(QStringLiteral("7.305"));
        QTest::mouseClick(dlg.buCancel, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(prompter.texts().isEmpty());
    }

    void showFollowsTheMode_data()
    {
        QTest::addColumn<bool>("totalMode");
        QTest::newRow("hours") << false;
        QTest::newRow("total") << true;
    }
    void showFollowsTheMode()
    {
        QFETCH(bool, totalMode);
        TfmZetNewValue dlg;
        // init() left the flag true, so false here comes from the constructor.
        QVERIFY(!CalculatorForValue);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Modifica Valore"));
        QCOMPARE(dlg.lTotComp->text(), QStringLiteral("Modifica totale complessivo:"));
        QCOMPARE(dlg.lNote->text(), QStringLiteral("NOTE (Facoltativo):"));
        QCOMPARE(dlg.buCalcOrario->text(), QStringLiteral("Calcolatrice orario"));
        dlg.ValueText = QStringLiteral("03.20");
        dlg.TotalMode = totalMode;
        dlg.HoursMode = !totalMode;
        // Made visible on purpose, so that the check after show() proves that showing hides it
        // again.
        dlg.lbOldTot->setVisible(true);
        dlg.show();
        QCOMPARE(dlg.edValue->text(), QStringLiteral("03.20"));
        QCOMPARE(dlg.lTotComp->isVisible(), totalMode);
        QCOMPARE(dlg.lNote->isVisible(), totalMode);
        QCOMPARE(dlg.meNote->isVisible(), totalMode);
        QVERIFY(!dlg.lbOldTot->isVisible());
        // Set by hand to make the clearing in reject() observable.
        CalculatorForValue = true;
        // The size is taken after the first show(); a second show() must not apply a change of
        // layout on top of the first.
        const QSize first = dlg.size();
        dlg.reject();
        QVERIFY(!CalculatorForValue);  // cleared on closing
        dlg.show();   // shown again, as after a value refused
        QCOMPARE(dlg.size(), first);
        dlg.reject();
    }

    // The calculator opened from the dialog starts from its value and can hand a result back.
    void calculatorHandOver_data()
    {
        QTest::addColumn<QString>("mode");        // hours, total, none
        QTest::addColumn<QString>("keys");        // typed on the calculator (keypad + and digits)
        QTest::addColumn<bool>("closeImage");     // else Escape
        QTest::addColumn<int>("answer");          // to the question, when asked
        QTest::addColumn<QString>("startDisplay");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("value");       // the edit afterwards
        // A digit typed on the calculator counts as whole hours: 07.12 plus 1 gives 08.12.
        QTest::newRow("result taken over") << "hours" << "+1" << true << int(mrYes) << "07.12" << true << "08.12";
        QTest::newRow("result refused") << "hours" << "+1" << true << int(mrNo) << "07.12" << true << "07.12";
        QTest::newRow("total mode too") << "total" << "+1" << true << int(mrYes) << "07.12" << true << "08.12";
        QTest::newRow("same result, no question") << "hours" << "" << true << int(mrYes) << "07.12" << false << "07.12";
        // The sum is already worked out when Escape is pressed, yet it is dropped without a
        // question.
        QTest::newRow("Escape hands back the value") << "hours" << "+1" << false << int(mrYes) << "07.12" << false << "07.12";
        // With neither mode set the calculator starts from 0 instead of 07.12, and closing it with
        // 5 on the display offers nothing back.
        QTest::newRow("neither mode: not offered") << "none" << "5" << true << int(mrYes) << "0" << false << "07.12";
    }
    void calculatorHandOver()
    {
        QFETCH(QString, mode);
        QFETCH(QString, keys);
        QFETCH(bool, closeImage);
        QFETCH(int, answer);
        QFETCH(QString, startDisplay);
        QFETCH(bool, asked);
        QFETCH(QString, value);
        QzScriptedPrompter prompter;
        QzPrompterScope scope(&prompter);
        // Queued for every row; in the rows without a question it stays unused.
        prompter.answer(answer);

        TfmZetNewValue dlg;
        dlg.SetAutoFree(false);
        dlg.ValueText = QStringLiteral("07.12");
        dlg.HoursMode = mode == QLatin1String("hours");
        dlg.TotalMode = mode == QLatin1String("total");
        dlg.show();

        QString seen;
        bool forValueWhileOpen = false;
        // The locals can be captured by reference because the click on buCalcOrario below does not
        // return until the calculator has closed.
        onCalculator([&](TZetfmCalcolatrice *calc) {
            seen = calc->Display();
            forValueWhileOpen = CalculatorForValue;
            for (const QChar c : keys) {
                // Only the plus is sent as a keypad key; digits are added to Key_0, so '1' becomes
                // Key_1.
                if (c == QLatin1Char('+'))
                    QTest::keyClick(calc, Qt::Key_Plus, Qt::KeypadModifier);
                else
                    QTest::keyClick(calc, Qt::Key(Qt::Key_0 + c.digitValue()));
            }
            // Enter completes the sum. The lone "5" goes without it, and the empty row sends no
            // key at all.
            if (!keys.isEmpty() && keys.startsWith(QLatin1Char('+')))
                QTest::keyClick(calc, Qt::Key_Enter, Qt::KeypadModifier);
            if (closeImage)
                QTest::mouseClick(calc->imClose, Qt::LeftButton);
            else
                QTest::keyClick(calc, Qt::Key_Escape);
        });
        QTest::mouseClick(dlg.buCalcOrario, Qt::LeftButton);

        QCOMPARE(seen, startDisplay);
        // Holds in every row, also with neither mode set, so the flag alone does not decide
        // whether a result is offered.
        QVERIFY(forValueWhileOpen);
        QCOMPARE(prompter.texts(), asked ? QStringList{kQuestion} : QStringList());
        if (asked) {
            QCOMPARE(prompter.prompts.first().type, mtConfirmation);
            QCOMPARE(prompter.prompts.first().buttons, QzMsgDlgButtons(mbYesNo));
            // No is the default, so confirming without a choice keeps the old value.
            QCOMPARE(prompter.prompts.first().defaultButton, int(mbNo));
        }
        QCOMPARE(dlg.edValue->text(), value);
        // The label with the previous value may appear only when the question was asked and
        // answered with Yes.
        const bool replaced = asked && answer == mrYes;
        QCOMPARE(dlg.lbOldTot->isVisible(), replaced);
        if (replaced)
            QCOMPARE(dlg.lbOldTot->text(), QStringLiteral("Il valore precedente era : 07.12"));
        // The shared value must be empty after the hand-over, whether or not the result was taken.
        QVERIFY(CalculatorValue.isEmpty());
        QVERIFY(dlg.isVisible());  // the dialog itself stays open

        // OK afterwards returns the taken-over value
        QTest::mouseClick(dlg.buOk, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.edValue->text(), value);
        // Accepting must clear the flag just as reject() does.
        QVERIFY(!CalculatorForValue);
    }

    // The callers' protocol through the global.
    void globalHoldsTheDialog()
    {
        QWidget owner;
        fmZetNewValue = new TfmZetNewValue(&owner);
        // The dialog has to survive exec(), because its edit is read afterwards; the test then
        // deletes it itself.
        fmZetNewValue->SetAutoFree(false);
        fmZetNewValue->ValueText = QStringLiteral("1,45");
        // exec() blocks, so the click is queued first and runs once the dialog's event loop
        // starts.
        QTimer::singleShot(0, []() { QTest::mouseClick(fmZetNewValue->buOk, Qt::LeftButton); });
        QCOMPARE(fmZetNewValue->exec(), int(QDialog::Accepted));
        // The comma becomes a point here too, although neither mode was set.
        QCOMPARE(fmZetNewValue->edValue->text(), QStringLiteral("1.45"));
        delete fmZetNewValue;
        // The global resets itself when the dialog is destroyed, so callers can test it for null.
        // Deleting the dialog also removes it from its owner, which therefore does not delete it
        // again.
        QVERIFY(fmZetNewValue.isNull());
    }
};

QTEST_MAIN(TestNewValue)
#include "tst_newvalue.moc"
