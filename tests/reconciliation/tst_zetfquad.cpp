#include <QtTest>
#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QLabel>
#include <QTabWidget>
#include "core/ZETmAtt.h"
#include "core/ZETuUtil.h"
#include "reconciliation/ZEtrQua.h"
#include "reconciliation/ZEtrQuaTot.h"
#include "reconciliation/ZetfNewValue.h"
#include "reconciliation/ZetfQuad.h"
#include <QLineEdit>
#include "reconciliation/ZetuTotali.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzTransaction.h"
#include "tests/reconciliation/PreparedMonth.h"

// The reconciliation window driven offscreen over the prepared month of ROSSI (and BIANCHI,
// with the same timetable).
class TestZetfQuad : public QObject, public TPreparedMonth
{
    Q_OBJECT

    void addSecondPerson()
    {
        exec("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (2, 'BIANCHI', 'LUCA')");
        exec("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (2, 2, 3)");
        exec("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, ISTABTALMEROID, IDCTID) VALUES (2, 2, 1, 2)");
        exec("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID, DSTART) VALUES (12, 2, 1, DATE '2024-01-01')");
        exec("INSERT INTO TANABDG (IANABDGID, IANAID, DSTART) VALUES (41, 2, DATE '2023-09-01')");
    }

    // Every day row of the grid set to the anomaly given (0 clears them), except the listed days.
    void setAnomalies(int value, const QList<int> &days = {})
    {
        QzQueryCollection *q = dm->xqcQuadra;
        for (q->First(); !q->Eof(); q->Next()) {
            q->Edit();
            const int day = q->FieldByName(QStringLiteral("DQUGDATE")).toDate().day();
            q->SetFieldByName(QStringLiteral("IQUGANOMALIA"), days.isEmpty() || days.contains(day) ? value : 0);
            q->Post();
        }
    }

    bool prompted(const QString &part) const
    {
        for (const QString &t : prompter.texts())
            if (t.contains(part))
                return true;
        return false;
    }

private slots:
    void init()
    {
        setUpMonth();
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_AnsId"), QStringLiteral("23"));
        addSecondPerson();
    }
    void cleanup() { tearDownMonth(); }

