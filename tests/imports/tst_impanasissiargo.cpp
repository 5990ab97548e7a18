/*
 * Checks the dialog that imports staff master data from the "sissi" and "argo" sources into the
 * registry database. A test seeds the registry with subject(), builds a small SQLite source,
 * writes a .udl description pointing to it, and has openDialog() show the dialog and wait until
 * the source is read. It then ticks rows, clicks the buttons and compares list columns, prompts
 * and table rows. Prompts go to a scripted prompter, so no message box blocks the run. The source
 * kind travels through the shared data module, so it has to be set before the dialog is created,
 * and init() and cleanup() rebuild the connection, module and prompter around each test.
 */
#include <QtTest>
#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include "core/ZETmConn.h"
#include "imports/ZetfImpAnaSissiArgo.h"
#include "imports/ZetmImpOtherSource.h"
#include "imports/ZetuImpLog.h"
#include "suite/QzAdoConnection.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzError.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSql.h"
#include "tests/imports/OtherSourceFixture.h"
#include "tests/support/TestDb.h"

using namespace OtherSource;
using Dlg = TfmZetImpAnaSissiArgo;

namespace {
// Goes into the QZUP_DwgId global in init(), and is the IDWGID expected in the personnel rows that
// the import creates. A seeded row with another number, such as 12, plays the part of a different
// institution.
constexpr int kInstitution = 77;

// Returns the texts in the order currently displayed, so the result also shows the sorting. Hidden
// columns can be read just the same, and several checks rely on that.
QStringList column(const QTreeWidget *lv, int col)
{
    QStringList r;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        r << lv->topLevelItem(i)->text(col);
    return r;
}

// The INSERT has no column list, so the eight values must keep the column order of the table made
// by sissiSchema(). Quotes are not escaped: an apostrophe in a value has to be doubled by the
// caller.
QString sissiRow(const QString &id, const QString &cogn, const QString &nome, const QString &birth, const QString &sex,
                 const QString &cf, const QString &cata, const QString &matricola)
{
    // All eight values go through one arg() call, which replaces the markers in a single pass.
    // Chained calls would expand a "%2" that happened to be part of an earlier value.
    return QStringLiteral("INSERT INTO tb_cnl_dip VALUES ('%1', '%2', '%3', '%4', '%5', '%6', '%7', '%8')")
        .arg(id, cogn, nome, birth, sex, cf, cata, matricola);
}
}

// The tests share these members but no state: init() fills them before a test and cleanup()
// empties them afterwards, so the tests can run in any order.
class TestImpAnaSissiArgo : public QObject
{
    Q_OBJECT

private:
    // Declared before m_scope, which holds its address. Members are destroyed in reverse order, so
    // the scope is gone before the prompter it points to.
    QzScriptedPrompter m_prompter;
    std::unique_ptr<QzPrompterScope> m_scope;
    std::unique_ptr<TdmZETConn> m_conn;
    std::unique_ptr<TdmZetImpOtherSource> m_dm;

    // Asked for at each call instead of being kept, because init() opens a new connection for each
    // test.
    QSqlDatabase db() const { return qqoQzGlobConn(); }
    void exec(const QString &sql) { QzExecSql(db(), sql); }
    // Fields come back joined by "|". In the expected strings a null field is "-" and an empty
    // text is nothing at all, so "3||77|1" has an empty second field and not a null one.
    QStringList rows(const QString &sql) { return TestDb::rows(db(), sql); }
    int count(const QString &sql) { return QzQuery(db(), sql).scalar(0).toInt(); }

