#pragma once
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include "suite/QzParams.h"

// The enabling of many registry subjects at once for this module.
namespace MurAbilita
{
enum Scope { AllSubjects = 0, Staff = 1, StaffOfInstitution = 2 };

// Enabling states (ISTABID, SSTABSDESC), in key order.
QList<QPair<int, QString>> States(const QSqlDatabase &db);

// The subjects not yet in the state: IANAID, SANACOGNNOME, SSTABSDESC, SCAGSDESCZARORADA.
// The state read is the one this module follows, on the staff record of the institution.
QString CandidateSql(int scope, int stateId, int dwgId, int ansId, QzParams &params);

struct Result
{
    bool started = false;       // false: the transaction could not start, nothing written
    int enabled = 0;
    QStringList archivedOnly;   // subjects whose only staff category row is archived: left alone
};

// In one transaction, for each subject in order: a staff category row when it has none, a
// staff record in the institution when it has none there (a record of another institution is
// never moved), the state on that record and on its school-year row. A failure rolls the
// whole run back and throws QzError.
Result Apply(const QSqlDatabase &db, const QList<QPair<int, QString>> &subjects, int stateId, int dwgId, int ansId,
             const std::function<void()> &step = {});
}
