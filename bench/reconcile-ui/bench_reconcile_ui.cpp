// The reconciliation window driven offscreen over a month of 200 staff, as a clerk goes:
// the persons picked, then for each the month prepared, every day computed, the totals page
// opened, the save confirmed and the next person taken. The same routines are called
// without the window on a copy of the same database, the two roads taking turns by groups
// of staff, and the floor writes and reads the same rows with bare statements, one
// transaction per staff-month.
//
// Each staff member works 08.00-14.00 Monday to Friday (15 minutes of flexibility either
// side) and clocks in and out every weekday, a few minutes off the edges.
#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include "core/ZETmAtt.h"
#include "core/ZETmConn.h"
#include "core/ZETuUtil.h"
#include "reconciliation/ZetfQuad.h"
#include "reconciliation/ZetmQuadra.h"
#include "reconciliation/ZetuCalcGiornoDb.h"
#include "reconciliation/ZetuPrepareMonthTr.h"
#include "reconciliation/ZetuQuaTot.h"
#include "reconciliation/ZetuQuadra.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSql.h"
#include "suite/QzStyle.h"
#include "suite/QzTransaction.h"
#include "bench/common/BenchUtil.h"
#include "bench/common/SqlProfile.h"

namespace {

using namespace BenchUtil;

// BENCH_STAFF and BENCH_RUNS override the staff count and the repetitions (quick runs).
const int kStaff = qEnvironmentVariableIsSet("BENCH_STAFF") ? qEnvironmentVariableIntValue("BENCH_STAFF") : 200;
const int kRuns = qEnvironmentVariableIsSet("BENCH_RUNS") ? qEnvironmentVariableIntValue("BENCH_RUNS") : 3;
// The two roads take turns, this many staff-months each (BENCH_ROUND), so that both meet the
// machine in the same state; one turn each when the statements are profiled.
const int kRound = SqlProfile::enabled() ? kStaff
    : qBound(1, qEnvironmentVariableIsSet("BENCH_ROUND") ? qEnvironmentVariableIntValue("BENCH_ROUND") : 20, kStaff);
const QDate kFrom(2024, 3, 1);
const QDate kTo(2024, 3, 31);

enum Step { sPick, sPrepare, sCompute, sTotals, sSave, kSteps };
const char *const kStepNames[kSteps] = {"pick the person", "prepare", "compute every day", "totals page",
                                        "save"};

void fixture(const QSqlDatabase &db)
{
    auto run = [&](const char *sql) { QzExecSql(db, QLatin1String(sql)); };
    run("INSERT INTO TANS_ANNISCOLAST (IANSID, DANSINIZIO, DANSFINE) VALUES (23, DATE '2023-09-01', DATE '2024-08-31')");
    run("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSASDESC, ITGSID, IPREASSID) VALUES (5, 1, 'SERVIZIO', 1, 1)");
    run("INSERT INTO TFLES_FLESS (IFLESID, SFLESCOD) VALUES (1, 'F15')");
    run("INSERT INTO TFTA_FASCEFLESS (IFTAID, IFLESID, ITFLID, ITFFID, IFTADURATA) VALUES (1, 1, 3, 1, 15)");
    run("INSERT INTO TFTA_FASCEFLESS (IFTAID, IFLESID, ITFLID, ITFFID, IFTADURATA) VALUES (2, 1, 3, 2, 15)");
    run("INSERT INTO TTUR_TURNI (ITURID, STURCOD, IOREMININ, IOREMINOUT, ITURDURATA, ITSAID, IFLESIN, IFLESOUT) "
        "VALUES (8, 'G', 480, 840, 360, 5, 1, 1)");
    run("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, DSTART) VALUES (1, 'R1', DATE '2020-01-01')");
    run("INSERT INTO TSETORO_SETTIMORA (ISETOROID, IOROID, ISETOROSEQ) VALUES (11, 1, 1)");
    for (int wd = 2; wd <= 6; ++wd) {
        QzExecSql(db, QStringLiteral("INSERT INTO TSETGIO (ISETGIOID, ISETOROID, IGIOID) VALUES (%1, 11, %1)").arg(wd));
        QzExecSql(db, QStringLiteral("INSERT INTO TTURSETGIO (ITURSETGIOID, ISETGIOID, ITURID) VALUES (%1, %1, 8)").arg(wd));
    }
    run("INSERT INTO TPRFQUA (IPRFQUAID, SPRFCOD, LPRFQUASTRA, IPRFQUAMINSTRA) VALUES (3, 'P1', 1, 0)");

    TQzTransaction tr(db);
    tr.StartTransaction();
    QSqlQuery ana(db), cag(db), per(db), oro(db), aprf(db), bdg(db), tmb(db);
    ana.prepare("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (?, 'BENCH', ?)");
    cag.prepare("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (?, ?, 3)");
    per.prepare("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, ISTABTALMEROID, IDCTID) VALUES (?, ?, 1, 2)");
    oro.prepare("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID, DSTART) VALUES (?, ?, 1, DATE '2024-01-01')");
    aprf.prepare("INSERT INTO TANAPRFQUA (IANAPRFQUAID, IANAID, IPRFQUAID, DSTART) VALUES (?, ?, 3, DATE '2024-01-01')");
    bdg.prepare("INSERT INTO TANABDG (IANABDGID, IANAID, DSTART) VALUES (?, ?, DATE '2023-09-01')");
    tmb.prepare("INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, STMBQORG, STMBQBADGECODE, STMBQVERSO, "
                "STMBQCASUALCODE, DTMBQDATA, ITMBQORA) VALUES (?, ?, '1', ?, ?, '', ?, ?)");
    int tmbId = 0;
    for (int p = 1; p <= kStaff; ++p) {
        ana.addBindValue(p);
        ana.addBindValue(QStringLiteral("N%1").arg(p));
        execOrDie(ana);
        for (QSqlQuery *q : {&cag, &per, &oro, &aprf, &bdg}) {
            q->addBindValue(p);
            q->addBindValue(p);
            execOrDie(*q);
        }
        for (QDate d = kFrom; d <= kTo; d = d.addDays(1)) {
            if (d.dayOfWeek() > 5)
                continue;
            const int spread = int((p * 7u + d.day() * 13u) % 21u) - 10;
            for (int k = 0; k < 2; ++k) {
                tmb.addBindValue(++tmbId);
                tmb.addBindValue(p);
                tmb.addBindValue(QStringLiteral("B%1").arg(p));
                tmb.addBindValue(k ? QStringLiteral("1") : QStringLiteral("0"));
                tmb.addBindValue(d);
                tmb.addBindValue((k ? 840 : 480) + spread);
                execOrDie(tmb);
            }
        }
    }
    tr.Commit();
}

// Answers the window's questions as the clerk reconciling everyone does and notes when the
// question about the next person comes (the end of a save).
class ClerkPrompter : public QzPrompter
{
public:
    QElapsedTimer *clock = nullptr;
    qint64 askedNextAt = 0;
    QStringList unexpected;
    int ask(const QzPrompt &prompt) override
    {
        if (prompt.text.startsWith(QLatin1String("Vuoi registrare")))
            return mrYes;
        if (prompt.text.startsWith(QLatin1String("Vuoi procedre")) || prompt.text.startsWith(QLatin1String("Vuoi selezionare"))) {
            askedNextAt = clock->nsecsElapsed();
            return prompt.text.startsWith(QLatin1String("Vuoi procedre")) ? mrYes : mrNo;
        }
        unexpected << prompt.text;
        return QzResultOfButton(prompt.defaultButton ? prompt.defaultButton : QzFirstButton(prompt.buttons));
    }
};

struct Road
{
    double ms[kSteps] = {0, 0, 0, 0, 0};
    double sqlMs = 0;   // the program's statements, per staff-month (TALMERO_SQL_PROFILE=1)
    double cpuMs = 0;   // the road's thread CPU time, per staff-month
    double loopMs = 0;  // window: the event loop after each step (painting the page shown)
    double whole() const
    {
        double s = 0;
        for (double v : ms)
            s += v;
        return s;
    }
    void add(const Road &o)
    {
        for (int i = 0; i < kSteps; ++i)
            ms[i] += o.ms[i];
        sqlMs += o.sqlMs;
        cpuMs += o.cpuMs;
        loopMs += o.loopMs;
    }
    void divide(int staffMonths)
    {
        for (double &v : ms)
            v /= staffMonths;
        sqlMs /= staffMonths;
        cpuMs /= staffMonths;
        loopMs /= staffMonths;
    }
};

// The program's connection and reconciliation data module on a copy of the fixture.
struct Session
{
    TdmZETConn conn;
    TdmZetQuadra *dm = nullptr;
    bool open(const QString &file)
    {
        QzDbConfig cfg;
        cfg.location = file;
        cfg.user = QStringLiteral("SYSDBA");
        conn.SetConfig(cfg);
        conn.SetSilent(true);
        if (!conn.OpenConnection()) {
            std::fprintf(stderr, "%s\n", qPrintable(conn.LastError()));
            return false;
        }
        dmZETConn = &conn;
        dm = new TdmZetQuadra;
        dm->DataModuleCreate();
        dmZetQuadra = dm;
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_AnsId"), QStringLiteral("23"));
        return true;
    }
    ~Session()
    {
        dmZetQuadra = nullptr;
        delete dm;
        dmZETConn = nullptr;
    }
};

double msSince(const QElapsedTimer &c, qint64 from) { return (c.nsecsElapsed() - from) / 1e6; }

// Staff first..last through the window; the sums of their times.
Road windowRoad(const QString &file, int first, int last)
{
    const int count = last - first + 1;
    Road r;
    Session s;
    if (!s.open(file))
        std::exit(1);
    ClerkPrompter prompter;
    QElapsedTimer clock;
    clock.start();
    prompter.clock = &clock;
    QzPrompterScope scope(&prompter);
    // The grid is open (and the compute about to start) at the last reload of the day rows.
    qint64 gridOpenAt = 0;
    QObject::connect(s.dm->xqcQuadra, &QzQueryCollection::DataChanged, [&] { gridOpenAt = clock.nsecsElapsed(); });

    auto *w = new TfmZetQuad;
    fmZetQuad = w;
    w->AccessConnection = &s.conn;
    w->resize(1280, 760);
    w->show();
    w->dtPeriodo->setDate(kFrom.addDays(14));
    QApplication::processEvents();

    // the page a step leaves is painted as the clerk's screen would be
    auto settle = [&] {
        const qint64 from = clock.nsecsElapsed();
        QApplication::processEvents();
        r.loopMs += msSince(clock, from);
    };

    SqlProfile::start();
    const double cpuFrom = threadCpuMs();
    qint64 t = clock.nsecsElapsed();
    for (int p = first; p <= last; ++p)
        w->SelectPerson(p, QStringLiteral("BENCH  N%1").arg(p));
    settle();
    r.ms[sPick] += msSince(clock, t);

    // ">>Avanti" on the persons' page prepares the first month; after each save the answer
    // Yes to the next person prepares the next one within the same click.
    qint64 prepareFrom = clock.nsecsElapsed();
    w->acForwardExecute();
    settle();
    for (int i = 0; i < count; ++i) {
        const qint64 computed = clock.nsecsElapsed();
        if (w->Step != 2 || w->CurrentAnaId != first + i) {
            std::fprintf(stderr, "window stopped at step %d, person %d\n", w->Step, w->CurrentAnaId);
            for (const QString &u : prompter.unexpected)
                std::fprintf(stderr, "  %s\n", qPrintable(u));
            std::exit(1);
        }
        r.ms[sPrepare] += (gridOpenAt - prepareFrom) / 1e6;
        r.ms[sCompute] += (computed - gridOpenAt) / 1e6;

        t = clock.nsecsElapsed();
        w->acForwardExecute();   // the totals page
        settle();
        r.ms[sTotals] += msSince(clock, t);

        t = clock.nsecsElapsed();
        w->acForwardExecute();   // "Conferma Quadratura": saved, then the next person
        settle();
        r.ms[sSave] += (prompter.askedNextAt - t) / 1e6;
        prepareFrom = prompter.askedNextAt;
    }
    r.cpuMs = threadCpuMs() - cpuFrom;
    r.sqlMs = SqlProfile::report("window road, per staff-month", count) * count;
    if (!prompter.unexpected.isEmpty())
        std::fprintf(stderr, "unexpected messages: %s\n", qPrintable(prompter.unexpected.join(QStringLiteral(" | "))));
    fmZetQuad = nullptr;
    delete w;
    return r;
}

// The window's routines without it, person after person: every statement the window runs
// on the way, in its transactions, and nothing of its widgets.
Road headlessRoad(const QString &file, int first, int last)
{
    const int count = last - first + 1;
    Road r;
    Session s;
    if (!s.open(file))
        std::exit(1);
    QzScriptedPrompter quiet;
    QzPrompterScope scope(&quiet);
    const QSqlDatabase db = s.dm->Connection();
    QzQueryCollection *q = s.dm->xqcQuadra;
    // TALMERO_SQL_PROFILE=1: where the compute and the save spend their time, and the rest
    // of the road apart.
    SqlProfile::Section computeProfile, saveProfile;
    SqlProfile::start();
    QElapsedTimer clock;
    clock.start();
    const double cpuFrom = threadCpuMs();
    for (int p = first; p <= last; ++p) {
        qint64 t = clock.nsecsElapsed();
        FillAssignmentDates(p);
        qDeleteAll(LoadAssignmentPeriods(p, kFrom, kTo, db));
        PersonProfileId(p, db);
        PrepareMonthInTransaction(p, kFrom, kTo, true, db);
        q->Close();
        // the month opens on the shifts tab, the only day tab read
        s.dm->ShowDayDetail(s.dm->xqcQuaTrn);
        q->SetParam(QStringLiteral("DDATEIN"), kFrom);
        q->SetParam(QStringLiteral("DDATEOUT"), kTo);
        q->SetParam(QStringLiteral("IANAID"), p);
        {
            // As the window walks the days: the grid opened, the names and the holiday scope
            // read, every empty day computed and the first day's tab read, in one transaction.
            TQzTransaction tr(db);
            tr.StartTransaction();
            q->Open();
            r.ms[sPrepare] += msSince(clock, t);

            computeProfile.resume();
            t = clock.nsecsElapsed();
            // the window keeps the names it has read: this one was read before the last save
            if (p == first)
                PersonName(p, db);
            ContractScopeOfPerson(p, db);
            if (p < last)
                PersonName(p + 1, db);
            {
                const TZetDayWalk walk(db, *q);
                for (q->First(); !q->Eof(); q->Next())
                    if (q->FieldByName(QStringLiteral("IQUGORELAVORATE")).isNull())
                        s.dm->RicalcolaGiorno(q);
            }
            q->First();
            s.dm->OpenDayDetails();
            tr.Commit();
        }
        r.ms[sCompute] += msSince(clock, t);
        computeProfile.pause();

        t = clock.nsecsElapsed();
        s.dm->HideDayDetails();   // the totals page shows no day tab
        s.dm->SalvaGriglia();
        s.dm->OpenDayDetails();   // the row reported after the save closes the tabs
        const TZetPeriodSums sums = SumPeriodRows(*q);
        int maxSaldo = 0, maxPlus = 0;
        MonthlyMaxima(p, kFrom, kTo, maxSaldo, maxPlus, db);
        const QList<TZetTsaLine> lines = LoadPeriodTypeTotals(p, kFrom, kTo, db);
        r.ms[sTotals] += msSince(clock, t);

        saveProfile.resume();
        t = clock.nsecsElapsed();
        s.dm->TotOreOrario = sums.orario;
        s.dm->TotOreLavorate = sums.lavorate;
        s.dm->TotOreUtili = sums.utili;
        s.dm->TotOrePresenza = sums.presenza;
        s.dm->TotPlus = CapToMonthlyMaximum(sums.plus, maxPlus).value;
        s.dm->TotSaldo = CapToMonthlyMaximum(sums.saldo, maxSaldo).value;
        s.dm->TsaTotals.clear();
        for (const TZetTsaLine &l : lines)
            s.dm->TsaTotals.append(TsaTotalRec{l.itsaid, l.itgsid, l.numrec});
        s.dm->SaveQuadratura([&s] { return s.conn.AccessProfile(TdmQzConnection::AdminProfile); });
        r.ms[sSave] += msSince(clock, t);
        saveProfile.pause();
    }
    r.cpuMs = threadCpuMs() - cpuFrom;
    r.sqlMs = SqlProfile::report("headless road without the compute and the save, per staff-month", count);
    r.sqlMs += computeProfile.report("headless compute every day, per staff-month", count);
    r.sqlMs += saveProfile.report("headless save, per staff-month", count);
    r.sqlMs *= count;
    return r;
}

// Rows a staff-month leaves in each table the preparation, the computation and the save write.
struct MonthRows
{
    int shifts = 0, profiles = 0, days = 0, clockIns = 0, justifications = 0, totals = 0;
};

MonthRows rowsOf(const QSqlDatabase &db, int p)
{
    QzQuery q(db, QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM TQTU_QUADTURNI WHERE IANAOROID = :P), "
        "(SELECT COUNT(*) FROM TQPF_QUADPRFQUA WHERE IANAID = :P), "
        "(SELECT COUNT(*) FROM TQUG_QUADGIORN WHERE IANAID = :P), "
        "(SELECT COUNT(*) FROM TTMBIUQ WHERE IANABDGID = :P), "
        "(SELECT COUNT(*) FROM TGIU_GIUSTIFIC G JOIN TQUG_QUADGIORN Q ON Q.IQUGID = G.IQUGID WHERE Q.IANAID = :P), "
        "(SELECT COUNT(*) FROM TTME_TOTALIMENS WHERE IANAID = :P) + "
        "(SELECT COUNT(*) FROM TTCM_TOTCOMPLESS WHERE IANAID = :P) FROM RDB$DATABASE"));
    q.bind(QStringLiteral("P"), p);
    q.open();
    q.next();
    MonthRows m;
    m.shifts = q.value(0).toInt();
    m.profiles = q.value(1).toInt();
    m.days = q.value(2).toInt();
    m.clockIns = q.value(3).toInt();
    m.justifications = q.value(4).toInt();
    m.totals = q.value(5).toInt();
    return m;
}

