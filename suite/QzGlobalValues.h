#pragma once
#include <QObject>
#include <QSqlDatabase>
#include <QVariant>
#include <QStringList>

// The suite's global values and parameters (institution, school year, module parameters),
// kept in the database and read by name without regard to letter case.
class TQzGlobalValues : public QObject
{
    Q_OBJECT
public:
    explicit TQzGlobalValues(QObject *parent = nullptr) : QObject(parent) {}

    // Connection to use; by default the global connection.
    void SetDBConnection(const QString &connectionName) { m_conn = connectionName; }
    QSqlDatabase Connection() const;

    // The value as stored (text), or a null variant when unset or unknown.
    QVariant GetValues(const QString &name) const;
    // Stores the value (null clears it); a name not yet known is added under the application code.
    void SetValue(const QString &name, const QVariant &value, const QString &appl = QStringLiteral("QZ"));

signals:
    void valueChanged(const QString &name);

private:
    QString m_conn;
};

// The program's global-values manager.
TQzGlobalValues *xgvmGlobalVar();
QVariant GetQzuParamValue(const QString &name);
