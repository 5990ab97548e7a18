/*
 * Keeps a list of window factories by name; every lookup goes through find, which ignores letter
 * case.
 */
#include "suite/QzClassRegistry.h"

QzClassRegistry &QzClassRegistry::instance()
{
    // Created on first use, so static QzRegisterClass objects can register whatever order the
    // source files are initialised in.
    static QzClassRegistry r;
    return r;
}

int QzClassRegistry::find(const QString &name) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void QzClassRegistry::RegisterClass(const QString &name, Factory factory)
{
    const int i = find(name);
    // Registering a name again replaces its factory but keeps the first spelling and the place in
    // the list.
    if (i >= 0)
        m_entries[i].factory = std::move(factory);
    else
        m_entries.append({name, std::move(factory)});
}

void QzClassRegistry::UnRegisterClass(const QString &name)
{
    const int i = find(name);
    if (i >= 0)
        m_entries.removeAt(i);
}

bool QzClassRegistry::IsRegistered(const QString &name) const
{
    return find(name) >= 0;
}

QString QzClassRegistry::RegisteredName(const QString &name) const
{
    const int i = find(name);
    return i >= 0 ? m_entries.at(i).name : QString();
}

QWidget *QzClassRegistry::Create(const QString &name, QWidget *parent) const
{
    const int i = find(name);
    // A class registered with an empty factory also gives null.
    return i >= 0 && m_entries.at(i).factory ? m_entries.at(i).factory(parent) : nullptr;
}

QStringList QzClassRegistry::Names() const
{
    QStringList r;
    for (const auto &e : m_entries)
        r << e.name;
    return r;
}
