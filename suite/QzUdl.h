#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <QPair>

// The properties of an OLE DB connection description: "key=value;" pairs whose keys compare
// without regard to letter case. Values may be quoted with " or ' (a doubled quote stands for
// itself), so they can hold ';' and '='.
class QzUdlProperties
{
public:
    // Parses an init string; a pair without '=' is ignored.
    static QzUdlProperties Parse(const QString &initString);
    // Reads a ".udl" file: UTF-16 with its byte-order mark (UTF-8 and plain text accepted), the
    // "[oledb]" header, comment lines starting with ';', then the init string.
    // Throws QzError naming the file (never its content) when it is missing or not a description.
    static QzUdlProperties ReadFile(const QString &fileName);

    QString value(const QString &key) const;
    bool contains(const QString &key) const;
    QStringList keys() const;

private:
    QVector<QPair<QString, QString>> m_items;
};
