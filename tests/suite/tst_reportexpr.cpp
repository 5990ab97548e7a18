/*
 * Checks the expression language of the report templates by evaluating short texts and comparing
 * the displayed result or the exact error message. A small context supplies names, fields and one
 * function with fixed values, so no database or report is needed. The tables of cases feed one
 * evaluating test each, for values, errors and memo texts, and every case gets a fresh context.
 * Two further tests cover how arguments reach user functions and how dates turn into day numbers
 * and back.
 */
#include <QtTest>
#include <cmath>
#include <limits>
#include "suite/QzError.h"
#include "suite/QzReportExpr.h"

// Expressions of the report templates: values, texts, names, functions and errors.
class TestReportExpr : public QObject
{
    Q_OBJECT

    // Names, fields and user functions of a small report.
    class Ctx : public QzExprContext
    {
    public:
        // Records each user function call with its arguments as received, joined by a bar so that
        // commas inside an argument stay recognisable.
        QStringList calls;
        bool ResolveName(const QString &name, QVariant &value) override
        {
            // Returning true with a null value means known but empty; returning false means
            // unknown and ends in an error. The two must not be mixed up.
            if (name == QLatin1String("iCount")) { value = 3; return true; }
            if (name == QLatin1String("Mese Anno")) { value = QStringLiteral("marzo 2024"); return true; }
            // A date handed over as a plain number, unlike the GIORNO field, which is a real date.
            // FORMATDATE has to accept both.
            if (name == QLatin1String("From")) { value = QzDateTimeToNumber(QDateTime(QDate(2024, 3, 4), QTime(0, 0))); return true; }
            if (name == QLatin1String("Nothing")) { value = QVariant(); return true; }
            return false;
        }
        bool ResolveField(const QString &ds, const QString &field, QVariant &value) override
        {
            // The data set name is matched in any case, the field names below only as written. An
            // unknown data set and an unknown field both return false, so they share one error
            // message.
            if (ds.compare(QLatin1String("frdA"), Qt::CaseInsensitive) != 0)
                return false;
            if (field == QLatin1String("NOME")) { value = QStringLiteral("Rossi"); return true; }
            if (field == QLatin1String("MIN")) { value = 75; return true; }
            if (field == QLatin1String("GIORNO")) { value = QDate(2024, 2, 29); return true; }
            if (field == QLatin1String("VUOTO")) { value = QVariant(); return true; }
            return false;
        }
        bool CallUserFunction(const QString &name, const QStringList &args, QVariant &value) override
        {
            // Logged before the name is checked, so a call that is then refused can be examined
            // too.
            calls << name + QLatin1Char('(') + args.join(QLatin1Char('|')) + QLatin1Char(')');
            if (name == QLatin1String("DOPPIO")) {
                // The argument arrives as source text and is evaluated here with the same context,
                // so it may use fields itself: frdA.MIN + 1 gives 76, doubled 152.
                value = QzExprToInt(QzReportCalc(args.value(0), this)) * 2;
                return true;
            }
            return false;
        }
    };

private slots:
    void values_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << "42" << "42";
        QTest::newRow("precedence") << "2 + 3 * 4" << "14";
        QTest::newRow("parentheses") << "(2 + 3) * 4" << "20";
        QTest::newRow("unary minus") << "-5 + 2" << "-3";
        // A decimal result shows two places and a comma, a whole one none: 7 / 2 gives 3,50 but 7
        // / 7 gives 1.
        QTest::newRow("division gives a decimal") << "7 / 2" << "3,50";
        QTest::newRow("whole division") << "7 / 7" << "1";
        // Both operators bind like a multiplication: 17 div 5 is 3, times 10 is 30, plus the
        // remainder 2 is 32.
        QTest::newRow("div and mod") << "17 div 5 * 10 + 17 mod 5" << "32";
        QTest::newRow("decimal literal") << "1.25 * 2" << "2,50";
        QTest::newRow("text") << "'l''orario'" << "l'orario";
        QTest::newRow("concatenation") << "'Ore: ' + 8" << "Ore: 8";
        QTest::newRow("concatenation of fields") << "frdA.NOME + ' ' + [Mese Anno]" << "Rossi marzo 2024";
        QTest::newRow("comparison") << "3 >= 3" << "Sì";
        QTest::newRow("text comparison") << "'abc' < 'abd'" << "Sì";
        QTest::newRow("unequal") << "frdA.MIN <> 75" << "No";
        // The right side of OR would divide by zero. The case passes only if it is left alone once
        // 2 > 1 has decided the result.
        QTest::newRow("logic") << "NOT (1 = 2) AND (2 > 1 OR 1 / 0)" << "Sì";
        QTest::newRow("if true") << "IF(frdA.MIN > 60, 'oltre', 'entro')" << "oltre";
        QTest::newRow("if false not evaluating the other side") << "IF(1 = 2, 1 / 0, 'ok')" << "ok";
        QTest::newRow("variable") << "iCount + 1" << "4";
        QTest::newRow("bracketed variable with a blank") << "UPPER([Mese Anno])" << "MARZO 2024";
        QTest::newRow("date field") << "frdA.GIORNO" << "29/02/2024";
        QTest::newRow("date plus days") << "frdA.GIORNO + 1" << "01/03/2024";
        QTest::newRow("date number formatted") << "FORMATDATE('dd/MM/yyyy', From)" << "04/03/2024";
        QTest::newRow("Italian month name") << "FORMATDATE('MMMM yyyy', frdA.GIORNO)" << "febbraio 2024";
        QTest::newRow("month name") << "MONTHNAME(12)" << "dicembre";
        // A null counts as empty text when joined and as 0 when added. The brackets stand inside
        // quotes and are therefore plain characters.
        QTest::newRow("null field in text") << "'[' + frdA.VUOTO + ']'" << "[]";
        QTest::newRow("null field in arithmetic") << "frdA.VUOTO + 5" << "5";
        QTest::newRow("null formatted date") << "FORMATDATE('dd/MM/yyyy', frdA.VUOTO)" << "";
        QTest::newRow("copy") << "COPY('Quadratura', 1, 4)" << "Quad";
        QTest::newRow("length and trim") << "LENGTH(TRIM('  ab  '))" << "2";
        // Rounding to one place gives 2.7, and the display then fills it up to two places.
        QTest::newRow("round") << "ROUND(2.675, 1)" << "2,70";
        QTest::newRow("int truncates") << "INT(-7.9)" << "-7";
        QTest::newRow("number text read as a number") << "'12' * 2" << "24";
        QTest::newRow("user function") << "DOPPIO(frdA.MIN + 1)" << "152";
        // The first number is the largest signed 64-bit integer. Its double no longer fits, so the
        // sum must continue as a decimal instead of wrapping round to a negative value.
        QTest::newRow("integer overflow goes decimal") << "9223372036854775807 + 9223372036854775807 > 9223372036854775807" << "Sì";
        QTest::newRow("long literal") << "12345678901234567890 > 1" << "Sì";
        // The quotient would be one more than the largest 64-bit integer, which in C++ is
        // undefined and can stop the program. The same holds for the remainder in the next case,
        // where 0 is expected.
        QTest::newRow("smallest integer div minus one") << "(-9223372036854775807 - 1) div -1 > 0" << "Sì";
        QTest::newRow("smallest integer mod minus one") << "(-9223372036854775807 - 1) mod -1" << "0";
        // The count is larger than a 32-bit integer, so it has to be limited to the remaining text
        // rather than cut down to a smaller number.
        QTest::newRow("copy beyond the end") << "COPY('abc', 2, 99999999999)" << "bc";
        QTest::newRow("keywords any case") << "if(true and not false, 'y', 'n')" << "y";
    }
    void values()
    {
        QFETCH(QString, expr);
        QFETCH(QString, text);
        Ctx ctx;
        QCOMPARE(QzExprToText(QzReportCalc(expr, &ctx)), text);
    }

    // The message is compared in full: it quotes the whole expression first and then names the
    // cause, so a report's author can find the place.
    void errors_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown name") << "Pippo + 1" << "Errore nell'espressione \"Pippo + 1\": nome sconosciuto \"Pippo\"";
        QTest::newRow("unknown field") << "frdA.XYZ" << "Errore nell'espressione \"frdA.XYZ\": campo sconosciuto \"frdA.XYZ\"";
        QTest::newRow("unknown dataset") << "frdB.NOME" << "Errore nell'espressione \"frdB.NOME\": campo sconosciuto \"frdB.NOME\"";
        QTest::newRow("unknown function") << "BOH(1)" << "Errore nell'espressione \"BOH(1)\": funzione sconosciuta \"BOH\"";
        QTest::newRow("division by zero") << "5 / (3 - 3)" << "Errore nell'espressione \"5 / (3 - 3)\": divisione per zero";
        QTest::newRow("mod by zero") << "5 mod 0" << "Errore nell'espressione \"5 mod 0\": divisione per zero";
        QTest::newRow("open text") << "'abc" << "Errore nell'espressione \"'abc\": testo tra apici non chiuso";
        QTest::newRow("missing parenthesis") << "(1 + 2" << "Errore nell'espressione \"(1 + 2\": manca \")\"";
        QTest::newRow("trailing text") << "1 2" << "Errore nell'espressione \"1 2\": testo inatteso \"2\"";
        QTest::newRow("incomplete") << "1 +" << "Errore nell'espressione \"1 +\": espressione incompleta";
        QTest::newRow("bad character") << "1 ? 2" << "Errore nell'espressione \"1 ? 2\": carattere non ammesso \"?\"";
        QTest::newRow("wrong argument count") << "IF(1, 2)" << "Errore nell'espressione \"IF(1, 2)\": IF vuole 3 argomenti";
        QTest::newRow("text that is no number") << "'abc' * 2" << "Errore nell'espressione \"'abc' * 2\": \"abc\" non è un numero";
        QTest::newRow("not a date") << "FORMATDATE('dd', 'ieri')" << "Errore nell'espressione \"FORMATDATE('dd', 'ieri')\": \"ieri\" non è una data";
        QTest::newRow("empty") << "" << "Errore nell'espressione \"\": espressione incompleta";
        // 300 nested parentheses must give an ordinary error. Without a depth limit, a parser that
        // calls itself for each level could run out of stack.
        QTest::newRow("too deep") << QString(300, QLatin1Char('(')) + "1" + QString(300, QLatin1Char(')'))
                                  << "Errore nell'espressione \"" + QString(300, QLatin1Char('(')) + "1" + QString(300, QLatin1Char(')'))
                                         + "\": espressione troppo annidata";
        // The product is a valid decimal of about 1e31, but a month number has to be an integer,
        // so the conversion must refuse it.
        QTest::newRow("integer too large") << "MONTHNAME(99999999999999999999 * 99999999999)"
                                           << "Errore nell'espressione \"MONTHNAME(99999999999999999999 * 99999999999)\": numero troppo grande";
    }
    void errors()
    {
        QFETCH(QString, expr);
        QFETCH(QString, message);
        Ctx ctx;
        try {
            QzReportCalc(expr, &ctx);
            QFAIL("no error");
        } catch (const QzError &e) {
            QCOMPARE(e.message(), message);
        }
    }

    // User functions get their arguments as written, nested calls and commas inside texts included.
    void userFunctionArgumentsAsText()
    {
        Ctx ctx;
        try {
            // The context does not know ALTRA, so this call ends in an error, which is swallowed
            // because only the recorded arguments matter. Blanks around an argument are dropped,
            // those within it are kept.
            QzReportCalc(QStringLiteral("ALTRA(frdA.MIN + 1,  'a, b' , IF(1=1, 2, 3))"), &ctx);
        } catch (const QzError &) {
        }
        QCOMPARE(ctx.calls, QStringList{QStringLiteral("ALTRA(frdA.MIN + 1|'a, b'|IF(1=1, 2, 3))")});
    }

    // Text outside brackets is copied, and each bracketed part is replaced by its value. To find
    // the closing bracket, inner pairs must be counted and brackets inside quoted text must not
    // end the part.
    void memoTexts_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "Totale" << "Totale";
        QTest::newRow("parts") << "[frdA.NOME]: [frdA.MIN] minuti" << "Rossi: 75 minuti";
        QTest::newRow("name with a blank") << "Periodo: [Mese Anno]" << "Periodo: marzo 2024";
        QTest::newRow("nested brackets") << "[UPPER([Mese Anno])]" << "MARZO 2024";
        QTest::newRow("bracket inside a text") << "[IF(1=1, '[x]', 'y')]" << "[x]";
    }
    void memoTexts()
    {
        QFETCH(QString, memo);
        QFETCH(QString, text);
        Ctx ctx;
        QCOMPARE(QzReportMemo(memo, &ctx), text);
    }

    // Day 0 is 30 December 1899 and the fraction is the time of day, so noon gives .5. An invalid
    // date also becomes 0, which means the number alone cannot tell it from day 0.
    void dayNumbers()
    {
        QCOMPARE(QzDateTimeToNumber(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
        QCOMPARE(QzDateTimeToNumber(QDateTime(QDate(2024, 1, 1), QTime(12, 0))), 45292.5);
        QCOMPARE(QzNumberToDateTime(45292.5), QDateTime(QDate(2024, 1, 1), QTime(12, 0)));
        QCOMPARE(QzDateTimeToNumber(QDateTime()), 0.0);
        // beyond any calendar date: no date rather than an undefined conversion
        QVERIFY(!QzNumberToDateTime(3.3e23).isValid());
        // Infinity and not-a-number cannot be converted to an integer day, so they too must end as
        // an invalid date.
        QVERIFY(!QzNumberToDateTime(std::numeric_limits<double>::infinity()).isValid());
        QVERIFY(!QzNumberToDateTime(std::nan("")).isValid());
        QCOMPARE(QzExprToText(QDateTime(QDate(2024, 1, 1), QTime(8, 5))), QStringLiteral("01/01/2024 08:05"));
    }
};

// No widgets are involved, so the macro without a graphical application is enough and the test
// runs without a display.
QTEST_GUILESS_MAIN(TestReportExpr)
#include "tst_reportexpr.moc"