// The same rows with bare statements, dated in 2031, each staff-month in one transaction:
// the preparation's inserts, per day the reads of its shifts, clock-ins and profile and the
// update of its row, then the save's second write of the day rows and its totals rows.
double floorRun(const QSqlDatabase &db, const QList<MonthRows> &rows)
{
    const QDate base(2031, 1, 1);
    int totalsId = 1000000;
    QElapsedTimer t;
    t.start();
    for (int p = 1; p <= kStaff; ++p) {
        const MonthRows &m = rows.at(p - 1);
        TQzTransaction tr(db);
        tr.StartTransaction();
        QSqlQuery shift(db), prof(db), day(db), clk(db), rShift(db), rClk(db), rProf(db), upd(db), tot(db);
        shift.prepare("INSERT INTO TQTU_QUADTURNI (IQTUID, IANAOROID, ITURID, DQTUDATE, IOREMININ, IOREMINOUT, IQTUDURATA) "
                      "VALUES (NEXT VALUE FOR GK_TQTU_QUADTURNI, ?, 8, ?, 480, 840, 360)");
        prof.prepare("INSERT INTO TQPF_QUADPRFQUA (IQPFID, IANAID, DQPFDATE, LPRFQUASTRA) "
                     "VALUES (NEXT VALUE FOR GK_TQPF_QUADPRFQUA, ?, ?, 1)");
        day.prepare("INSERT INTO TQUG_QUADGIORN (IQUGID, IANAID, DQUGDATE) VALUES (NEXT VALUE FOR GK_TQUG_QUADGIORN, ?, ?) "
                    "RETURNING IQUGID");
        clk.prepare("INSERT INTO TTMBIUQ (ITMBIUQID, IANABDGID, DTMBQDATA, ITMBQORA, STMBQVERSO) "
                    "VALUES (NEXT VALUE FOR GK_TTMBIUQ, ?, ?, 480, '0')");
        for (QSqlQuery *r : {&rShift, &rClk, &rProf})
            r->setForwardOnly(true);
        rShift.prepare("SELECT IOREMININ, IOREMINOUT, IQTUDURATA FROM TQTU_QUADTURNI WHERE IANAOROID = ? AND DQTUDATE = ?");
        rClk.prepare("SELECT ITMBQORA, STMBQVERSO FROM TTMBIUQ WHERE IANABDGID = ? AND DTMBQDATA = ?");
        rProf.prepare("SELECT LPRFQUASTRA FROM TQPF_QUADPRFQUA WHERE IANAID = ? AND DQPFDATE = ?");
        upd.prepare("UPDATE TQUG_QUADGIORN SET IQUGOREORARIO = ?, IQUGORELAVORATE = ?, IQUGOREUTILI = ?, IQUGPLUS = ?, "
                    "IQUGSALDO = ?, IQUGPRESENZA = ?, IQUGANOMALIA = 0 WHERE IQUGID = ?");
        tot.prepare("INSERT INTO TTME_TOTALIMENS (ITMEID, IANAID, IANNOMESID, IVQTID, ITMETOT) VALUES (?, ?, 203101, ?, ?)");
        auto insertRows = [&](QSqlQuery &q, int count, int key) {
            for (int i = 0; i < count; ++i) {
                q.addBindValue(key);
                q.addBindValue(base.addDays(i % m.days));
                execOrDie(q);
            }
        };
        insertRows(shift, m.shifts, p);
        insertRows(prof, m.profiles, p);
        insertRows(clk, m.clockIns + m.justifications, p);
        QList<int> dayIds;
        for (int i = 0; i < m.days; ++i) {
            day.addBindValue(p);
            day.addBindValue(base.addDays(i));
            execOrDie(day);
            day.next();
            dayIds << day.value(0).toInt();
            day.finish();
        }
        long sum = 0;
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < m.days; ++i) {
                if (pass == 0) {
                    for (QSqlQuery *r : {&rShift, &rClk, &rProf}) {
                        r->addBindValue(p);
                        r->addBindValue(base.addDays(i));
                        execOrDie(*r);
                        while (r->next())
                            sum += r->value(0).toInt();
                        r->finish();
                    }
                }
                for (int v = 0; v < 6; ++v)
                    upd.addBindValue(int(sum % 480));
                upd.addBindValue(dayIds.at(i));
                execOrDie(upd);
            }
        }
        for (int i = 0; i < m.totals; ++i) {
            tot.addBindValue(++totalsId);
            tot.addBindValue(p);
            tot.addBindValue(i + 1);
            tot.addBindValue(i);
            execOrDie(tot);
        }
        for (QSqlQuery *q : {&shift, &prof, &day, &clk, &rShift, &rClk, &rProf, &upd, &tot})
            q->finish();
        tr.Commit();
    }
    return t.nsecsElapsed() / 1e6 / kStaff;
}

