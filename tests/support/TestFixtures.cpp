/*
 * Brings up the program or its data modules on a fresh test database, and inserts the rows tests
 * start from. In the fixture openConnection() comes first, because db(), exec() and the staff and
 * badge helpers work on the global connection. tearDown() releases what the other methods created,
 * and the destructor runs it again.
 */
#include "tests/support/TestFixtures.h"
#include "core/ZETmConn.h"
#include "app/ZetProgram.h"
#include "suite/QzGlobalValues.h"
#include <QApplication>
#include "masterdata/ZETmOrari.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzConnection.h"
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"

void StartTestProgram(QApplication &app, const QVariant &institution, const QVariant &schoolYear)
{
    ZetProgram::Initialize(app);
    QzDbConfig cfg = TestDb::freshCopy();
    {
        QSqlDatabase db = TestDb::open(cfg, QStringLiteral("setup"));
        // Global values go through the "setup" connection only while these two are stored; the
        // name is reset before that connection is removed.
        xgvmGlobalVar()->SetDBConnection(QStringLiteral("setup"));
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_DwgId"), institution);
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_AnsId"), schoolYear);
        xgvmGlobalVar()->SetDBConnection(QString());
    }
    TestDb::close(QStringLiteral("setup"));
    dmZETConn->SetConfig(cfg);
}

TMasterDataFixture::~TMasterDataFixture() { tearDown(); }

QSqlDatabase TMasterDataFixture::db() const { return qqoQzGlobConn(); }

void TMasterDataFixture::exec(const QString &sql) const { QzExecSql(db(), sql); }

int TMasterDataFixture::count(const QString &sql) const { return QzQuery(db(), sql).scalar(0).toInt(); }

bool TMasterDataFixture::openConnection(QString *error)
{
    // Kept even when opening fails, so that LastError() can be read; tearDown() frees it and must
    // run before another call overwrites the pointer.
    m_conn = new TdmZETConn;
    if (TestDb::openConnection(*m_conn))
        return true;
    if (error)
        *error = m_conn->LastError();
    return false;
}

void TMasterDataFixture::createOrari()
{
    dmZETOrari = new TdmZETOrari(nullptr);
    dmZETOrari->DataModuleCreate();
}

void TMasterDataFixture::scriptPrompts()
{
    m_prompter.clear();
    m_scope = std::make_unique<QzPrompterScope>(&m_prompter);
}

QWidget *TMasterDataFixture::openWindow(const QString &className)
{
    // The window has no parent and belongs to m_window; the returned pointer is valid until the
    // next openWindow() or tearDown().
    m_window.reset(QzClassRegistry::instance().Create(className, nullptr));
    if (m_window)
        m_window->show();
    return m_window.get();
}

void TMasterDataFixture::tearDown()
{
    // Users go before what they use, as a window may still reach the data modules and the
    // connection while it is destroyed.
    m_window.reset();
    m_scope.reset();
    delete dmZETOrari;
    dmZETOrari = nullptr;
    delete m_conn;
    m_conn = nullptr;
}

void InsertFlexibility(const QSqlDatabase &db, int id, bool live, const QList<QList<int>> &bands)
{
    QzExecSql(db, QStringLiteral("INSERT INTO TFLES_FLESS (IFLESID, SFLESCOD, DEND) VALUES (%1, 'F%1', %2)")
                      .arg(id).arg(live ? QStringLiteral("NULL") : QStringLiteral("DATE '2020-01-01'")));
    // Counts on across calls, so bands of several flexibilities never share an id: the first is
    // 1001, and numbering does not restart for a new database.
    static int band = 1000;
    for (const auto &b : bands)
        QzExecSql(db, QStringLiteral("INSERT INTO TFTA_FASCEFLESS (IFTAID, IFLESID, ITFLID, ITFFID, IFTADURATA) "
                                     "VALUES (%1, %2, %3, %4, %5)")
                          .arg(++band).arg(id).arg(b.at(0)).arg(b.at(1)).arg(b.at(2)));
}

void TMasterDataFixture::staffWithBadge(int id, const char *surname, const char *badgeStart,
                                        const char *badgeEnd) const
{
    // One id is the key in all three tables, parents inserted first: 12 gives the name "N12" and
    // badge 120. The surname is placed between the quotes as it stands, so an apostrophe must
    // arrive doubled.
    exec(QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (%1, '%2', 'N%1')")
             .arg(id).arg(QLatin1String(surname)));
    exec(QStringLiteral("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (%1, %1, 3)").arg(id));
    exec(QStringLiteral("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, IDWGID, ISTABTALMEROID, IDCTID) "
                        "VALUES (%1, %1, 7, 1, 2)").arg(id));
    giveBadge(id * 10, id, badgeStart, badgeEnd);
}

void TMasterDataFixture::giveBadge(int id, int ianaid, const char *start, const char *end) const
{
    exec(QStringLiteral("INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD) VALUES (%1, 'B%1')").arg(id));
    // The badge id is also the key of the assignment, so each call needs a new one;
    // staffWithBadge() already takes ten times the staff id. The dates go in unquoted, which lets
    // NULL through.
    exec(QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART, DEND) VALUES (%1, %2, %1, %3, %4)")
             .arg(id).arg(ianaid).arg(QLatin1String(start), QLatin1String(end)));
}