    void stepMachine()
    {
        TfmZetQuad w;
        fmZetQuad = &w;
        w.AccessConnection = conn;
        w.dtPeriodo->setDate(m(15));
        QCOMPARE(w.dtPeriodo->minimumDate(), QDate(2023, 9, 1));

        // Nobody selected: the window stays on "Anagrafe".
        w.acForwardExecute();
        QCOMPARE(w.Step, 1);
        QCOMPARE(w.pcQuad->currentWidget(), w.tsAna);

        w.SelectPerson(1, QStringLiteral("ROSSI  ANNA"));
        w.SelectPerson(2, QStringLiteral("BIANCHI  LUCA"));
        w.acForwardExecute();
        QCOMPARE(w.Step, 2);
        QCOMPARE(w.CurrentAnaId, 1);
        QCOMPARE(w.pcQuad->currentWidget(), w.tsQuad);
        QCOMPARE(dm->xqcQuadra->RecordCount(), 31);
        QCOMPARE(dm->xqcQuadra->RecNo(), 0);
        QVERIFY(!dm->xqcQuadra->FieldByName(QStringLiteral("IQUGORELAVORATE")).isNull());
        QVERIFY(w.buSalvaGriglia->isVisible() || !w.isVisible());
        QVERIFY(!w.xdbckNoveOreUtili->isEnabled());

        // Grave days on the 3rd and the 10th: the first is named, the window stays.
        setAnomalies(1, {3, 10});
        prompter.clear();
        w.acForwardExecute();
        QCOMPARE(w.Step, 2);
        QVERIFY(prompted(QStringLiteral("Il giorno di interesse è 03/03/2024.")));

        // A light anomaly does not block; the modification question with No goes on.
        setAnomalies(2, {3});
        QuadModified = true;
        prompter.clear();
        prompter.answer(mrNo);
        w.acForwardExecute();
        QVERIFY(prompted(QStringLiteral("Sono state eseguite delle modifiche.")));
        QCOMPARE(w.Step, 3);
        QCOMPARE(w.pcQuad->currentWidget(), w.tsTotali);
        QCOMPARE(w.buAvanti->text(), QStringLiteral("Conferma Quadratura"));
        QuadModified = false;

        // Without the administrator profile nothing is saved; Yes goes to the next person.
        const int month = GetYearMonthId(m(1));
        exec("DELETE FROM TYPRF_PROFILIUTENTE");
        prompter.clear();
        prompter.answer(mrYes);  // save?
        prompter.answer(mrOk);   // refused
        prompter.answer(mrYes);  // next person
        w.acForwardExecute();
        QVERIFY(prompted(QStringLiteral("Questa operazione è consentita al solo amministratore")));
        QVERIFY(prompted(QStringLiteral("Vuoi procedre con la quadratura del successivo soggetto anagrafico: BIANCHI  LUCA ?")));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM TTME_TOTALIMENS WHERE IANAID = 1 AND IANNOMESID = %1").arg(month)), 0);
        QCOMPARE(w.Step, 2);
        QCOMPARE(w.CurrentAnaId, 2);
        QCOMPARE(dm->xqcQuadra->RecordCount(), 31);
        QCOMPARE(dm->xqcQuadra->FieldByName(QStringLiteral("IANAID")).toInt(), 2);

        // The administrator saves; Cancel after the last person keeps the totals page.
        exec("INSERT INTO TYPRF_PROFILIUTENTE (SYPRFUSER, IYPRFPROFILE) VALUES (UPPER(CURRENT_USER), 960)");
        setAnomalies(0);
        w.acForwardExecute();
        QCOMPARE(w.Step, 3);
        // A total typed as no time is refused: nothing saved, the totals page stays.
        const QString presence = w.frZetQuaTot1->edPresenza->text();
        w.frZetQuaTot1->edPresenza->setText(QStringLiteral("abc"));
        prompter.clear();
        prompter.answer(mrYes);     // save?
        w.acForwardExecute();
        QVERIFY(prompted(QStringLiteral("Valore non valido")));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM TTME_TOTALIMENS WHERE IANAID = 2 AND IANNOMESID = %1").arg(month)), 0);
        QCOMPARE(w.Step, 3);
        QCOMPARE(w.pcQuad->currentWidget(), w.tsTotali);
        w.frZetQuaTot1->edPresenza->setText(presence);
        prompter.clear();
        prompter.answer(mrYes);     // save?
        prompter.answer(mrCancel);  // new selection?
        w.acForwardExecute();
        QVERIFY(!prompted(QStringLiteral("amministratore")));
        QVERIFY(scalar(QStringLiteral("SELECT COUNT(*) FROM TTME_TOTALIMENS WHERE IANAID = 2 AND IANNOMESID = %1").arg(month)) > 0);
        QCOMPARE(w.Step, 3);
        QCOMPARE(KeepTotals, 1);
        QCOMPARE(w.buAvanti->text(), QStringLiteral("Conferma Quadratura"));

        // Saving again and answering Yes starts a new selection.
        prompter.clear();
        prompter.answer(mrNo);   // save?
        prompter.answer(mrYes);  // new selection
        w.acForwardExecute();
        QCOMPARE(w.Step, 0);
        QCOMPARE(w.pcQuad->currentWidget(), w.tsAna);
        QVERIFY(w.SelectedPersons.isEmpty());
        fmZetQuad = nullptr;
    }

    void gateOnSave()
    {
        TfmZetQuad w;
        fmZetQuad = &w;
        w.AccessConnection = conn;
        w.dtPeriodo->setDate(m(1));
        w.SelectPerson(1, QStringLiteral("ROSSI  ANNA"));
        w.GoToStep(1);
        setAnomalies(0);
        w.acForwardExecute();
        QCOMPARE(w.Step, 3);
        // A grave day reached the totals page: the save is refused and the page stays.
        setAnomalies(1, {12});
        prompter.clear();
        w.acForwardExecute();
        QVERIFY(prompted(QStringLiteral("SONO PRESENTI ANOMALIE GRAVI")));
        QVERIFY(!prompted(QStringLiteral("Vuoi registrare")));
        QCOMPARE(w.Step, 3);
        // Back prepares the month again and keeps its computed days.
        w.acBackExecute();
        QCOMPARE(w.Step, 2);
        QVERIFY(!w.frZetQuaTot1->buRicalcola->isEnabled());
        fmZetQuad = nullptr;
    }

