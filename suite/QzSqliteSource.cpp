/*
 * Lets a SQLite connection run statements that use dateformat() and the "dba." prefix. Prepare()
 * registers the SQL function and attaches the file; from then on SQLite calls dateformatFunction,
 * which converts the arguments to text and leaves the work to DateFormat(). That parses the stamp,
 * then replaces the format codes one by one.
 */
#include "suite/QzSqliteSource.h"
#include "suite/QzError.h"
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {
// Each format must match the whole text, so they are tried in turn: "2024-03-05 14:30" fails the
// first five and fits the last. A date alone gives midnight.
QDateTime parseStamp(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *f : {"yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-ddThh:mm:ss",
                          "yyyy-MM-ddThh:mm:ss.zzz", "yyyy-MM-dd hh:mm"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return QDateTime();
}

QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

void dateformatFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto text = [](sqlite3_value *v) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    };
    const QVariant out = QzSqliteSource::DateFormat(text(argv[0]), text(argv[1]));
    if (out.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray utf8 = out.toString().toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, needed because utf8 is destroyed on return.
    sqlite3_result_text(ctx, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}
}

namespace QzSqliteSource {

// For example "2024-03-05 14:30:00" with "dd/mm/yyyy hh:nn" gives "05/03/2024 14:30": "mm" is
// always the month, minutes are "nn".
QVariant DateFormat(const QVariant &value, const QString &format)
{
    if (value.isNull())
        return QVariant();
    QDateTime d;
    if (value.metaType().id() == QMetaType::QDate)
        d = value.toDate().startOfDay();
    else if (value.metaType().id() == QMetaType::QDateTime)
        d = value.toDateTime();
    else
        d = parseStamp(value.toString());
    if (!d.isValid())
        return QVariant();
    QString out;
    // Codes are matched in lower case, while other characters are copied from the original format
    // and keep their case.
    const QString f = format.toLower();
    int i = 0;
    while (i < f.size()) {
        const QStringView rest = QStringView(f).mid(i);
        // Tested before "yy", which would otherwise match twice and write 2024 as "2424".
        if (rest.startsWith(QLatin1String("yyyy"))) {
            out += QStringLiteral("%1").arg(d.date().year(), 4, 10, QLatin1Char('0'));
            i += 4;
        } else if (rest.startsWith(QLatin1String("yy"))) {
            out += two(d.date().year() % 100);
            i += 2;
        } else if (rest.startsWith(QLatin1String("mm"))) {
            out += two(d.date().month());
            i += 2;
        } else if (rest.startsWith(QLatin1String("dd"))) {
            out += two(d.date().day());
            i += 2;
        } else if (rest.startsWith(QLatin1String("hh"))) {
            out += two(d.time().hour());
            i += 2;
        } else if (rest.startsWith(QLatin1String("nn"))) {
            out += two(d.time().minute());
            i += 2;
        } else if (rest.startsWith(QLatin1String("ss"))) {
            out += two(d.time().second());
            i += 2;
        } else {
            out += format.at(i);
            ++i;
        }
    }
    return out;
}

void Prepare(const QSqlDatabase &db, const QString &fileName)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The type name is checked before the cast below, which is valid only for a handle holding a
    // sqlite3 pointer.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw QzError(QStringLiteral("La connessione non è un archivio SQLite"));
    sqlite3 *h = *static_cast<sqlite3 *const *>(handle.data());
    // The function belongs to this one connection, so each newly opened connection needs its own
    // Prepare().
    if (!h || sqlite3_create_function(h, "dateformat", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      &dateformatFunction, nullptr, nullptr) != SQLITE_OK)
        throw QzError(QStringLiteral("Funzione dateformat non registrata nell'archivio SQLite"));
    QSqlQuery attach(db);
    attach.prepare(QStringLiteral("ATTACH DATABASE ? AS dba"));
    // Bound as a value, so a quote in the path needs no escaping.
    attach.addBindValue(fileName);
    if (!attach.exec())
        throw QzError(attach.lastError().text().trimmed());
}

}
