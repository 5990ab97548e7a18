/*
 * Reads and writes named parameters in TYPRV_PARAMVALORI through one shared manager object. Both
 * directions compare names in upper case, so "Anno" and "ANNO" reach the same row, and values
 * travel as text.
 */
#include "suite/QzGlobalValues.h"
#include "suite/QzConnection.h"
#include "suite/QzSql.h"

TQzGlobalValues *xgvmGlobalVar()
{
    static TQzGlobalValues instance;
    return &instance;
}

QVariant GetQzuParamValue(const QString &name)
{
    return xgvmGlobalVar()->GetValues(name);
}

QSqlDatabase TQzGlobalValues::Connection() const
{
    // The false argument keeps the lookup from opening a closed connection; GetValues then finds
    // it closed and returns a null variant.
    return m_conn.isEmpty() ? qqoQzGlobConn() : QSqlDatabase::database(m_conn, false);
}

QVariant TQzGlobalValues::GetValues(const QString &name) const
{
    QSqlDatabase db = Connection();
    if (!db.isOpen())
        return QVariant();
    QzQuery q(db, QStringLiteral("SELECT SYPRVVALUE FROM TYPRV_PARAMVALORI WHERE UPPER(SYPRVNAME) = UPPER(:N)"));
    q.bind(QStringLiteral("N"), name);
    q.open();
    if (!q.next())
        return QVariant();
    const QVariant v = q.value(0);
    // A NULL column becomes a plain null variant, so callers see an unset value and an unknown
    // name alike.
    return v.isNull() ? QVariant() : QVariant(v.toString());
}

void TQzGlobalValues::SetValue(const QString &name, const QVariant &value, const QString &appl)
{
    QSqlDatabase db = Connection();
    const QVariant text = value.isNull() ? QzTypedNull(QMetaType::QString) : QVariant(value.toString());
    QzQuery upd(db, QStringLiteral("UPDATE TYPRV_PARAMVALORI SET SYPRVVALUE = :V WHERE UPPER(SYPRVNAME) = UPPER(:N)"));
    upd.bind(QStringLiteral("V"), text).bind(QStringLiteral("N"), name);
    upd.exec();
    // No row updated means the name is not there yet. The new row also takes the name as its
    // caption.
    if (upd.numRowsAffected() == 0) {
        QzQuery ins(db, QStringLiteral("INSERT INTO TYPRV_PARAMVALORI (SYPRVNAME, SYPRVAPPL, SYPRVCAPTION, IYPRVKIND, IYPRVSEQ, SYPRVVALUE) "
                                       "VALUES (:N, :A, :N, 0, 999, :V)"));
        ins.bind(QStringLiteral("N"), name).bind(QStringLiteral("A"), appl).bind(QStringLiteral("V"), text);
        ins.exec();
    }
    emit valueChanged(name);
}
