#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Window classes registered by name when the program starts, found without regard to letter case.
class QzClassRegistry
{
public:
    using Factory = std::function<QWidget *(QWidget *parent)>;

    static QzClassRegistry &instance();

    void RegisterClass(const QString &name, Factory factory);
    void UnRegisterClass(const QString &name);
    bool IsRegistered(const QString &name) const;
    // The name as registered, or empty.
    QString RegisteredName(const QString &name) const;
    // A new window of that class, or null when no class has the name.
    QWidget *Create(const QString &name, QWidget *parent) const;
    QStringList Names() const;

private:
    struct Entry { QString name; Factory factory; };
    QList<Entry> m_entries;
    int find(const QString &name) const;
};

// Registers a class at start-up: static QzRegisterClass reg("TfmX", [](QWidget *p){ return new TfmX(p); });
struct QzRegisterClass
{
    QzRegisterClass(const QString &name, QzClassRegistry::Factory f)
    {
        QzClassRegistry::instance().RegisterClass(name, std::move(f));
    }
};
