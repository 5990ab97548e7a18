#pragma once
#include <QByteArray>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// The badge list: one person a line, six TAB-separated fields (fiscal code, registration
// number, first name, surname, unused, badge code). Each record is found in the registry,
// its badge created when missing and assigned, in a transaction of its own.
class TZetImportBadge
{
public:
    explicit TZetImportBadge(const QSqlDatabase &db);

    // Where the outcome lines go (the wizard's memo); also kept in Log.
    std::function<void(const QString &)> OnLine;
    QStringList Log;
    // Start of the assignments made; null: the school year's start (else today) when importing.
    QDate StartDate;

    // Whole file; throws QzError when it cannot be opened or read (no totals then).
    void ImportBadgeFile(const QString &fileName);
    // One record in its own transaction: 1 when a badge was assigned.
    int ImportBadgeRecord(const QString &line);

    // The lines of a list as the import reads them: UTF-8, else the Windows code page; cut at
    // LF, a CR before it dropped, nothing after a final LF.
    static QStringList BadgeLines(const QByteArray &data);
    // Exactly six runs of characters other than TAB.
    static bool IsBadgeLineValid(const QString &line);
    // Field n (1-based) between TABs, every TAB counting; empty past the last.
    static QString Field(const QString &line, int n);
    static bool IsUpperAlnumText(const QString &text);
    // A fiscal code the person search uses.
    static bool IsUsableFiscalCode(const QString &code);
    // The badge code (field 6) as a whole number; ok false when it is not one.
    static int BadgeNumber(const QString &line, bool *ok);
    // Registration number as kept in the registry category: left-padded with "0" to 10.
    static QString PaddedNumber(const QString &field);

    // Lookups: 0 when nothing is found or the query fails.
    int FindStaffForBadge(const QString &line) const;
    int StaffHasBadgeCode(const QString &line) const;
    int FindStaffBadge(int ianaid) const;
    int FindBadgeByCode(const QString &line) const;
    int FindBadgeHolder(const QString &line) const;
    // Writes: rows inserted; throw on failure.
    int InsertBadge(const QString &line);
    int LinkBadgeToStaff(const QString &line, int ianaid, int ibdgid);

    // The start given to an assignment of the badge: StartDate, after any earlier
    // assignment of the same badge has ended.
    QDate AssignmentStart(int ibdgid) const;

private:
    void write(const QString &text);
    QDate defaultStart() const;
    QSqlDatabase m_db;
};
