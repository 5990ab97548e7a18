#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// What the assignment wizard gives to many staff members at once.
struct TZetAssignment
{
    enum Kind { Orario, Profilo };
    Kind kind = Orario;
    QVariant valueId;          // the timetable or the profile
    QVariant maxPlus, maxSaldo; // profile maxima in minutes; null = no limit
};

// A chosen staff member: key and the name shown.
struct TZetAssignee
{
    int ianaId = 0;
    QString caption;
};

struct TZetAssignmentRun
{
    int assigned = 0;          // persons committed
    QStringList skipped;       // persons whose transaction could not start
    QString failedPerson;      // the person whose statement failed, empty when none
    QString error;             // that failure's own message
    QStringList notProcessed;  // persons after the failure
    bool Failed() const { return !failedPerson.isEmpty(); }
    // The text to show the user at the end of the run.
    QString Message() const;
};

// The value of a minute maximum as the procedure takes it: null for 0 ("00.00", no limit).
QVariant ZetMaximumValue(int minute);

// Runs the server procedure once per person (a person listed twice, one line per badge, is
// done once), each in a transaction of its own. A failing person ends the run: the ones
// before stay committed, that person's work is rolled back, the rest are not processed.
// step is called after each person that was handled.
TZetAssignmentRun RunAssignment(const QSqlDatabase &db, const TZetAssignment &what,
                                const QList<TZetAssignee> &people, const std::function<void()> &step = {});
