#pragma once
#include <QDate>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

class TdmZetImpOtherSource;

// One chosen staff member of the absence import: the registry subject and the caption the
// staff picker shows for it.
struct TZetImportAssPerson
{
    int ianaid = 0;
    QString caption;
};

// The work of one absence import run: absences of the personnel module, Argo or SISSI and
// the personnel module's holidays written as imported justifications, day by day, into the
// chosen staff's day rows.
//
// Every person is one unit of work per call: its questions are asked first, with no
// transaction open, then its days are written in one transaction that ends in a commit or a
// rollback. A person whose work fails is logged and counted, and the run goes on.
class TZetImportAssRun
{
public:
    TZetImportAssRun(const QSqlDatabase &db, TdmZetImpOtherSource *source);

    // "pv", "argo" or any other text for SISSI.
    QString SourceKind;
    QDate PeriodStart;
    QDate PeriodEnd;
    QList<TZetImportAssPerson> Staff;
    bool NoImp = false;          // an existing justification of the type skips the day unasked
    bool Domenica = false;       // holidays of the person's calendar are written
    bool ComprNoTurno = false;   // days without planned minutes are written

    int AbsenceDays = 0;         // justifications written by ImportAbsencesOfStaff
    int HolidayDays = 0;         // justifications written by ImportHolidays

    // Each line as it is added to the log.
    std::function<void(const QString &)> OnLine;
    // The existing-justification question; true goes on. Default: a Yes/No confirmation, No
    // preselected.
    std::function<bool(const QString &)> OnAsk;

    const QStringList &Log() const { return m_log; }
    void AddLog(const QString &line);
    // Lines already in the log before this run added any (not passed to OnLine).
    void ContinueLog(const QStringList &lines) { m_log << lines; }
    QString LastLogLine() const { return m_log.isEmpty() ? QString() : m_log.last(); }
    static QString Separator() { return QString(130, QLatin1Char('=')); }

    // The persons whose work failed in this run, each with the reason of its first failure.
    QStringList Failures() const { return m_failures; }
    int FailedCount() const { return m_failures.size(); }

    // The absences of one source type, written as justifications of TsaId. Always true.
    bool ImportAbsencesOfStaff(int TsaId, int SourceTypeId, const QString &SissiTypeCode);
    // The personnel module's holidays in the period, as holidays and suppressed festivities.
    bool ImportHolidays();

    // Finders: keys of the person's rows of the type in the period.
    void FindPersonnelAbsences(int ianaid, int itagid, QStringList &keys) const;
    void FindPersonnelHolidays(int ianaid, QStringList &keys) const;
    // Finds the person in the outside source (its link, else surname, name and birth date)
    // and lists its rows of the type. linkToStore: found by name, to be linked in the
    // person's transaction.
    void FindArgoAbsences(int ianaid, int typeId, QStringList &keys, QString &personIdent, bool &linkToStore);
    void FindSissiAbsences(int ianaid, const QString &typeCode, QStringList &keys, QStringList &startTexts,
                           QStringList &endTexts, QString &personIdent, bool &linkToStore);

    QString TagCode(int itagid) const;
    QString TagDescription(int itagid) const;
    QString SourceTypeCode(int typeId, const QString &typeCode) const;
    QString SourceTypeDescription(int typeId, const QString &typeCode) const;

    // The holiday and the suppressed-festivity type, found among the live types or created.
    int HolidayTypeId();
    int FestivityTypeId();

    // Archive code and local copy of the stored mapping of absence types of a source kind.
    static QString MappingArchiveCode(const QString &kind);
    static QString MappingLocalFile(const QString &kind);

private:
    struct Absence
    {
        QDate start, end;
        int hours = 0, minutes = 0;
        QList<QDate> days;     // days that passed the existing-justification check
        int festivityDays = 0; // holidays: how many of the first written days are festivities
    };

    bool isArgo() const { return SourceKind == QLatin1String("argo"); }
    bool ask(const QString &text) const;
    // True when the day may be written as far as existing justifications of these types go
    // (asking when needed); planned counts the days this person's call already plans.
    bool passesExisting(const TZetImportAssPerson &p, const QList<int> &types, const QDate &day,
                        const QSet<QDate> &planned) const;
    void findSourcePerson(int ianaid, QString &personIdent, bool &linkToStore, QString &surname, QString &name,
                          QDate &birth);
    void noAbsenceMessage(const QString &type, const QString &surname, const QString &name, const QDate &birth);
    int cap(int itsaid) const;
    int holidayOfDay(const QDate &day, int scope) const;
    // Writes the day when the rules allow; true when a row was written.
    bool writeDay(int ianaid, const QDate &day, int itsaid, bool wholeDay, int minutes, int scope, bool holidayRules);
    // The planned days of one person in one transaction (first runs at its start); typeOf
    // gives the type of a period's day from the number of the next day written in it (from
    // 1). Throws QzError, rolled back, when anything fails; answers the days written.
    int writePlan(int ianaid, const QList<Absence> &plan, int scope, bool holidayRules,
                  const std::function<int(const Absence &, int)> &typeOf, const std::function<void()> &first = {});
    void failed(const TZetImportAssPerson &p, const QString &reason);
    QList<TZetImportAssPerson> distinctStaff() const;
    int resolveType(const char *flagColumn, const QString &descriptionCondition, const QString &description,
                    int code);

    QSqlDatabase m_db;
    TdmZetImpOtherSource *m_source;
    QStringList m_log;
    QStringList m_failures;
    QSet<int> m_failedIds;
    int m_holidayType = 0;
    int m_festivityType = 0;
};
