#pragma once
#include <QObject>
#include <QSqlDatabase>
#include <QVariant>
#include "suite/QzQueryCollection.h"

// Staff-registry data module: one staff member's badge, timetable and profile assignments
// and professional data for the registry pages, and the same assignments of the whole
// institution for the lists. Its save rules keep one live badge per code, refuse a badge
// still held without an end, turn a changed badge code into a change of badge and rebuild
// today's planned shifts after every badge, timetable or professional write.
class TdmZetAna : public QObject
{
    Q_OBJECT
public:
    explicit TdmZetAna(QObject *parent = nullptr);
    // Binds the datasets to the shared connection and sets their statements; touches no data.
    virtual void DataModuleCreate();
    // Empty name: the global connection.
    void BindConnection(const QString &connectionName = QString());
    void BuildAnaStatements();

    QzQueryCollection *xqcBadge = nullptr;
    QzQueryCollection *xqcGBadge = nullptr;
    QzQueryCollection *xqcAnaOrario = nullptr;
    QzQueryCollection *xqcAnaOro2 = nullptr;
    QzQueryCollection *xqcAnaPrfQua = nullptr;
    QzQueryCollection *xqcAnaPrfQuaAll = nullptr;
    QzQueryCollection *xqcDatiProfessionali = nullptr;

    // Save rules.
    void xqcBadgeBeforePost(QzQueryCollection &ds);
    void xqcBadgeQzBeforeExec(QzExecInfo &info);
    void xqcBadgeQzAfterExec(const QzExecInfo &info);
    void xqcBadgeQzBeforeDelete(QzQueryCollection &ds);
    void xqcAnaOrarioQzBeforeExec(QzExecInfo &info);
    void xqcAnaOrarioQzAfterExec(const QzExecInfo &info);
    void xqcAnaOrarioQzBeforeDelete(QzQueryCollection &ds);
    void xqcAnaPrfQuaQzBeforeExec(QzExecInfo &info);
    void xqcAnaPrfQuaQzBeforeDelete(QzQueryCollection &ds);
    void xqcDatiProfessionaliQzBeforeExec(QzExecInfo &info);
    void xqcDatiProfessionaliQzAfterExec(const QzExecInfo &info);
    void xqcAnaOro2QzAfterExec(const QzExecInfo &info);

    // The badge chosen for the row being saved (found or created) and whether the user
    // confirmed the change of badge; both live across the statements of one save.
    int ChosenBadge() const { return m_chosenBadge; }
    bool BadgeChangeConfirmed() const { return m_changeConfirmed; }

    // Archives a timetable assignment (server time) or undoes it, then reloads the page's rows
    // and rebuilds today's planned shifts.
    void ArchiveAssignment(int ianaOroId);
    void UnarchiveAssignment(int ianaOroId);
    // The stored archive mark and end of a timetable assignment (null when none).
    QVariant AssignmentDelete(int ianaOroId) const;
    QVariant AssignmentEnd(int ianaOroId) const;
    // Whether the staff member has a timetable assignment that is not archived.
    bool HasLiveAssignment(int ianaId) const;
    // Whether another timetable assignment of the staff member (archived ones too) is open or
    // ends on or after the day.
    bool OverlapsAssignment(int ianaId, int exceptIanaOroId, const QDate &start) const;
    // Number of all timetable assignments of the staff member.
    int AssignmentCount(int ianaId) const;

    // Another badge assignment (not ianaBdgId) of the code that collides with the range; empty
    // when none, else "surname name" of its holder. atStart tests the start date alone.
    QString BadgeCollision(const QString &code, const QVariant &ianaBdgId, const QDate &start,
                           const QDate &end, bool atStart) const;

    // Description of a reconciliation profile, empty when unknown.
    QString ProfileDescription(int iPrfQuaId) const;

    // School code of the site information (first non-empty), empty when none.
    QString SchoolCode() const;

    QSqlDatabase Connection() const;

private:
    int liveBadge(const QString &code) const;
    bool badgeHeldOpen(int iBdgId, const QVariant &exceptAssignment) const;
    void rebuildIfPending();
    // First column of the statement's first row, its :ID bound to id.
    QVariant readOne(const QString &sql, const QVariant &id) const;
    void setArchiveMark(int ianaOroId, bool archived);

    QString m_conn;
    int m_chosenBadge = 0;
    bool m_changeConfirmed = false;
    // decided before the statements run
    int m_foundBadge = 0;
    int m_previousBadge = 0;
    bool m_rebuildPending = false;
};

extern TdmZetAna *dmZetAna;
