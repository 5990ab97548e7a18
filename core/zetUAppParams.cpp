/*
 * Loads the parameter rows of one program code into memory, lets callers look them up and change
 * them there, and writes changed ones back by row id. A row carries its value in one of four typed
 * columns: loading folds them into a single QVariant, and saving spreads that variant out again by
 * its type. Changes reach the database only through SaveModified or a direct SaveParam, both on
 * the connection chosen in the constructor.
 */
#include "core/zetUAppParams.h"
#include "suite/QzConnection.h"
#include "suite/QzError.h"
#include "suite/QzParams.h"
#include "suite/QzSql.h"
#include <QDate>
#include <QDateTime>
#include <limits>

TAppParams::TAppParams(const QString &progCode, const QSqlDatabase &db)
    : m_db(db.isValid() ? db : qqoQzGlobConn())
{
    QzQuery q(m_db, QStringLiteral(
        "SELECT iprmid , sprmcod , sprmval , iprmval , fprmval , dprmval FROM tprm_param prm "
        "WHERE LOWER(prm.sprmprog) = :SPRMPROG"));
    // Both sides of the comparison are lowered, so "ZET" and "zet" load the same rows.
    q.bind(QStringLiteral("SPRMPROG"), progCode.toLower());
    q.open();
    while (q.next()) {
        QVariant value;
        // The first column that is not null wins, in the order text, integer, double, date. A row
        // with all four null keeps an invalid QVariant.
        if (!q.value(2).isNull())
            value = q.value(2).toString();
        else if (!q.value(3).isNull())
            value = q.value(3).toInt();
        else if (!q.value(4).isNull())
            value = q.value(4).toDouble();
        else if (!q.value(5).isNull())
            value = q.value(5).toDate();
        Add(q.value(0).toInt(), q.value(1).toString(), value);
    }
}

TAppParam *TAppParams::Find(const QString &name) const
{
    // Codes match without regard to case. With duplicate codes the row read first is returned, and
    // the query sets no order.
    for (const auto &p : m_items)
        if (p->Code.compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

TAppParam *TAppParams::Add(int id, const QString &code, const QVariant &value)
{
    // Adds to memory only. The list owns the object through a unique_ptr, so the returned pointer
    // stays valid when the vector grows.
    m_items.push_back(std::make_unique<TAppParam>(id, code, value));
    return m_items.back().get();
}

namespace {
QVariant int32OrThrow(qint64 v, const QString &code)
{
    // The bounds themselves pass: 2147483647 is stored, 2147483648 throws before the UPDATE runs.
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        throw QzError(QStringLiteral("Valore fuori intervallo per il parametro %1").arg(code));
    return int(v);
}
}

void TAppParams::SaveParam(const TAppParam &p)
{
    QzQuery q(m_db, QStringLiteral(
        "UPDATE tprm_param SET sprmval = :sprmval , iprmval = :iprmval , fprmval = :fprmval , "
        "dprmval = :dprmval WHERE iprmid = :IPRMID"));
    // All four columns start as typed nulls and at most one is bound again below. Without this a
    // value that changed type would leave its old column filled, and loading might prefer that
    // one.
    q.bind(QStringLiteral("sprmval"), QzTypedNull(QMetaType::QString));
    q.bind(QStringLiteral("iprmval"), QzTypedNull(QMetaType::Int));
    q.bind(QStringLiteral("fprmval"), QzTypedNull(QMetaType::Double));
    q.bind(QStringLiteral("dprmval"), QzTypedNull(QMetaType::QDate));
    const QVariant &v = p.Value;
    if (!v.isNull()) {
        // Every value type lands in a column: flags as integers, singles as doubles.
        switch (v.metaType().id()) {
        case QMetaType::QDate:
            q.bind(QStringLiteral("dprmval"), v.toDate());
            break;
        case QMetaType::QDateTime:
            // The column keeps a date, so the time of day is dropped.
            q.bind(QStringLiteral("dprmval"), v.toDateTime().date());
            break;
        case QMetaType::Bool:
            q.bind(QStringLiteral("iprmval"), v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int: case QMetaType::Short: case QMetaType::UShort:
        case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        case QMetaType::Long: case QMetaType::LongLong:
            q.bind(QStringLiteral("iprmval"), int32OrThrow(v.toLongLong(), p.Code));
            break;
        case QMetaType::UInt: case QMetaType::ULong: case QMetaType::ULongLong: {
            const quint64 u = v.toULongLong();
            // Checked as unsigned, because a large quint64 turned into a signed number first could
            // come out negative and pass a range test.
            if (u > quint64(std::numeric_limits<qint32>::max()))
                throw QzError(QStringLiteral("Valore fuori intervallo per il parametro %1").arg(p.Code));
            q.bind(QStringLiteral("iprmval"), int(u));
            break;
        }
        case QMetaType::Double: case QMetaType::Float:
            q.bind(QStringLiteral("fprmval"), v.toDouble());
            break;
        case QMetaType::QString: case QMetaType::QChar: case QMetaType::QByteArray:
            q.bind(QStringLiteral("sprmval"), v.toString());
            break;
        default:
            if (!v.canConvert<QString>())
                throw QzError(QStringLiteral("Tipo di valore non gestito per il parametro %1").arg(p.Code));
            q.bind(QStringLiteral("sprmval"), v.toString());
        }
    }
    q.bind(QStringLiteral("IPRMID"), p.Id);
    q.exec();
}

void TAppParams::SaveModified()
{
    // Parameters with an id of 0 or below have no row to update and are passed over.
    for (const auto &p : m_items)
        if (p->Id > 0 && p->Modified)
            SaveParam(*p);
}