    void settingsBoxes()
    {
        exec("UPDATE TQAP_QUAPARAM SET LQAPUTILIGT = 0, LQAPUTILILT = 1, LQAPUTILI = 0, LQAPUSENOVEORE = 0, LQAPUSECALENDAR = 0");
        TfmZetQuad w;
        QVERIFY(w.xdbckUtililt->isChecked());
        QVERIFY(w.xdbckUtililt->isEnabled());
        QVERIFY(!w.xdbckUtiliGt->isEnabled());
        // The nine-hour box changes only its own setting.
        w.xdbckNoveOreUtili->click();
        w.GoToStep(1);
        QCOMPARE(scalar("SELECT LQAPUSENOVEORE FROM TQAP_QUAPARAM"), 1);
        QCOMPARE(scalar("SELECT LQAPUTILILT FROM TQAP_QUAPARAM"), 1);
        QCOMPARE(scalar("SELECT LQAPUTILIGT + LQAPUTILI + LQAPUSECALENDAR FROM TQAP_QUAPARAM"), 0);
        QVERIFY(!w.xdbckUtiliGt->isEnabled());
        // Unchecking "<=" frees the other two and is stored.
        prompter.clear();
        w.xdbckUtililt->click();
        QVERIFY(w.xdbckUtiliGt->isEnabled() && w.xdbckUtili->isEnabled());
        w.xdbckUtiliGt->click();
        QVERIFY(prompted(QStringLiteral("NON POTRANNO MAI ESSERE NEGATIVI")));
        w.GoToStep(1);
        QCOMPARE(scalar("SELECT LQAPUTILIGT * 10 + LQAPUTILILT FROM TQAP_QUAPARAM"), 10);
        // With no filter set any of the three can be chosen.
        exec("UPDATE TQAP_QUAPARAM SET LQAPUTILIGT = 0");
        TfmZetQuad fresh;
        QVERIFY(fresh.xdbckUtiliGt->isEnabled() && fresh.xdbckUtililt->isEnabled() && fresh.xdbckUtili->isEnabled());
    }

    void gridColoursAndCorrections()
    {
        TfrZEtQuadra f;
        f.SetAnaId(1);
        QCOMPARE(f.HolidayScope(), 4);
        QzQueryCollection *q = dm->xqcQuadra;
        QVERIFY(q->Locate(QStringLiteral("DQUGDATE"), m(4)));
        const int row = q->RecNo();
        q->Edit();
        q->SetFieldByName(QStringLiteral("IFESTIVO"), 1);
        q->SetFieldByName(QStringLiteral("ISCOPE"), 2);
        q->SetFieldByName(QStringLiteral("IQUGANOMALIA"), 0);
        q->SetFieldByName(QStringLiteral("IQUGSALDO"), -60);
        q->SetFieldByName(QStringLiteral("IQUGOREORARIO"), 360);
        q->Post();
        QVERIFY(!f.CellStyle(row, QStringLiteral("DQUGDATE")).color.isValid());   // scope 2, person 4
        QVERIFY(f.CellStyle(row, QStringLiteral("SALDO")).bold);
        QVERIFY(!f.CellStyle(row, QStringLiteral("OREORARIO")).bold);
        q->Edit();
        q->SetFieldByName(QStringLiteral("ISCOPE"), 0);
        q->SetFieldByName(QStringLiteral("IQUGSALDO"), -360);
        q->Post();
        QCOMPARE(f.CellStyle(row, QStringLiteral("DQUGDATE")).color, QColor(0, 0, 255));
        QVERIFY(f.CellStyle(row, QStringLiteral("OREORARIO")).bold);
        q->Edit();
        q->SetFieldByName(QStringLiteral("IQUGANOMALIA"), 1);
        q->Post();
        QCOMPARE(f.CellStyle(row, QStringLiteral("DQUGDATE")).color, QColor(255, 0, 0));

        // Typed corrections: only "h.mm".
        struct Case { const char *text; bool ok; int minutes; };
        const Case cases[] = {{"7.12", true, 432}, {"-0.45", true, -45}, {" 12.00 ", true, 720}, {"12", false, 0},
                              {"1.5", false, 0}, {"7.75", false, 0}, {"1.2.3", false, 0}, {"abc", false, 0},
                              {"", false, 0}};
        for (const Case &c : cases) {
            int v = 0;
            QCOMPARE(HoursTextToMinutes(QString::fromLatin1(c.text), v), c.ok);
            if (c.ok)
                QCOMPARE(v, c.minutes);
        }

        // A refused text keeps the dialog; "Plus" -0.45 is stored and the balance kept.
        QVERIFY(q->Locate(QStringLiteral("DQUGDATE"), m(5)));
        const int saldo = q->FieldByName(QStringLiteral("IQUGSALDO")).toInt();
        QStringList typed{QStringLiteral("12"), QStringLiteral("-0.45")};
        f.RunDialog = [&typed](QDialog &d) {
            auto *nv = qobject_cast<TfmZetNewValue *>(&d);
            if (!nv || typed.isEmpty())
                return int(QDialog::Rejected);
            nv->edValue->setText(typed.takeFirst());
            return int(QDialog::Accepted);
        };
        prompter.clear();
        f.grFrameCellClick(QStringLiteral("PLUS"));
        QVERIFY(prompted(QStringLiteral("Valore non valido")));
        QCOMPARE(q->FieldByName(QStringLiteral("IQUGPLUS")).toInt(), -45);
        QCOMPARE(q->FieldByName(QStringLiteral("IQUGSALDO")).toInt(), saldo);
        QCOMPARE(scalar(QStringLiteral("SELECT IQUGPLUS FROM TQUG_QUADGIORN WHERE IANAID = 1 AND DQUGDATE = DATE '2024-03-05'")), -45);
        // "Ricalcola Tutto" clears the modification flag.
        QuadModified = true;
        f.acRicalcolaTuttoExecute();
        QVERIFY(!QuadModified);
        QVERIFY(prompted(QStringLiteral("Ricalcola tutto eseguito.")));
    }

