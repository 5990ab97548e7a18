#pragma once
#include <QDate>
#include <QDomDocument>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <memory>
#include "suite/QzParams.h"
#include "suite/QzQueryCollection.h"

// A plain statement of the data module: SQL text and named parameters, run on the
// module's connection with a short-lived query.
struct TZetSqlStatement
{
    QString SQL;
    QzParams Params;
};

// Clocks data module: terminals, clock models and the storage of clock-ins.
class TdmZETOrg : public QObject
{
    Q_OBJECT
public:
    explicit TdmZETOrg(QObject *parent = nullptr);
    // Binds the datasets to the shared connection and sets their statements; runs no query.
    virtual void DataModuleCreate();
    // Binds every dataset and statement to a named connection (empty = the shared one).
    void BindConnection(const QString &connectionName);
    QSqlDatabase Connection() const;

    QzQueryCollection *xqcTerminali = nullptr;
    QDomDocument XMLTrc;
    TZetSqlStatement quOrderTrm;
    TZetSqlStatement quBOrgTrc;
    QString SQLSpBadgeProcName;
    QzQueryCollection *xqcTmbDate = nullptr;
    QzQueryCollection *xqcTMbOrig = nullptr;
    QzQueryCollection *xqcTmbBadge = nullptr;
    QzQueryCollection *xqcTmbRange = nullptr;
    QzQueryCollection *xqcTmbQua = nullptr;

    // Rewrites a terminal's order number.
    void OrderTerminal(int itrmid, int itrmcod);
    // Stores a layout file's bytes as a live terminal's layout, unchecked.
    void StoreTerminalLayout(int itrmid, const QByteArray &layout);
    // The names lines for the terminals: one per badge assignment covering the day, the
    // badge code to 10 figures, the surname and name to 16 characters, then " S".
    QStringList TrexomNameLines(const QDate &day);
    // Default layout of a live clock model; null when none.
    QVariant ModelLayout(int iorgid);
    // Runs PZET_CHECKBADGE; the output IANABDGID (0 when the server gives none).
    // Errors throw QzError.
    int ExecCheckBadge(const QString &badgeCode, const QDate &day);

    // Leading zeros removed; a code of zeros only stays whole.
    static QString StripBadgeZeros(const QString &code);

    // Stores one clock-in: 1 when written, 0 when an identical one is already stored.
    // The test for an identical row and the insert are one statement, and the table's
    // unique key settles two workstations storing the same clock-in at once.
    int StoreClockIn(int terminalId, const QString &badgeCode, int iAnaBdgId, const QDate &day, int minute,
                     const QString &verso, const QString &cause, const QString &terminalCode);
    // ITMBID of an identical stored clock-in, 0 when none.
    int FindClockIn(int terminalId, const QString &badgeCode, int iAnaBdgId, const QDate &day, int minute,
                    const QString &verso, const QString &cause, const QString &terminalCode);
    // Inserts the row unless an identical one exists; rows written (0 or 1).
    int InsertClockIn(int terminalId, const QString &badgeCode, int iAnaBdgId, const QDate &day, int minute,
                      const QString &verso, const QString &cause, const QString &terminalCode);
    // The statement InsertClockIn runs: the new row unless an identical one exists.
    static QString ClockInInsertSql(bool withTerminal);
    // Drops the prepared statements kept for the acquisition (call after reconnecting).
    void ResetStatements();

    // Hooks.
    void xqcTerminaliQzBeforeExec(QzExecInfo &info);
    void xqcTmbDateCalcFields(QzQueryCollection &ds, int row);

private:
    void setStatements();
    QSqlQuery &prepared(std::unique_ptr<QSqlQuery> &slot, QString &key, const QString &sql);
    QString m_conn;
    std::unique_ptr<QSqlQuery> m_insTrm, m_insNoTrm, m_checkBadge;
    QString m_insTrmKey, m_insNoTrmKey, m_checkBadgeKey;
};

extern TdmZETOrg *dmZETOrg;
