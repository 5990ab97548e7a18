/*
 * Keeps name and value pairs in insertion order, found by a linear search that ignores letter
 * case.
 */
#include "suite/QzParams.h"
#include <QStringList>

int QzParams::indexOf(const QString &name) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant QzParams::value(const QString &name, const QVariant &def) const
{
    const int i = indexOf(name);
    // A stored null is returned as it is; def stands in only for an absent name.
    return i >= 0 ? m_items.at(i).second : def;
}

void QzParams::set(const QString &name, const QVariant &value)
{
    const int i = indexOf(name);
    // Replacing keeps the place and first spelling: "Code" then "CODE" leaves one pair, named
    // "Code".
    if (i >= 0)
        m_items[i].second = value;
    else
        m_items.append({name, value});
}

void QzParams::remove(const QString &name)
{
    const int i = indexOf(name);
    if (i >= 0)
        m_items.removeAt(i);
}

QStringList QzParams::names() const
{
    QStringList r;
    for (const auto &p : m_items)
        r << p.first;
    return r;
}

QVariant QzTypedNull(QMetaType::Type type)
{
    return QVariant(QMetaType(type));
}