double medianOf(const QList<Road> &roads, int step)
{
    QList<double> v;
    for (const Road &r : roads)
        v << (step < 0 ? r.whole() : r.ms[step]);
    return median(v);
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QzUseProgramStyle(app);   // the window is painted as in the program
    QTemporaryDir dir;
    QzDbConfig cfg;
    {
        QSqlDatabase db;
        if (!openNewDatabase(dir.path(), QStringLiteral("fixture.fdb"), QStringLiteral("fixture"), cfg, db))
            return 1;
        QElapsedTimer t;
        t.start();
        fixture(db);
        db.close();
        std::printf("staff-months: %d, runs: %d (fixture written in %.1f s)\n", kStaff, kRuns, t.nsecsElapsed() / 1e9);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    std::fflush(stdout);

    QList<Road> windows, headless;
    QList<double> floors, ratios;
    for (int run = 0; run < kRuns; ++run) {
        const QString wFile = dir.filePath(QStringLiteral("window%1.fdb").arg(run));
        const QString hFile = dir.filePath(QStringLiteral("headless%1.fdb").arg(run));
        if (!QFile::copy(cfg.location, wFile) || !QFile::copy(cfg.location, hFile)) {
            std::fprintf(stderr, "cannot copy the fixture database\n");
            return 1;
        }
        Road wSum, hSum;
        for (int first = 1; first <= kStaff; first += kRound) {
            const int last = qMin(kStaff, first + kRound - 1);
            wSum.add(windowRoad(wFile, first, last));
            hSum.add(headlessRoad(hFile, first, last));
        }
        wSum.divide(kStaff);
        hSum.divide(kStaff);
        windows << wSum;
        headless << hSum;
        Session s;
        if (!s.open(hFile))
            return 1;
        QList<MonthRows> rows;
        for (int p = 1; p <= kStaff; ++p)
            rows << rowsOf(s.dm->Connection(), p);
        floors << floorRun(s.dm->Connection(), rows);
        const Road &h = headless.last();
        ratios << (h.ms[sPrepare] + h.ms[sCompute] + h.ms[sSave]) / floors.last();
        std::printf("run %d: window %.1f ms, headless %.1f ms, floor %.2f ms per staff-month\n", run + 1,
                    windows.last().whole(), h.whole(), floors.last());
        std::printf("  thread CPU: window %.1f ms, headless %.1f ms; the window's event loop (painting the pages) "
                    "%.1f ms\n", windows.last().cpuMs, h.cpuMs, windows.last().loopMs);
        if (SqlProfile::enabled()) {
            // what the window adds, split into its own statements and the rest (painting, layout)
            const Road &w = windows.last();
            std::printf("  statements: window %.2f ms, headless %.2f ms; the window's other work adds %.2f ms\n",
                        w.sqlMs, h.sqlMs, (w.whole() - w.sqlMs) - (h.whole() - h.sqlMs));
        }
        std::fflush(stdout);
        QFile::remove(wFile);
        QFile::remove(hFile);
    }

    std::printf("medians over %d runs, ms per staff-month:\n", kRuns);
    std::printf("  %-20s %10s %10s %8s\n", "step", "window", "headless", "ratio");
    for (int st = 0; st < kSteps; ++st) {
        const double w = medianOf(windows, st), h = medianOf(headless, st);
        std::printf("  %-20s %10.2f %10.2f %8s\n", kStepNames[st], w, h,
                    h > 0 ? qPrintable(QString::number(w / h, 'f', 2)) : "-");
    }
    const double wWhole = medianOf(windows, -1), hWhole = medianOf(headless, -1);
    std::printf("  %-20s %10.2f %10.2f %8.2f (target < 1.20)\n", "whole", wWhole, hWhole, wWhole / hWhole);
    auto medianCpu = [](const QList<Road> &roads, bool loop) {
        QList<double> v;
        for (const Road &r : roads)
            v << (loop ? r.loopMs : r.cpuMs);
        return median(v);
    };
    const double wCpu = medianCpu(windows, false), hCpu = medianCpu(headless, false);
    std::printf("  %-20s %10.2f %10.2f %8.2f (thread CPU, without the waits on the disk)\n", "whole, CPU", wCpu, hCpu,
                wCpu / hCpu);
    std::printf("  %-20s %10.2f %10s %8s (the window's event loop after each step)\n", "painting the pages",
                medianCpu(windows, true), "-", "-");
    // what the window adds besides painting its two pages
    QList<double> unpainted;
    for (const Road &r : windows)
        unpainted << r.whole() - r.loopMs;
    std::printf("  %-20s %10.2f %10.2f %8.2f (the whole less painting the pages)\n", "whole, unpainted",
                median(unpainted), hWhole, median(unpainted) / hWhole);
    const double hPcs = medianOf(headless, sPrepare) + medianOf(headless, sCompute) + medianOf(headless, sSave);
    std::printf("floor (same rows, bare statements, one transaction): %.2f ms per staff-month\n", median(floors));
    std::printf("prepare + compute + save (headless) / floor: %.2f (target <= 3; without prepare %.2f)\n",
                median(ratios), (hPcs - medianOf(headless, sPrepare)) / median(floors));
    return 0;
}