    // A registry subject with its category and personnel rows, optionally linked to a source person.
    void subject(int id, const QString &cogn, const QString &nome, const QString &birth, int institution, int state,
                 const QString &linkIdent = QString(), const QString &linkKind = QString())
    {
        // The name index and the control code are left null, and the fiscal code starts as
        // 'VECCHIO'. After an import the tests can therefore tell which fields were rewritten and
        // which were left as they were. Values are bound, so D'Amico needs no doubled quote here.
        QzQuery ana(db(), QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME, DANANASCITA, SANACODFISCALE) "
                                         "VALUES (:ID, :C, :N, :D, 'VECCHIO')"));
        ana.bind(QStringLiteral("ID"), id).bind(QStringLiteral("C"), cogn).bind(QStringLiteral("N"), nome);
        ana.bind(QStringLiteral("D"), QDate::fromString(birth, Qt::ISODate));
        ana.exec();
        // A negative institution means a subject without category and personnel rows, which the
        // import then has to create itself.
        if (institution >= 0) {
            // Related ids are fixed offsets from the subject id: subject 1001 gets category row
            // 2001, personnel row 3001 and link 4001. Later checks use these numbers directly, so
            // changing an offset means changing them too.
            exec(QStringLiteral("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID, SANACAGCODE) VALUES (%1, %2, 3, '0000000042')")
                     .arg(id + 1000).arg(id));
            exec(QStringLiteral("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, IDWGID, ISTABTALMEROID) VALUES (%1, %2, %3, %4)")
                     .arg(id + 2000).arg(id + 1000).arg(institution).arg(state));
        }
        // An empty identifier means no link, so the subject can be found by name and birth date
        // alone.
        if (!linkIdent.isEmpty())
            exec(QStringLiteral("INSERT INTO TANAZSG_TALMEROSISARG (IANAZSGID, IANAID, SSIDSOURCEIDENT, SSOURCETYPE) "
                                "VALUES (%1, %2, '%3', '%4')").arg(id + 3000).arg(id).arg(linkIdent, linkKind));
    }

    // The dialog for the kind, read; the opening notice is checked and the prompts cleared.
    std::unique_ptr<Dlg> openDialog(const QString &kind)
    {
        // QVERIFY and QCOMPARE contain a plain return and do not compile in a function that
        // returns a value. The checks therefore sit in the void overload, which hands the dialog
        // back through its parameter.
        std::unique_ptr<Dlg> dlg;
        openDialog(kind, dlg);
        return dlg;
    }
    // A failed check leaves this function but not the calling test, which would go on with a
    // dialog that may be null. A caller that wants to stop there has to check the pointer itself.
    void openDialog(const QString &kind, std::unique_ptr<Dlg> &dlg)
    {
        // Cleared first, so that the opening notice is at index 0.
        m_prompter.clear();
        // Must come before the creation: the title and the notice, both checked before the dialog
        // is shown, already name the kind.
        m_dm->SourceKind = kind;
        // Creating the class by its registered name also checks the registration. No parent is
        // passed, so the unique_ptr is the sole owner.
        dlg.reset(static_cast<Dlg *>(QzClassRegistry::instance().Create(QStringLiteral("TfmZetImpAnaSissiArgo"), nullptr)));
        QVERIFY(dlg);
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Importazione anagrafiche dipendenti da ") + kind + QStringLiteral("."));
        // value(0) gives an empty string when nothing was prompted, so a missing notice shows up
        // as a failed comparison and not as an index out of range.
        QCOMPARE(m_prompter.texts().value(0), QStringLiteral("Questa procedura importerà da ") + kind
                                                  + QStringLiteral(" i dati anagrafici dei dipendenti selezionati."));
        // The notice is dropped before show(), so whatever the prompter holds after openDialog()
        // comes from reading the source.
        m_prompter.clear();
        dlg->show();
        // the product is read once the dialog has shown
        QTRY_VERIFY_WITH_TIMEOUT(dlg->Gauge1->isHidden(), 10000);
    }

    void tickAll(Dlg &dlg) { dlg.xacSelectAll->trigger(); }

