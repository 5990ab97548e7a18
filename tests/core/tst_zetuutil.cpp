/*
 * Checks the time and date helpers against literal expected values, mostly without a database.
 * Slots with a _data partner run once per row of its table; the others assert directly. Only
 * withDatabase opens a connection, and it is order-dependent: each block starts from the global
 * variables that the block before it left. There a scripted prompter collects the messages and a
 * counting manager stands in for the dialog, so both can be asserted without a user.
 */
#include <QtTest>
#include "core/ZETuUtil.h"
#include "core/ZETmConn.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzParamManager.h"
#include "tests/support/TestDb.h"

// Execute counts the call and reports success. The counter is public so that a block can set it
// back to 0 between checks.
class CountingManager : public TQzParamManager
{
public:
    int executed = 0;
    bool Execute() override { ++executed; return true; }
};

class TestZetuUtil : public QObject
{
    Q_OBJECT
private slots:
    void minutesToText_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0 << "00.00";
        QTest::newRow("five") << 5 << "00.05";
        QTest::newRow("59") << 59 << "00.59";
        QTest::newRow("125") << 125 << "02.05";
        QTest::newRow("day") << 1440 << "24.00";
        // The sign belongs to the whole text: -1 has zero hours and still needs its minus.
        QTest::newRow("minus one") << -1 << "-00.01";
        QTest::newRow("minus 90") << -90 << "-01.30";
        // Two digits are a minimum for the hours: 6000 / 60 = 100 is written in full.
        QTest::newRow("hours never cut") << 6000 << "100.00";
    }
    void minutesToText()
    {
        QFETCH(int, minutes);
        QFETCH(QString, text);
        QCOMPARE(MinutesToText(minutes), text);
    }

    void textToMinutes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minutes");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("blanks") << "   " << 0;
        // The digits after the point are a count of minutes, not a decimal fraction: "1.5" is 60 +
        // 5 = 65, "1.50" is 60 + 50 = 110.
        QTest::newRow("1.5 is 65") << "1.5" << 65;
        QTest::newRow("1.50 is 110") << "1.50" << 110;
        // Minutes above 59 are taken as they stand: 0 * 60 + 75.
        QTest::newRow("0.75 is 75") << "0.75" << 75;
        // Without a point the result is 0, not eight hours; "1:30" below has no point either.
        QTest::newRow("no point") << "8" << 0;
        QTest::newRow("leading point") << ".30" << 30;
        // The minus covers hours and minutes: -(2 * 60 + 15) = -135.
        QTest::newRow("negative") << "-2.15" << -135;
        QTest::newRow("colon") << "1:30" << 0;
        // Unreadable minutes count as 0 and the hours are kept: 2 * 60 = 120.
        QTest::newRow("junk minutes") << "2.xx" << 120;
    }
    void textToMinutes()
    {
        QFETCH(QString, text);
        QFETCH(int, minutes);
        QCOMPARE(TextToMinutes(text), minutes);
    }

    void roundTrip()
    {
        // The range crosses zero, where -59 to -1 have no hours to carry the sign, and goes past
        // 99 hours.
        for (int m = -3000; m <= 6000; ++m)
            QCOMPARE(TextToMinutes(MinutesToText(m)), m);
    }

    void dates()
    {
        QCOMPARE(DayName(QDate(2024, 3, 3)), QStringLiteral("DOMENICA"));
        QCOMPARE(DayName(QDate(2024, 3, 4)), QStringLiteral("LUNEDI"));
        QCOMPARE(DayName(QDate(2024, 3, 6)), QStringLiteral("MERCOLEDI"));
        QCOMPARE(FirstOfMonth(QDate(2024, 2, 17)), QDate(2024, 2, 1));
        // Every day of a leap February must give the same bounds, the first and last day included.
        for (int day = 1; day <= 29; ++day) {
            const QzMonthBounds b = MonthBounds(QDate(2024, 2, day));
            QCOMPARE(b.first, QDate(2024, 2, 1));
            QCOMPARE(b.last, QDate(2024, 2, 29));
            QCOMPARE(b.days, 29);
        }
        QCOMPARE(MonthBounds(QDate(2023, 2, 10)).days, 28);
        // The last day of December must not roll over into the next year.
        QCOMPARE(MonthBounds(QDate(2023, 12, 31)).last, QDate(2023, 12, 31));
        QCOMPARE(YearPairText(1999), QStringLiteral("1999/2000"));
        QCOMPARE(YearPairText(2023), QStringLiteral("2023/2024"));
    }

    void isAlphaNum()
    {
        QVERIFY(IsAlphaNum('0') && IsAlphaNum('9') && IsAlphaNum('A') && IsAlphaNum('z'));
        // These are the characters just outside the ranges: '/' and ':' enclose the digits, '@'
        // and '[' the capitals.
        QVERIFY(!IsAlphaNum('/') && !IsAlphaNum(':') && !IsAlphaNum('@') && !IsAlphaNum('['));
        QVERIFY(!IsAlphaNum(0xE0));  // à
        QVERIFY(!IsAlphaNum(' '));
    }

    void workingYearStart_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<QDate>("other");
        QTest::addColumn<QDate>("d");
        QTest::addColumn<QDate>("start");
        const QDate b(2023, 9, 1), e(2024, 8, 31);
        QTest::newRow("september school year") << 9 << b << e << QDate(2023, 9, 1);
        QTest::newRow("january start") << 1 << b << e << QDate(2024, 1, 1);
        QTest::newRow("d in september") << 9 << QDate(2022, 5, 1) << QDate(2024, 9, 15) << QDate(2024, 9, 1);
        // August comes before the starting month, so the year is that of the other date, 2022, and
        // not the year before d. In the row above, September has been reached and d gives the
        // year.
        QTest::newRow("d in august") << 9 << QDate(2022, 5, 1) << QDate(2024, 8, 15) << QDate(2022, 9, 1);
        // A month outside 1 to 12 falls back to September.
        QTest::newRow("month zero is september") << 0 << b << e << QDate(2023, 9, 1);
        QTest::newRow("month 13 is september") << 13 << b << e << QDate(2023, 9, 1);
    }
    void workingYearStart()
    {
        QFETCH(int, month);
        QFETCH(QDate, other);
        QFETCH(QDate, d);
        QFETCH(QDate, start);
        QCOMPARE(WorkingYearStart(other, d, month), start);
        QVERIFY(WorkingYearStart(other, d, month).isValid());
    }

    // With the database: the global month, the server date, the start-up check.
    void withDatabase()
    {
        TdmZETConn conn(nullptr);
        QVERIFY2(TestDb::openConnection(conn), qPrintable(conn.LastError()));
        QCOMPARE(conn.CodAppl(), QStringLiteral("ZET"));

        xgvmGlobalVar()->SetValue(QStringLiteral("ZETP_Mese"), QStringLiteral("1"));
        // No month is passed here, so the global variable decides: January gives 2024-01-01.
        QCOMPARE(WorkingYearStart(QDate(2023, 9, 1), QDate(2024, 8, 31)), QDate(2024, 1, 1));
        // The lower-case name must reach the same variable; otherwise January would still apply
        // below. A null value brings September back.
        xgvmGlobalVar()->SetValue(QStringLiteral("zetp_mese"), QVariant());
        QCOMPARE(WorkingYearStart(QDate(2023, 9, 1), QDate(2024, 8, 31)), QDate(2023, 9, 1));

        // Holds only while server and test machine have the same date, so a run across midnight
        // can fail.
        QCOMPARE(ServerDate(conn.xqoMain()), QDate::currentDate());

        QzScriptedPrompter prompter;
        // The prompter is declared before the scope that points to it, so it is destroyed after
        // it.
        QzPrompterScope scope(&prompter);
        CountingManager manager;

        // institution set, school year missing: one warning, the dialog once
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_DwgId"), QStringLiteral("7"));
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_AnsId"), QVariant());
        CheckInstitutionAndYear(&manager);
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("E' necessario impostare l'anno scolastico.")});
        QCOMPARE(prompter.prompts.first().type, mtWarning);
        QCOMPARE(manager.executed, 1);

        // both missing ("0" counts as missing): both warnings, institution first
        prompter.clear();
        manager.executed = 0;
        // The school year is still null from the block above, hence two warnings and two runs of
        // the manager.
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_DwgId"), QStringLiteral("0"));
        CheckInstitutionAndYear(&manager);
        QCOMPARE(prompter.texts(), (QStringList{QStringLiteral("E' necessario impostare l'istituto di lavoro."),
                                                QStringLiteral("E' necessario impostare l'anno scolastico.")}));
        QCOMPARE(manager.executed, 2);

        // no manager: nothing shown
        prompter.clear();
        // Both values are still missing, so the silence can come only from the null manager.
        CheckInstitutionAndYear(nullptr);
        QVERIFY(prompter.prompts.isEmpty());

        // both set: nothing shown
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_DwgId"), QStringLiteral("7"));
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_AnsId"), QStringLiteral("2024"));
        manager.executed = 0;
        CheckInstitutionAndYear(&manager);
        QVERIFY(prompter.prompts.isEmpty());
        QCOMPARE(manager.executed, 0);
        conn.Close();
    }
};

// Supplies main(). The .moc include after it is needed because a Q_OBJECT class is defined in this
// .cpp.
QTEST_MAIN(TestZetuUtil)
#include "tst_zetuutil.moc"
