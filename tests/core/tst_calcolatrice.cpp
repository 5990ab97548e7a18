/*
 * Drives the hours-and-minutes calculator window through real key and mouse events and compares
 * its display, its error messages and the value it hands back. Numbers are read as hours, a point,
 * then minutes, so sums are carried out in minutes and shown again as hh.mm. Most cases are key
 * strings that typeKeys() turns into events, while sendMouse() covers presses that leave a key or
 * drag the window. The globals CalculatorForValue and CalculatorValue link the window with its
 * opener: they must be set before it is built, and init() resets them because they outlive each
 * window.
 */
#include <QtTest>
#include <QApplication>
#include "core/ZETmAtt.h"
#include "core/ZetfCalcolatrice.h"
#include "core/ZetuCalculator.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzMessageDlg.h"

// Types a key sequence: digits, '.', ',' and keypad + - * /; '=' Enter, 'A' Delete (AC),
// 'C' a click on the C key, '#' the main keyboard's plus (not a calculator key).
static void typeKeys(TZetfmCalcolatrice &calc, const QString &keys)
{
    // Events go straight to the window and not to a focused child, so the result doesn't depend on
    // where the focus is.
    for (const QChar c : keys) {
        switch (c.unicode()) {
        case '+': QTest::keyClick(&calc, Qt::Key_Plus, Qt::KeypadModifier); break;
        case '-': QTest::keyClick(&calc, Qt::Key_Minus, Qt::KeypadModifier); break;
        case '*': QTest::keyClick(&calc, Qt::Key_Asterisk, Qt::KeypadModifier); break;
        case '/': QTest::keyClick(&calc, Qt::Key_Slash, Qt::KeypadModifier); break;
        case '#': QTest::keyClick(&calc, Qt::Key_Plus); break;
        case '=': QTest::keyClick(&calc, Qt::Key_Enter, Qt::KeypadModifier); break;
        case '.': QTest::keyClick(&calc, Qt::Key_Period); break;
        case ',': QTest::keyClick(&calc, Qt::Key_Comma); break;
        case 'A': QTest::keyClick(&calc, Qt::Key_Delete); break;
        case 'C': QTest::mouseClick(calc.Key(TZetfmCalcolatrice::tagClear), Qt::LeftButton); break;
        default:
            // Only digits may get here: digitValue() is -1 for other characters, which would send
            // the key code just below Key_0.
            QTest::keyClick(&calc, Qt::Key(Qt::Key_0 + c.digitValue()));
        }
    }
}