private slots:
    void initTestCase() { TestDb::workDir(); }

    // The order matters: the prompter is in place before anything can show a message, the
    // connection is open before the data module is made, and the global pointer is set before a
    // dialog is created.
    void init()
    {
        // connectionFailureLeavesAnEmptyList() needs the connection descriptions to be absent. One
        // left by an earlier test would let it connect.
        removeUdls();
        // failingStaffReadIsReported() searches the whole log, so lines of earlier tests must not
        // be in it.
        QFile::remove(ZetImpLogFile());
        m_prompter.clear();
        m_scope = std::make_unique<QzPrompterScope>(&m_prompter);
        m_conn = std::make_unique<TdmZETConn>();
        QVERIFY2(TestDb::openConnection(*m_conn), qPrintable(m_conn->LastError()));
        m_dm = std::make_unique<TdmZetImpOtherSource>();
        // The global is a plain pointer and m_dm remains the owner, which is why cleanup() has to
        // clear the global first.
        dmZetImpOtherSource = m_dm.get();
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_DwgId"), kInstitution);
        // Birthplace codes are translated through this table: H501 becomes 501 and A662 becomes
        // 662. A code without a row here ends as null in the subject.
        exec(QStringLiteral("INSERT INTO TSRPC (ISRPCID, SSRPCCODCATA) VALUES (501, 'H501')"));
        exec(QStringLiteral("INSERT INTO TSRPC (ISRPCID, SSRPCCODCATA) VALUES (662, 'A662')"));
        // The sort column and direction are static and outlive the dialog. Without the reset, the
        // sort clicks of one test would change the order in which the next one expects its rows.
        Dlg::ResetSortState();
    }

    // Takes things down in the reverse order of init(): global pointer, module, connection,
    // prompter. The module is thus destroyed while its connection still exists.
    void cleanup()
    {
        dmZetImpOtherSource = nullptr;
        m_dm.reset();
        m_conn.reset();
        m_scope.reset();
    }

    // The three ways a SISSI person is found (link, name, none), shown and then written.
    void sissiMatchPaths()
    {
        // The registry has "Verdi" while the source will say "Verdi-Rossi", so the names differ
        // and S1 can be matched by its link alone.
        subject(1001, QStringLiteral("Verdi"), QStringLiteral("Maria"), QStringLiteral("1965-07-01"), kInstitution, 1,
                QStringLiteral("S1"), QStringLiteral("sissi"));
        // Same name and birth date as S2 but no link, category or personnel row: the case of a
        // match by name in which the rows around the subject are still to be made.
        subject(1002, QStringLiteral("Bianchi"), QStringLiteral("Carlo"), QStringLiteral("1970-01-02"), -1, 0);
        // the same id linked for the other product does not count
        subject(1005, QStringLiteral("Altro"), QStringLiteral("Argo"), QStringLiteral("1960-01-01"), -1, 0,
                QStringLiteral("S3"), QStringLiteral("argo"));
        QStringList s = sissiSchema();
        // S3 collects the odd values: a blank after the surname, a sex that is neither M nor F,
        // and a birthplace code of five characters. S4 and S5 share name and birth date and differ
        // in identifier, fiscal code and number.
        s << sissiRow("S1", "Verdi-Rossi", "Maria", "1965-07-01", "F", "VRDMRA65L41A662Z", "A662", "000123/456/789")
          << sissiRow("S2", "Bianchi", "Carlo", "1970-01-02", "M", "BNCCRL70A02H501K", "H501", "0000000")
          << sissiRow("S3", "Neri ", "Paolo", "1980-05-05", "X", "NRIPLA80E05H501Q", "H5011", "00012/345/678")
          << sissiRow("S4", "Gallo", "Ugo", "1975-02-02", "M", "GLLGUO75B02H501A", "H501", "7")
          << sissiRow("S5", "Gallo", "Ugo", "1975-02-02", "M", "GLLGUO75B02H501B", "H501", "8");
        // Has to exist before the dialog is opened, since the source is read as soon as the dialog
        // has shown.
        writeUdl(prtDir() + QStringLiteral("SissiConn.udl"), sqliteInit(makeSqlite(QStringLiteral("sissi.db"), s)));

        auto dlg = openDialog(QStringLiteral("sissi"));
        QVERIFY(dlg);
        QVERIFY2(m_prompter.prompts.isEmpty(), qPrintable(m_prompter.texts().join(QLatin1Char('\n'))));
        QCOMPARE(dlg->lbLettura->text(), QStringLiteral("SELEZIONARE I DIPENDENTI DA IMPORTARE/AGGIORNARE:"));
        QTreeWidget *lv = dlg->lvAnaDipSissiArgo;
        // The label is surname, two blanks, name. "Neri " brings its own blank, hence the three
        // blanks before Paolo. Rows come sorted by this label.
        QCOMPARE(column(lv, Dlg::colDipendente), (QStringList{QStringLiteral("Bianchi  Carlo"), QStringLiteral("Gallo  Ugo"),
                                                               QStringLiteral("Gallo  Ugo"), QStringLiteral("Neri   Paolo"),
                                                               QStringLiteral("Verdi-Rossi  Maria")}));
        QCOMPARE(column(lv, Dlg::colGiaPresente), (QStringList{QStringLiteral("Sì"), QStringLiteral("No"), QStringLiteral("No"),
                                                                QStringLiteral("No"), QStringLiteral("Sì")}));
        // This hidden column records how a person was matched: by link, by name, or empty for a
        // new one. Neri stays empty although S3 is linked, because that link is of kind "argo".
        QCOMPARE(column(lv, Dlg::colFindAnagrafica), (QStringList{QStringLiteral("foundInAna"), QString(), QString(), QString(),
                                                                   QStringLiteral("FoundInMappingtable")}));
        QCOMPARE(column(lv, Dlg::colIdAna), (QStringList{QStringLiteral("1002"), QString(), QString(), QString(), QStringLiteral("1001")}));
        // "0000000" leaves nothing, "00012/345/678" loses its leading zeros, and "000123/456/789"
        // loses zeros and slashes. The cases are listed in sissiMatricola_data().
        QCOMPARE(column(lv, Dlg::colMatricola), (QStringList{QString(), QStringLiteral("7"), QStringLiteral("8"),
                                                              QStringLiteral("12/345/678"), QStringLiteral("123456789")}));
        // Row 3 is Neri: the five-character code H5011 is already dropped in the list, not first
        // at the import.
        QCOMPARE(column(lv, Dlg::colCodCata).value(3), QString());
        QCOMPARE(column(lv, Dlg::colDataNascita).value(0), QStringLiteral("02/01/1970"));
        QCOMPARE(lv->topLevelItem(0)->background(0).color(), QColor(5, 255, 0));
        QCOMPARE(lv->topLevelItem(1)->background(0).style(), Qt::NoBrush);
        // The hidden columns carry the data of the row, so a column can vanish from view and still
        // hold text.
        for (int c : {Dlg::colSourceType, Dlg::colSourceIdent, Dlg::colCognome, Dlg::colNome, Dlg::colSesso,
                      Dlg::colCodiceFiscale, Dlg::colCodCata, Dlg::colFindAnagrafica, Dlg::colIdAna})
            QVERIFY(lv->isColumnHidden(c));
        QCOMPARE(lv->topLevelItem(0)->checkState(0), Qt::Unchecked);

        tickAll(*dlg);
        dlg->buOk->click();
        // A single prompt means that none of the five persons raised an error or a warning.
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Operazione conclusa")});
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        // The dialog clears the kind when it is done, so it must be set again for the next one, as
        // openDialog() does.
        QVERIFY(m_dm->SourceKind.isEmpty());

        // found by its link: overwritten from the product, no second link
        QCOMPARE(rows(QStringLiteral("SELECT SANACOGNOME, SANANOME, SANACOGNOMENOMEIDX, SANACODFISCALE, ISRPCID, ISEXID, IVOMID, "
                                     "DANANASCITA, CASE WHEN DMODIFIED IS NULL THEN 0 ELSE 1 END FROM TANA_ANAGRAFICHE WHERE IANAID = 1001")),
                 QStringList{QStringLiteral("Verdi-Rossi|Maria|VERDIROSSI MARIA|VRDMRA65L41A662Z|662|2|1|1965-07-01|1")});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TANAZSG_TALMEROSISARG WHERE SSIDSOURCEIDENT = 'S1'")), 1);
        QCOMPARE(rows(QStringLiteral("SELECT SANACAGCODE FROM TANACAG WHERE IANAID = 1001")), QStringList{QStringLiteral("123456789")});
        // 2001 is the category row seeded for subject 1001 (1001 + 1000). It still has exactly one
        // personnel row, so the import reused the existing one.
        QCOMPARE(rows(QStringLiteral("SELECT IDWGID, ISTABTALMEROID FROM TANAPER_PERSONALE WHERE IANACAGID = 2001")),
                 QStringList{QStringLiteral("77|1")});

        // found by name: linked, only fiscal code, birthplace and sex updated
        QCOMPARE(rows(QStringLiteral("SELECT SANACOGNOME, SANACOGNOMENOMEIDX, SANACODFISCALE, ISRPCID, ISEXID, IIOCTRLCODE "
                                     "FROM TANA_ANAGRAFICHE WHERE IANAID = 1002")),
                 QStringList{QStringLiteral("Bianchi|-|BNCCRL70A02H501K|501|1|-")});
        QCOMPARE(rows(QStringLiteral("SELECT IANAID, SSOURCETYPE FROM TANAZSG_TALMEROSISARG WHERE SSIDSOURCEIDENT = 'S2'")),
                 QStringList{QStringLiteral("1002|sissi")});
        // The seed gave Bianchi no such rows: both were created here, with an empty number because
        // "0000000" is all zeros.
        QCOMPARE(rows(QStringLiteral("SELECT c.ICAGID, c.SANACAGCODE, p.IDWGID, p.ISTABTALMEROID FROM TANACAG c "
                                     "JOIN TANAPER_PERSONALE p ON p.IANACAGID = c.IANACAGID WHERE c.IANAID = 1002")),
                 QStringList{QStringLiteral("3||77|1")});

        // new: inserted as read, index and control code from the trimmed names, unknown codes null
        QCOMPARE(rows(QStringLiteral("SELECT '[' || a.SANACOGNOME || ']', a.SANACOGNOMENOMEIDX, a.ISRPCID, a.ISEXID, a.IVOMID, "
                                     "CASE WHEN a.DIMPORT IS NULL THEN 0 ELSE 1 END, a.DMODIFIED, "
                                     "CASE WHEN a.IIOCTRLCODE IS NULL THEN 0 ELSE 1 END, c.ICAGID, c.SANACAGCODE, p.IDWGID, p.ISTABTALMEROID "
                                     "FROM TANAZSG_TALMEROSISARG z JOIN TANA_ANAGRAFICHE a ON a.IANAID = z.IANAID "
                                     "JOIN TANACAG c ON c.IANAID = a.IANAID JOIN TANAPER_PERSONALE p ON p.IANACAGID = c.IANACAGID "
                                     "WHERE z.SSIDSOURCEIDENT = 'S3' AND z.SSOURCETYPE = 'sissi'")),
                 QStringList{QStringLiteral("[Neri ]|NERI PAOLO|-|-|1|1|-|1|3|12/345/678|77|1")});

        // same name and birth date: two subjects, each with its own link and rows
        QCOMPARE(rows(QStringLiteral("SELECT z.SSIDSOURCEIDENT, c.SANACAGCODE FROM TANA_ANAGRAFICHE a "
                                     "JOIN TANAZSG_TALMEROSISARG z ON z.IANAID = a.IANAID JOIN TANACAG c ON c.IANAID = a.IANAID "
                                     "WHERE a.SANACOGNOME = 'Gallo' ORDER BY z.SSIDSOURCEIDENT")),
                 (QStringList{QStringLiteral("S4|7"), QStringLiteral("S5|8")}));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT z.IANAID) FROM TANAZSG_TALMEROSISARG z WHERE z.SSIDSOURCEIDENT IN ('S4', 'S5')")), 2);
        // Two links were seeded (S1 as sissi, S3 as argo) and four were added, for S2, S3, S4 and
        // S5, which makes six.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TANAZSG_TALMEROSISARG")), 6);

        // a second run finds everyone through the links and adds none
        auto again = openDialog(QStringLiteral("sissi"));
        QCOMPARE(column(again->lvAnaDipSissiArgo, Dlg::colFindAnagrafica),
                 QStringList(5, QStringLiteral("FoundInMappingtable")));
        tickAll(*again);
        again->buOk->click();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TANAZSG_TALMEROSISARG")), 6);
        // Three seeded subjects plus the new ones for S3, S4 and S5. The category rows below are
        // one fewer because subject 1005 was never imported and has none.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TANA_ANAGRAFICHE")), 6);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TANACAG")), 5);
    }

    // Argo: personnel rows of another institution or not followed are reported and left alone.
    void argoExistingPersonnelRowsReported()
    {
        // Linked to source person 7, but the personnel row belongs to institution 12 and not to
        // 77.
        subject(1003, QStringLiteral("Rossi"), QStringLiteral("Anna"), QStringLiteral("1970-03-05"), 12, 1, QStringLiteral("7"),
                QStringLiteral("argo"));
        // The right institution but state 2 instead of 1, and no link, so the match goes by name.
        // The apostrophe also tests the quoting in that search.
        subject(1004, QStringLiteral("D'Amico"), QStringLiteral("Luca"), QStringLiteral("1981-12-31"), kInstitution, 2);
        QStringList s = argoSchema();
        // Person 7 is the complete one. Person 8 points to a birthplace without a COMUNI row and
        // has no number, and person 9 has neither birth date nor birthplace.
        s << QStringLiteral("INSERT INTO ANAGRAFE VALUES (7, 'Rossi', 'Anna', '1970-03-05', 'F', 'RSSNNA70C45H501X', 1)")
          << QStringLiteral("INSERT INTO ANAGRAFE VALUES (8, 'D''Amico', 'Luca', '1981-12-31', 'M', 'DMCLCU81T31F205Y', 2)")
          << QStringLiteral("INSERT INTO ANAGRAFE VALUES (9, 'Zeta', 'Ida', NULL, 'F', '', NULL)")
          << QStringLiteral("INSERT INTO PER_SUB_ANAGRAFE VALUES (7, '000123')")
          << QStringLiteral("INSERT INTO COMUNI VALUES (1, 'H501')");
        // reachable only through the second description
        writeUdl(prtDir() + QStringLiteral("ArgoPersConn.udl"), sqliteInit(makeSqlite(QStringLiteral("argo.db"), s)));

        auto dlg = openDialog(QStringLiteral("argo"));
        // The first description is absent here, yet nothing is prompted: falling back to the
        // second one is silent as long as it works.
        QVERIFY2(m_prompter.prompts.isEmpty(), qPrintable(m_prompter.texts().join(QLatin1Char('\n'))));
        QTreeWidget *lv = dlg->lvAnaDipSissiArgo;
        QCOMPARE(column(lv, Dlg::colFindAnagrafica), (QStringList{QStringLiteral("foundInAna"), QStringLiteral("FoundInMappingtable"),
                                                                   QString()}));
        // An Argo number is taken as it is, leading zeros included, unlike the numbers from SISSI.
        QCOMPARE(column(lv, Dlg::colMatricola), (QStringList{QString(), QStringLiteral("000123"), QString()}));
        tickAll(*dlg);
        dlg->buOk->click();
        const QStringList texts = m_prompter.texts();
        // Both refused personnel rows are gathered in one warning, followed by the closing
        // message.
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts.at(0).contains(QStringLiteral("Rossi Anna nato il 05/03/1970: la scheda del personale esistente è di un'altra istituzione")),
                 qPrintable(texts.at(0)));
        QVERIFY(texts.at(0).contains(QStringLiteral("D'Amico Luca nato il 31/12/1981: la scheda del personale esistente non è attiva")));
        QCOMPARE(m_prompter.prompts.at(0).type, mtWarning);
        QCOMPARE(texts.at(1), QStringLiteral("Operazione conclusa"));
        // Ids 3003 and 3004 are the seeded personnel rows (subject id + 2000), and both keep their
        // institution and state.
        QCOMPARE(rows(QStringLiteral("SELECT IANAPERID, IDWGID, ISTABTALMEROID FROM TANAPER_PERSONALE WHERE IANAPERID IN (3003, 3004) ORDER BY IANAPERID")),
                 (QStringList{QStringLiteral("3003|12|1"), QStringLiteral("3004|77|2")}));
        // the existing category row takes the number; a source without one keeps the registry's
        QCOMPARE(rows(QStringLiteral("SELECT IANAID, SANACAGCODE FROM TANACAG WHERE IANAID IN (1003, 1004) ORDER BY IANAID")),
                 (QStringList{QStringLiteral("1003|000123"), QStringLiteral("1004|0000000042")}));
        // Leaving the personnel row alone does not stop the rest: Rossi still receives birthplace
        // H501 as 501 and sex F as 2.
        QCOMPARE(rows(QStringLiteral("SELECT ISRPCID, ISEXID FROM TANA_ANAGRAFICHE WHERE IANAID = 1003")), QStringList{QStringLiteral("501|2")});
        // a birth date the product does not have counts as 1 January 1900
        QCOMPARE(rows(QStringLiteral("SELECT DANANASCITA FROM TANA_ANAGRAFICHE WHERE SANACOGNOME = 'Zeta'")),
                 QStringList{QStringLiteral("1900-01-01")});
    }

    void connectionFailureLeavesAnEmptyList()
    {
        // init() removed the descriptions and none is written here, so both kinds fail to connect.
        const int before = count(QStringLiteral("SELECT COUNT(*) FROM TANA_ANAGRAFICHE"));
        auto dlg = openDialog(QStringLiteral("sissi"));
        QCOMPARE(m_prompter.prompts.size(), 1);
        QVERIFY(m_prompter.texts().at(0).startsWith(QStringLiteral("Errore connessione sissi: ")));
        QCOMPARE(dlg->lbLettura->text(), QStringLiteral("APERTURA CONNESSIONE CON SORGENTE DATI SISSI FALLITA."));
        QCOMPARE(dlg->lvAnaDipSissiArgo->topLevelItemCount(), 0);
        m_prompter.clear();
        // OK with an empty list is allowed: it ends with the normal message and writes nothing.
        dlg->buOk->click();
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Operazione conclusa")});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TANA_ANAGRAFICHE")), before);

        // both Argo descriptions failing
        auto argo = openDialog(QStringLiteral("argo"));
        // Two descriptions are tried for Argo, but the user sees one message, not one for each
        // attempt.
        QCOMPARE(m_prompter.prompts.size(), 1);
        QVERIFY(m_prompter.texts().at(0).startsWith(QStringLiteral("Errore connessione argo: ")));
        QCOMPARE(argo->lbLettura->text(), QStringLiteral("APERTURA CONNESSIONE CON SORGENTE DATI ARGO FALLITA."));
        argo->buCancel->click();
        QVERIFY(m_dm->SourceKind.isEmpty());
    }

    void failingStaffReadIsReported()
    {
        // the staff statement names a column this product lacks; the count still works
        QStringList s = {QStringLiteral("CREATE TABLE tb_cnl_dip (fs_dip_id TEXT, fs_dip_cogn TEXT, fs_dip_nome TEXT)"),
                         QStringLiteral("INSERT INTO tb_cnl_dip VALUES ('S1', 'Verdi', 'Maria')")};
        writeUdl(prtDir() + QStringLiteral("SissiConn.udl"), sqliteInit(makeSqlite(QStringLiteral("sissi-bad.db"), s)));
        auto dlg = openDialog(QStringLiteral("sissi"));
        // The failure is told once to the user and also written to the log, which is read further
        // down.
        QCOMPARE(m_prompter.prompts.size(), 1);
        QVERIFY2(m_prompter.texts().at(0).startsWith(QStringLiteral("Errore nella lettura dei dati del personale da sissi: ")),
                 qPrintable(m_prompter.texts().at(0)));
        QCOMPARE(dlg->lbLettura->text(), QStringLiteral("LETTURA DATI DA SISSI NON RIUSCITA."));
        QCOMPARE(dlg->lvAnaDipSissiArgo->topLevelItemCount(), 0);
        QFile log(ZetImpLogFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY2(text.contains(QStringLiteral("Lettura del personale da sissi non riuscita")), qPrintable(text));
        // The log may describe the failure, but must not contain the text that secret() returns.
        QVERIFY(!text.contains(secret()));
        // The connection did open, so the failed read has to close it again.
        QVERIFY(!m_dm->SissiConnection->Connected());
    }

    // A failing person is reported and leaves nothing; the others are imported; unticked rows are not touched.
    void failingPersonDoesNotStopTheImport()
    {
        QStringList s = sissiSchema();
        // Alfa differs from the other two by a fiscal code of thirty characters, which the
        // registry refuses. That makes exactly one insert fail.
        s << sissiRow("S1", "Alfa", "Uno", "1970-01-01", "M", QString(30, QLatin1Char('X')), "", "1")
          << sissiRow("S2", "Beta", "Due", "1971-01-01", "M", "BTEDUE71A01H501K", "", "2")
          << sissiRow("S3", "Gamma", "Tre", "1972-01-01", "M", "GMMTRE72A01H501K", "", "3");
        writeUdl(prtDir() + QStringLiteral("SissiConn.udl"), sqliteInit(makeSqlite(QStringLiteral("sissi-err.db"), s)));
        auto dlg = openDialog(QStringLiteral("sissi"));
        QTreeWidget *lv = dlg->lvAnaDipSissiArgo;
        QCOMPARE(lv->topLevelItemCount(), 3);
        // Rows are sorted by name, so 0 and 1 are Alfa and Beta. Gamma stays unticked and must not
        // reach the registry.
        lv->topLevelItem(0)->setCheckState(0, Qt::Checked);
        lv->topLevelItem(1)->setCheckState(0, Qt::Checked);
        dlg->buOk->click();
        const QStringList texts = m_prompter.texts();
        // One error naming the person, then the normal closing message: the run goes on after a
        // failure.
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts.at(0).startsWith(QStringLiteral("ERRORE NELL'INSERIMENTO DATI DI Alfa Uno nato il 01/01/1970\n"
                                                       "LA PROCEDURA PROSEGUIRA' COL DIPENDENTE SUCCESSIVO.\n\n"
                                                       "Codice errore da comunicare ad Pratoverde: ")),
                 qPrintable(texts.at(0)));
        QCOMPARE(texts.at(1), QStringLiteral("Operazione conclusa"));
        QCOMPARE(rows(QStringLiteral("SELECT SANACOGNOME FROM TANA_ANAGRAFICHE ORDER BY SANACOGNOME")), QStringList{QStringLiteral("Beta")});
        // The link is checked as well as the subject, since a link left behind for S1 would point
        // to nobody.
        QCOMPARE(rows(QStringLiteral("SELECT SSIDSOURCEIDENT FROM TANAZSG_TALMEROSISARG")), QStringList{QStringLiteral("S2")});
    }

    void selectionAndSorting()
    {
        QStringList s = sissiSchema();
        // The lower-case "bruno" and the accented "Càrli" would sort wrongly in a plain character
        // comparison, and the dates are chosen so that text order and calendar order differ.
        s << sissiRow("S1", "bruno", "Anna", "1970-05-01", "F", "", "", "")
          << sissiRow("S2", "Abate", "Ugo", "1965-01-02", "M", "", "", "")
          << sissiRow("S3", "Càrli", "Ada", "1980-12-31", "F", "", "", "");
        writeUdl(prtDir() + QStringLiteral("SissiConn.udl"), sqliteInit(makeSqlite(QStringLiteral("sissi-sort.db"), s)));
        auto dlg = openDialog(QStringLiteral("sissi"));
        QTreeWidget *lv = dlg->lvAnaDipSissiArgo;
        // One character for each row from top to bottom, "x" for ticked, so a whole selection can
        // be compared at once.
        auto ticked = [lv]() {
            QString r;
            for (int i = 0; i < lv->topLevelItemCount(); ++i)
                r += lv->topLevelItem(i)->checkState(0) == Qt::Checked ? QLatin1Char('x') : QLatin1Char('.');
            return r;
        };
        lv->topLevelItem(1)->setCheckState(0, Qt::Checked);
        dlg->xacInverti->trigger();
        QCOMPARE(ticked(), QStringLiteral("x.x"));
        dlg->xacNessuno->trigger();
        QCOMPARE(ticked(), QStringLiteral("..."));
        dlg->xacSelectAll->trigger();
        QCOMPARE(ticked(), QStringLiteral("xxx"));

        // after start a first click on another column than "Dipendente" sorts it descending; dates sort as their text
        dlg->lvAnaDipSissiArgoColumnClick(Dlg::colDataNascita);
        // Descending by text compares the day first: 31, 02, 01. By calendar, 1970 would come
        // before 1965.
        QCOMPARE(column(lv, Dlg::colDataNascita),
                 (QStringList{QStringLiteral("31/12/1980"), QStringLiteral("02/01/1965"), QStringLiteral("01/05/1970")}));
        // a first click on "Dipendente" sorts ascending, case and accents aside
        Dlg::ResetSortState();
        dlg->lvAnaDipSissiArgoColumnClick(Dlg::colDipendente);
        // Comparing bare character codes would give Abate, Càrli, bruno, as capitals come before
        // small letters.
        QCOMPARE(column(lv, Dlg::colCognome), (QStringList{QStringLiteral("Abate"), QStringLiteral("bruno"), QStringLiteral("Càrli")}));
        // a new column keeps the direction, the same column turns it
        dlg->lvAnaDipSissiArgoColumnClick(Dlg::colDataNascita);
        QCOMPARE(column(lv, Dlg::colDataNascita).first(), QStringLiteral("01/05/1970"));
        QVERIFY(Dlg::SortAscending());
        // The second click on the same column turns ascending into descending, so the row dated
        // the 31st comes first.
        dlg->lvAnaDipSissiArgoColumnClick(Dlg::colDataNascita);
        QCOMPARE(column(lv, Dlg::colDataNascita).first(), QStringLiteral("31/12/1980"));
        QCOMPARE(Dlg::SortColumn(), int(Dlg::colDataNascita));
        QVERIFY(!Dlg::SortAscending());
        QCOMPARE(ticked(), QStringLiteral("xxx"));
        // All three rows are still ticked, so the empty table shows that cancelling writes
        // nothing.
        dlg->buCancel->click();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TANA_ANAGRAFICHE")), 0);
    }

    // Leading zeros go first. If more than ten characters remain, the slashes go too:
    // "123/456/789" has eleven and becomes "123456789", while "12/345/678" has ten and keeps them.
    // What is still too long is dropped altogether and not cut, as with the twelve digits.
    void sissiMatricola_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("kept");
        QTest::newRow("slashes removed") << "000123/456/789" << "123456789";
        QTest::newRow("slashes kept") << "00012/345/678" << "12/345/678";
        QTest::newRow("only zeros") << "0000000" << "";
        QTest::newRow("too long") << "123456789012" << "";
        QTest::newRow("inner zeros") << "0102" << "102";
        QTest::newRow("empty") << "" << "";
    }
    void sissiMatricola()
    {
        QFETCH(QString, read);
        QFETCH(QString, kept);
        QCOMPARE(Dlg::SissiMatricola(read), kept);
    }

    void linkIsNotInsertedTwice()
    {
        subject(1010, QStringLiteral("Uno"), QStringLiteral("Primo"), QStringLiteral("1970-01-01"), -1, 0);
        // The result tells whether a link was added: true the first time, false when the same
        // identifier and kind are already there. The kind is part of the comparison, so "42" can
        // be linked once as argo and once as sissi.
        QVERIFY(m_dm->LinkSourceIdent(1010, QStringLiteral("42"), QStringLiteral("argo")));
        QVERIFY(!m_dm->LinkSourceIdent(1010, QStringLiteral("42"), QStringLiteral("argo")));
        QVERIFY(m_dm->LinkSourceIdent(1010, QStringLiteral("42"), QStringLiteral("sissi")));
        // the same person found by name twice
        for (int i = 0; i < 2; ++i)
            QVERIFY(m_dm->ImportOtherSourcePerson(QStringLiteral("Uno"), QStringLiteral("Primo"), QStringLiteral("01/01/1970"),
                                                  QString(), QString(), QStringLiteral("M"), QStringLiteral("43"),
                                                  QStringLiteral("argo"), QString(), QStringLiteral("Sì"),
                                                  QStringLiteral("foundInAna"), 1010).isEmpty());
        // The two imports in the loop left a single link for 43. The second one met the first
        // one's rows and still returned an empty message.
        QCOMPARE(rows(QStringLiteral("SELECT SSIDSOURCEIDENT, SSOURCETYPE FROM TANAZSG_TALMEROSISARG ORDER BY 1, 2")),
                 (QStringList{QStringLiteral("42|argo"), QStringLiteral("42|sissi"), QStringLiteral("43|argo")}));
        // one category row, one personnel row of the institution
        QCOMPARE(rows(QStringLiteral("SELECT p.IDWGID, p.ISTABTALMEROID FROM TANACAG c JOIN TANAPER_PERSONALE p "
                                     "ON p.IANACAGID = c.IANACAGID WHERE c.IANAID = 1010")),
                 QStringList{QStringLiteral("77|1")});
        // a subject that is gone is an error, not a silent success
        QVERIFY_THROWS_EXCEPTION(QzError, m_dm->ImportOtherSourcePerson(QStringLiteral("X"), QStringLiteral("Y"), QString(), QString(),
                                                                        QString(), QString(), QStringLiteral("44"), QStringLiteral("argo"),
                                                                        QString(), QStringLiteral("Sì"),
                                                                        QStringLiteral("FoundInMappingtable"), 9999));
        // The failed call must not leave a link to subject 9999, which does not exist.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TANAZSG_TALMEROSISARG WHERE SSIDSOURCEIDENT = '44'")), 0);
    }
};

// Supplies a main() with an application object, which the widgets need. The .moc file is included
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestImpAnaSissiArgo)
#include "tst_impanasissiargo.moc"
