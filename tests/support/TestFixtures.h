#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QWidget>
#include <memory>
#include "suite/QzMessageDlg.h"

class QApplication;
class QVariant;
class TdmZETConn;

// The whole program block on a fresh database copy with the given institution and school
// year, its connection not yet opened (the main window's first activation opens it).
void StartTestProgram(QApplication &app, const QVariant &institution, const QVariant &schoolYear);

// Shared set-up of the master-data tests, used as a second base of the test class: the
// connection module on a fresh database (the global connection), the timetable data module
// when asked, a scripted prompter and one catalogue window.
class TMasterDataFixture
{
protected:
    ~TMasterDataFixture();

    QSqlDatabase db() const;
    void exec(const QString &sql) const;
    int count(const QString &sql) const;
    // A followed staff member of institution 7 (category 3, state 1) with badge id*10 from
    // badgeStart to badgeEnd (SQL date literals or NULL).
    void staffWithBadge(int id, const char *surname, const char *badgeStart, const char *badgeEnd = "NULL") const;
    // Badge "B<id>" given to the staff member over the range.
    void giveBadge(int id, int ianaid, const char *start, const char *end = "NULL") const;

    // The connection module on a fresh copy; false, with the reason, when it cannot open.
    bool openConnection(QString *error);
    // dmZETOrari, created and set up.
    void createOrari();
    // The scripted prompter in force from now on, its answers and texts cleared.
    void scriptPrompts();
    // The catalogue window of that class name (any letter case), shown; null when unknown.
    QWidget *openWindow(const QString &className);
    // Window, prompter scope, dmZETOrari and connection, in that order; safe to repeat.
    void tearDown();

    QzScriptedPrompter m_prompter;
    std::unique_ptr<QWidget> m_window;

private:
    std::unique_ptr<QzPrompterScope> m_scope;
    TdmZETConn *m_conn = nullptr;
};

// A flexibility "F<id>" (ended in 2020 when not live) with its bands, each {kind, position, minutes}.
void InsertFlexibility(const QSqlDatabase &db, int id, bool live, const QList<QList<int>> &bands);
