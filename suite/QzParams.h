#pragma once
#include <QString>
#include <QVariant>
#include <QVector>
#include <QPair>
#include <QMetaType>

// Ordered list of named values; names compare without regard to letter case,
// as statement parameters and dataset fields do.
class QzParams
{
public:
    int indexOf(const QString &name) const;
    bool contains(const QString &name) const { return indexOf(name) >= 0; }
    QVariant value(const QString &name, const QVariant &def = QVariant()) const;
    // Replaces the value when the name is present, else appends the pair.
    void set(const QString &name, const QVariant &value);
    void remove(const QString &name);
    void clear() { m_items.clear(); }
    int count() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const QString &nameAt(int i) const { return m_items.at(i).first; }
    const QVariant &valueAt(int i) const { return m_items.at(i).second; }
    QStringList names() const;

private:
    QVector<QPair<QString, QVariant>> m_items;
};

// A typed null, so the statement sends a null of the given type.
QVariant QzTypedNull(QMetaType::Type type);