    // A walk over the days that fails half way leaves every day as stored before, in the
    // database and in the grid.
    void failedWalkLeavesTheDays()
    {
        TfrZEtQuadra f;
        f.SetAnaId(1);
        exec("UPDATE TQUG_QUADGIORN SET IQUGSALDO = 1 WHERE IANAID = 1");
        QzQueryCollection *q = dm->xqcQuadra;
        q->Open();
        QVERIFY(q->Locate(QStringLiteral("DQUGDATE"), m(3)));
        QVERIFY_THROWS_EXCEPTION(QzError, f.WalkDays([q] {
            if (q->FieldByName(QStringLiteral("DQUGDATE")).toDate().day() == 12)
                throw QzError(QStringLiteral("giorno 12"));
            dmZetQuadra->RicalcolaGiorno(q);
        }));
        QVERIFY(!QzInTransaction(db));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM TQUG_QUADGIORN WHERE IANAID = 1 AND IQUGSALDO <> 1")), 0);
        for (int r = 0; r < q->RecordCount(); ++r)
            QCOMPARE(q->Value(r, QStringLiteral("IQUGSALDO")).toInt(), 1);
        QCOMPARE(q->FieldByName(QStringLiteral("DQUGDATE")).toDate(), m(3));
        QCOMPARE(q->state(), QzQueryCollection::dsBrowse);

        // The same walk without the failure writes every day.
        f.RicalcolaAll();
        QVERIFY(scalar(QStringLiteral("SELECT COUNT(*) FROM TQUG_QUADGIORN WHERE IANAID = 1 AND IQUGSALDO <> 1")) > 0);
    }

