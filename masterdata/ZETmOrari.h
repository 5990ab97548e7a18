#pragma once
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QVariant>
#include "suite/QzQueryCollection.h"

// A shift placed on a weekday of a week (quGetSetGioTurni).
struct TZetSetGioTurno
{
    int ISETGIOID = 0;
    int ISETOROID = 0;
    int IGIOID = 0;
    int ITURID = 0;
    QString STURLDESC;
};

// Timetables data module: timetables, weeks, days, shifts, flexibilities and profiles.
// Creating it touches no database; DataModuleCreate binds the datasets and fills their
// statements.
class TdmZETOrari : public QObject
{
    Q_OBJECT
public:
    explicit TdmZETOrari(QObject *parent = nullptr);
    // Binds the datasets to the shared connection; touches no data until used.
    virtual void DataModuleCreate();
    // Empty name: the global connection.
    void BindConnection(const QString &connectionName = QString());
    QSqlDatabase Connection() const;
    void BuildOrariStatements();
    void InstallIntegrityChecks();

    QzQueryCollection *xqcOrari = nullptr;
    QzQueryCollection *xqcSettimane = nullptr;
    QzQueryCollection *xqcSetGio = nullptr;
    QzQueryCollection *xqcTurSetGio = nullptr;
    QzQueryCollection *xqcPrfQua = nullptr;
    QzQueryCollection *xqcTurni = nullptr;
    QzQueryCollection *xqcFles = nullptr;
    QzQueryCollection *xqcFasceFless = nullptr;

    // The plain statements (run on the module's connection through the helpers below).
    QString quOrderSett;
    QString quSetGioTurni;
    QString quGetSetGioTurni;

    // Rewrites a week's position (quOrderSett).
    void OrderSett(int iSetOroId, int seq);
    // Day row and placed shift of a weekday name and a shift description in a week
    // (quSetGioTurni); false when there is none.
    bool FindSetGioTurno(const QString &sGioLDesc, const QString &sTurSDesc, int iSetOroId,
                         int &iSetGioId, int &iTurSetGioId);
    // Shifts placed on a weekday name in a week (quGetSetGioTurni).
    QList<TZetSetGioTurno> GetSetGioTurni(const QString &sGioLDesc, int iSetOroId);

    // True when the shift is not yet placed on that weekday of the current week of the
    // current timetable (PZET_ORARI).
    bool IsDayShiftFree(int iGioId, int iTurId);

    // Statement hooks.
    void xqcOrariQzBeforeExec(QzExecInfo &info);
    void xqcSettimaneQzBeforeExec(QzExecInfo &info);
    void xqcSetGioQzBeforeExec(QzExecInfo &info);
    void xqcTurSetGioQzBeforeExec(QzExecInfo &info);
    void xqcTurSetGioQzAfterExec(const QzExecInfo &info);
    void xqcPrfQuaQzBeforeExec(QzExecInfo &info);
    void xqcPrfQuaCalcFields(QzQueryCollection &ds, int row);
    void xqcTurniQzBeforeExec(QzExecInfo &info);
    void xqcTurniQzAfterExec(const QzExecInfo &info);
    void xqcFlesQzBeforeDelete(QzQueryCollection &ds);
    void xqcFasceFlessQzBeforeExec(QzExecInfo &info);

    // Position of a new week: one more than the highest in use by the timetable.
    int NextWeekSeq(const QVariant &iOroId) const;

private:
    void rebuildRealTime();
    QString m_conn;
};

extern TdmZETOrari *dmZETOrari;
