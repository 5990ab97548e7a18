#pragma once
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include "suite/QzConnection.h"

// Entry of one justification (a service or absence type) for many staff over a range of
// days: the work of the wizard "Inserimento Giustificativi" without its window.

struct TZetAgendaPerson
{
    int ianaid = 0;
    QString caption;  // "Cognome Nome", as the staff picker shows it
};

struct TZetAgendaRequest
{
    int itsaid = 0;
    QDate from, to;
    bool allDay = false;      // whole day: each row lasts the day's scheduled minutes
    int fromMinute = 0;       // time range; 0 is stored as null
    int toMinute = 0;
    int duration = 0;
    bool includeHolidays = false;  // "Comprendi le domeniche e i festivi"
    bool includeNoShift = false;   // "Comprendi i giorni privi di turno lavorativo"
    QList<TZetAgendaPerson> people;
};

struct TZetAgendaFailure
{
    QString caption;
    QString reason;
};

struct TZetAgendaResult
{
    int inserted = 0;              // rows written and committed
    QStringList done;              // captions of the people whose transaction was committed
    QList<TZetAgendaFailure> failed;
    bool AllDone() const { return failed.isEmpty(); }
};

class TZetAgendaTsa
{
public:
    explicit TZetAgendaTsa(const QSqlDatabase &db = qqoQzGlobConn());

    // Asked when the person already has a live justification of the type on the day;
    // true adds one more. Without it the day is skipped.
    std::function<bool(const TZetAgendaPerson &person, const QDate &day)> AskDuplicate;
    // After each person, done or not (count of people handled so far).
    std::function<void(int handled)> OnPersonHandled;

    // One transaction per person: a person whose transaction cannot start, or whose
    // statements or commit fail, keeps nothing and is reported; the others go on.
    TZetAgendaResult Run(const TZetAgendaRequest &request);

    // "Assegnazione eseguita" when every person was done, else the people left out and why.
    static QString FinalMessage(const TZetAgendaResult &result);

    // The statement of the type list (ITSAID, STSALDESC) and of the minute list.
    static QString TypeListSql();
    static QString MinuteListSql();
    // ITSAMAXDURATA of the type; 0 when null or missing.
    int TypeMaxDuration(int itsaid) const;
    // Whether the calendar counts the day as a holiday for a person of that scope.
    bool IsHoliday(const QDate &day, int scope) const;
    // The duration capped to the type's maximum when that is greater than 0.
    static int CappedDuration(int duration, int maxDuration);

private:
    int runPerson(const TZetAgendaRequest &request, const TZetAgendaPerson &person, int maxDuration);
    QSqlDatabase m_db;
};