    // Only the day tab on view is read when the day changes; another one shows the current
    // day as soon as it is chosen, also after "Ricalcola Singolo Giorno".
    void dayTabsFollowTheDay()
    {
        TfmZetQuad w;
        fmZetQuad = &w;
        w.AccessConnection = conn;
        w.dtPeriodo->setDate(m(15));
        w.SelectPerson(1, QStringLiteral("ROSSI  ANNA"));
        w.acForwardExecute();
        QCOMPARE(w.Step, 2);
        QzQueryCollection *q = dm->xqcQuadra;
        auto dayOf = [](QzQueryCollection *ds, const char *field) {
            return ds->IsEmpty() ? 0 : ds->FieldByName(QString::fromLatin1(field)).toDate().day();
        };
        QVERIFY(q->Locate(QStringLiteral("DQUGDATE"), m(6)));
        QVERIFY(dm->xqcQuaTrn->Active());
        QCOMPARE(dayOf(dm->xqcQuaTrn, "DQTUDATE"), 6);
        QVERIFY(!dm->xqcQuaTmb->Active());
        QVERIFY(!dm->xqcQGiu->Active());

        w.pcDetail->setCurrentIndex(1);   // "Timbrature"
        QVERIFY(dm->xqcQuaTmb->Active());
        QCOMPARE(dm->xqcQuaTmb->RecordCount(), 4);
        QCOMPARE(dayOf(dm->xqcQuaTmb, "DTMBQDATA"), 6);

        QVERIFY(q->Locate(QStringLiteral("DQUGDATE"), m(4)));
        w.frZEtQuadra1->acRicalcolaExecute();
        QCOMPARE(q->FieldByName(QStringLiteral("DQUGDATE")).toDate(), m(4));
        QCOMPARE(dm->xqcQuaTmb->RecordCount(), 2);
        QCOMPARE(dayOf(dm->xqcQuaTmb, "DTMBQDATA"), 4);
        QVERIFY(!dm->xqcQuaTrn->Active());

        w.pcDetail->setCurrentIndex(2);
        QVERIFY(dm->xqcQGiu->Active());
        w.pcDetail->setCurrentIndex(3);
        QCOMPARE(dayOf(dm->xqcQuaPrfQua, "DQPFDATE"), 4);
        w.pcDetail->setCurrentIndex(0);
        QCOMPARE(dayOf(dm->xqcQuaTrn, "DQTUDATE"), 4);
        QCOMPARE(dm->xqcQuaTrn->RecordCount(), 1);

        // The totals page hides the tabs: none is read while it shows, whatever row the
        // totals and the save leave current; the month opened again shows its first day
        // on the shifts tab, read once with the computed days.
        int trnReads = 0, reads = 0;
        connect(dm->xqcQuaTrn, &QzQueryCollection::DataChanged, this, [&] { trnReads += dm->xqcQuaTrn->Active(); });
        for (QzQueryCollection *ds : {dm->xqcQuaTrn, dm->xqcQuaTmb, dm->xqcQGiu, dm->xqcQuaPrfQua})
            connect(ds, &QzQueryCollection::DataChanged, this, [&reads, ds] { reads += ds->Active(); });
        w.pcDetail->setCurrentIndex(1);
        w.acForwardExecute();
        QCOMPARE(w.pcQuad->currentWidget(), w.tsTotali);
        QVERIFY(q->Locate(QStringLiteral("DQUGDATE"), m(9)));
        dm->SalvaGriglia();
        for (QzQueryCollection *ds : {dm->xqcQuaTrn, dm->xqcQuaTmb, dm->xqcQGiu, dm->xqcQuaPrfQua})
            QVERIFY(!ds->Active());
        QCOMPARE(reads, 0);
        w.acBackExecute();
        QCOMPARE(w.pcQuad->currentWidget(), w.tsQuad);
        QCOMPARE(w.pcDetail->currentIndex(), 0);
        QCOMPARE(q->RecNo(), 0);
        QCOMPARE(reads, 1);
        QCOMPARE(trnReads, 1);
        QCOMPARE(dayOf(dm->xqcQuaTrn, "DQTUDATE"), 1);
        QVERIFY(!dm->xqcQuaTmb->Active());
        QCOMPARE(w.frZEtQuadra1->laPerson->text(), QStringLiteral("ROSSI  ANNA"));
        QCOMPARE(w.frZetQuaTot1->laPerson->text(), QStringLiteral("ROSSI  ANNA"));
        QCOMPARE(w.frZetQuaTot1->laPerson->toolTip(), QStringLiteral("ROSSI  ANNA"));
        QVERIFY(q->Locate(QStringLiteral("DQUGDATE"), m(4)));
        QCOMPARE(dayOf(dm->xqcQuaTrn, "DQTUDATE"), 4);
        for (QzQueryCollection *ds : {dm->xqcQuaTrn, dm->xqcQuaTmb, dm->xqcQGiu, dm->xqcQuaPrfQua})
            disconnect(ds, nullptr, this, nullptr);

        // Once the window is closed the data module reads every tab again.
        w.close();
        fmZetQuad = nullptr;
        q->Open();
        QVERIFY(q->Locate(QStringLiteral("DQUGDATE"), m(4)));
        dm->OpenDayDetails();
        for (QzQueryCollection *ds : {dm->xqcQuaTrn, dm->xqcQuaTmb, dm->xqcQGiu, dm->xqcQuaPrfQua})
            QVERIFY(ds->Active());
    }
};

QTEST_MAIN(TestZetfQuad)
#include "tst_zetfquad.moc"