static void sendMouse(QWidget *w, QEvent::Type type, const QPoint &pos, Qt::MouseButtons buttons)
{
    // A move carries no button of its own, only the set still held; a release must pass a set
    // without the released button. Positions are local to the widget and may lie outside it, which
    // is how leaving a key is played.
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

static const QString kNotWhole = QStringLiteral("Impossibile moltiplicare o dividere per un numero non intero");
static const QString kByZero = QStringLiteral("Impossibile dividere per zero");

class TestCalcolatrice : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        CalculatorForValue = false;
        CalculatorValue.clear();
    }

    void oreMinToInteger_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minutes");
        // Blanks alone count as empty text and give 0.
        QTest::newRow("empty") << "  " << 0;
        QTest::newRow("hours without point") << "8" << 480;
        QTest::newRow("negative hours") << "-2" << -120;
        // A single digit after the point stands for tens: 1.3 is 60 + 30 = 90, the same as 1.30.
        QTest::newRow("one-digit minutes are tens") << "1.3" << 90;
        QTest::newRow("two-digit minutes") << "1.30" << 90;
        QTest::newRow("negative") << "-1.30" << -90;
        // The sign applies to the minutes even though the hours are 0, so it can't be taken from
        // the hour number alone.
        QTest::newRow("negative under an hour") << "-00.45" << -45;
        QTest::newRow("no hours") << ".5" << 50;
        QTest::newRow("point only") << "2." << 120;
        // Minutes are not limited to two digits or to 59: 60 + 305 = 365.
        QTest::newRow("three-digit minutes") << "1.305" << 365;
        QTest::newRow("not a number") << "abc" << 0;
        // Unreadable minutes count as 0 while the hour is kept, giving 60.
        QTest::newRow("junk minutes") << "1.xx" << 60;
        QTest::newRow("huge hours saturate") << "999999999999" << INT_MAX;
    }
    void oreMinToInteger()
    {
        QFETCH(QString, text);
        QFETCH(int, minutes);
        QCOMPARE(OreMinToInteger(text), minutes);
    }

    void keySequences_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QStringList>("messages");
        const QStringList none;
        // 90 + 45 = 135 minutes, shown as 02.15.
        QTest::newRow("add") << "1.30+0.45=" << "02.15" << none;
        QTest::newRow("comma as point") << "1,30+0,45=" << "02.15" << none;
        QTest::newRow("hours without point") << "8+1=" << "09.00" << none;
        QTest::newRow("one-digit minutes") << "0.5+0=" << "00.50" << none;
        QTest::newRow("subtract") << "3.10-1.20=" << "01.50" << none;
        QTest::newRow("negative result") << "1.00-2.30=" << "-01.30" << none;
        // 30 - 60 = -30 minutes. The hour part is 0, so the minus has to be written separately
        // from it.
        QTest::newRow("negative under an hour") << "0.30-1=" << "-00.30" << none;
        // The result on display is the first operand of the next operation: -90 + 15 = -75
        // minutes.
        QTest::newRow("continue from a negative") << "1.00-2.30=+0.15=" << "-01.15" << none;
        // An operation key first completes the one still pending: 90 + 45 = 135, then 135 - 15 =
        // 120.
        QTest::newRow("chained operations") << "1.30+0.45-0.15=" << "02.00" << none;
        QTest::newRow("number started by a point") << "1.30+.45-.15=" << "02.00" << none;
        QTest::newRow("multiply") << "2.00*3=" << "06.00" << none;
        // Strictly left to right: 120 * 3 = 360, then + 30 = 390 minutes.
        QTest::newRow("multiply then add") << "2.00*3+0.30=" << "06.30" << none;
        // The second operand of * and / is a plain number, not a time: 60 / 7 = 8.57, rounded to 9
        // minutes.
        QTest::newRow("divide rounds") << "1.00/7=" << "00.09" << none;
        // Exact halves go to the even neighbour: 0.5 becomes 0 here, and 1.5 becomes 2 in the next
        // row.
        QTest::newRow("half rounds down to even") << "0.01/2=" << "00.00" << none;
        QTest::newRow("half rounds up to even") << "0.03/2=" << "00.02" << none;
        QTest::newRow("multiply by a fraction") << "2.00*1.5=" << "1.5" << QStringList{kNotWhole};
        // The refusal keeps both the first operand and the pending multiplication. C removes only
        // the faulty 1.5, so 120 * 3 = 360 gives 06.00.
        QTest::newRow("fraction refused, then fixed") << "2.00*1.5=C3=" << "06.00" << QStringList{kNotWhole};
        // An operation key runs the same check as Enter, since it has to finish the pending
        // multiplication first.
        QTest::newRow("fraction at the next operation") << "2.00*1.5+" << "1.5" << QStringList{kNotWhole};
        QTest::newRow("divide by zero") << "8/0=" << "0" << QStringList{kByZero};
        // After the refusal 8 hours are still waiting to be divided: 480 / 4 = 120 minutes.
        QTest::newRow("divide by zero keeps the state") << "8/0=C4=" << "02.00" << QStringList{kByZero};
        QTest::newRow("divide by zero at the next operation") << "8/0+" << "0" << QStringList{kByZero};
        QTest::newRow("C clears the second operand") << "5+3C2=" << "07.00" << none;
        QTest::newRow("C clears the first operand") << "5C+2=" << "02.00" << none;
        // AC drops the 5 and the addition too, so Enter has nothing to work out and the 2 stays as
        // typed.
        QTest::newRow("AC clears the operation") << "5+3A2=" << "2" << none;
        QTest::newRow("second point ignored") << "1.3." << "1.3" << none;
        // Sixteen digits are typed and the last one is dropped.
        QTest::newRow("fifteen digits at most") << "1234567891234567" << "123456789123456" << none;
        QTest::newRow("leading zero replaced") << "07" << "7" << none;
        QTest::newRow("main keyboard plus is no key") << "8#1" << "81" << none;
        // With no pending operation the text is not even rewritten as hh.mm.
        QTest::newRow("equals without operation") << "12=" << "12" << none;
    }
    void keySequences()
    {
        QFETCH(QString, keys);
        QFETCH(QString, display);
        QFETCH(QStringList, messages);
        // Installed before the window exists, so every message the key sequence raises is recorded
        // by this prompter.
        QzScriptedPrompter prompter;
        QzPrompterScope scope(&prompter);
        TZetfmCalcolatrice calc;
        calc.show();
        QCOMPARE(calc.Display(), QStringLiteral("0"));
        typeKeys(calc, keys);
        QCOMPARE(calc.Display(), display);
        // The whole list is compared, so a message in a case that expects none fails as well.
        QCOMPARE(prompter.texts(), messages);
        for (const QzPrompt &p : prompter.prompts) {
            QCOMPARE(p.type, mtError);
            QCOMPARE(p.buttons, QzMsgDlgButtons(mbOK));
        }
    }

    void mouseKeys()
    {
        TZetfmCalcolatrice calc;
        calc.show();
        // 1.3 means 90 minutes and 2 means 120, so the sum of 210 is shown as 03.30.
        for (int tag : {1, int(TZetfmCalcolatrice::tagPoint), 3, int(TZetfmCalcolatrice::tagAdd), 2,
                        int(TZetfmCalcolatrice::tagEquals)})
            QTest::mouseClick(calc.Key(tag), Qt::LeftButton);
        QCOMPARE(calc.Display(), QStringLiteral("03.30"));

        // pressed picture while held inside; leaving the key before release performs nothing
        TZetCalcKey *seven = calc.Key(7);
        // The "pressed" property follows the pointer while the button is down, but the key acts
        // only on a release inside it.
        sendMouse(seven, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
        QVERIFY(seven->property("pressed").toBool());
        sendMouse(seven, QEvent::MouseMove, QPoint(300, 300), Qt::LeftButton);
        QVERIFY(!seven->property("pressed").toBool());
        sendMouse(seven, QEvent::MouseButtonRelease, QPoint(300, 300), Qt::NoButton);
        QCOMPARE(calc.Display(), QStringLiteral("03.30"));
        // back inside before release: performed
        sendMouse(seven, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
        sendMouse(seven, QEvent::MouseMove, QPoint(300, 300), Qt::LeftButton);
        sendMouse(seven, QEvent::MouseMove, QPoint(6, 6), Qt::LeftButton);
        sendMouse(seven, QEvent::MouseButtonRelease, QPoint(6, 6), Qt::NoButton);
        QVERIFY(!seven->property("pressed").toBool());
        // After Enter a digit is appended to the result and doesn't start a new number, so 03.30
        // becomes 03.307. It also shows that the abandoned press added nothing.
        QCOMPARE(calc.Display(), QStringLiteral("03.307"));
    }

    void window()
    {
        TZetfmCalcolatrice calc;
        QVERIFY(calc.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!calc.mask().isEmpty());
        QVERIFY(!calc.mask().contains(QPoint(1, 1)));  // rounded corner cut away
        QVERIFY(calc.mask().contains(QPoint(calc.width() / 2, calc.height() / 2)));
        // The window takes its size from the background picture.
        QCOMPARE(calc.size(), calc.imBackground->size());
        QCOMPARE(calc.imClose->toolTip(), QStringLiteral("Exit"));
        QCOMPARE(calc.lbNumber->alignment() & Qt::AlignRight, Qt::AlignRight);
        // pictures by resource number: normal (tag + 1) * 10, pressed + 1
        for (int tag : {0, 9, 15, 32, 33}) {
            QVERIFY(calc.Key(tag));
            // For tag 0 these are pictures 10 and 11, for tag 33 they are 340 and 341.
            QCOMPARE(calc.Key(tag)->pixmap().toImage(), ZetCalcBitmap((tag + 1) * 10).toImage());
            QVERIFY(ZetCalcBitmap((tag + 1) * 10).toImage() != ZetCalcBitmap((tag + 1) * 10 + 1).toImage());
        }
        // dragging the face moves the window
        calc.show();
        calc.move(100, 100);
        // Read back after move(), so the check rests on the position the window really got.
        const QPoint before = calc.pos();
        QTest::mousePress(&calc, Qt::LeftButton, Qt::NoModifier, QPoint(100, 280));
        // From (100, 280) to (130, 300) is a shift of 30 and 20, which the window must follow.
        sendMouse(&calc, QEvent::MouseMove, QPoint(130, 300), Qt::LeftButton);
        QTest::mouseRelease(&calc, Qt::LeftButton, Qt::NoModifier, QPoint(130, 300));
        QCOMPARE(calc.pos(), before + QPoint(30, 20));
    }

    // The new-value dialog's hand-over: start value, close image, Escape.
    void handOver_data()
    {
        QTest::addColumn<bool>("forValue");
        QTest::addColumn<QString>("closeBy");
        QTest::addColumn<QString>("startDisplay");
        QTest::addColumn<QString>("handedBack");
        // The start value is the first operand: 432 + 30 = 462 minutes, handed back as 07.42.
        QTest::newRow("close image hands the display") << true << "close" << "07.12" << "07.42";
        QTest::newRow("Escape leaves the value") << true << "escape" << "07.12" << "07.12";
        // Without the flag the calculator ignores the value and starts at 0; the close image then
        // clears the global, while Escape leaves it untouched.
        QTest::newRow("other opener: close image empties") << false << "close" << "0" << "";
        QTest::newRow("other opener: Escape leaves it") << false << "escape" << "0" << "07.12";
    }
    void handOver()
    {
        QFETCH(bool, forValue);
        QFETCH(QString, closeBy);
        QFETCH(QString, startDisplay);
        QFETCH(QString, handedBack);
        // Both globals come first, because the window takes its first display from them.
        CalculatorForValue = forValue;
        CalculatorValue = QStringLiteral("07.12");
        TZetfmCalcolatrice calc;
        calc.show();
        QCOMPARE(calc.Display(), startDisplay);
        if (forValue) {
            typeKeys(calc, QStringLiteral("+0.30="));
            QCOMPARE(calc.Display(), QStringLiteral("07.42"));
        }
        if (closeBy == QLatin1String("close"))
            QTest::mouseClick(calc.imClose, Qt::LeftButton);
        else
            QTest::keyClick(&calc, Qt::Key_Escape);
        QVERIFY(!calc.isVisible());
        QCOMPARE(CalculatorValue, handedBack);
    }

    void startsFreshAtEachOpening()
    {
        {
            TZetfmCalcolatrice calc;
            calc.show();
            // Leaves an addition pending when the window is destroyed.
            typeKeys(calc, QStringLiteral("5+"));
        }
        TZetfmCalcolatrice calc;
        calc.show();
        QCOMPARE(calc.Display(), QStringLiteral("0"));
        // Had "5+" survived, the result would be 07.00.
        typeKeys(calc, QStringLiteral("2="));  // the pending addition of the last window is gone
        QCOMPARE(calc.Display(), QStringLiteral("2"));
        typeKeys(calc, QStringLiteral("+"));  // left waiting for a new number
        calc.reject();

        // the next opening's first operation takes the value it starts from
        CalculatorForValue = true;
        CalculatorValue = QStringLiteral("07.12");
        TZetfmCalcolatrice again;
        again.show();
        typeKeys(again, QStringLiteral("+1="));
        // 07.12 is 432 minutes, plus 60 makes 492, which is 08.12.
        QCOMPARE(again.Display(), QStringLiteral("08.12"));
    }

    // Opened modally by name through the catalogue entry.
    void catalogueEntry()
    {
        QVERIFY(QzClassRegistry::instance().IsRegistered(QStringLiteral("tzetfmcalcolatrice")));
        TdmZETAtt att;
        QVERIFY(att.QzAttCalcolatrice->Modal);
        bool wasModal = false;
        // Queued before Execute(), which blocks while the modal window is open; the timer then
        // fires inside that window's event loop. Capturing wasModal by reference works because
        // Execute() returns before this function ends.
        QTimer::singleShot(0, [&]() {
            auto *calc = qobject_cast<TZetfmCalcolatrice *>(QApplication::activeModalWidget());
            // If no calculator is the active modal window, wasModal stays false and the last check
            // fails.
            if (!calc)
                return;
            wasModal = calc->isModal();
            QTest::keyClick(calc, Qt::Key_Escape);
        });
        // Execute() reports success even though the window was closed with Escape.
        QVERIFY(att.QzAttCalcolatrice->Execute());
        QVERIFY(wasModal);
    }
};

QTEST_MAIN(TestCalcolatrice)
#include "tst_calcolatrice.moc"
