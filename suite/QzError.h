#pragma once
#include <stdexcept>
#include <QString>

// An unexpected condition carried to the caller with its message (database errors included).
class QzError : public std::runtime_error
{
public:
    explicit QzError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
