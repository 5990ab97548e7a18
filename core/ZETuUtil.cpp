#include "core/ZETuUtil.h"
#include "suite/QzConnection.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzParamManager.h"
#include "suite/QzSql.h"

QString MinutesToText(int minutes)
{
    if (minutes == 0)
        return QStringLiteral("00.00");
    const bool negative = minutes < 0;
    const qint64 m = negative ? -qint64(minutes) : qint64(minutes);
    QString text = QStringLiteral("%1.%2").arg(QString::number(m / 60), 2).arg(QString::number(m % 60), 2);
    text.replace(QLatin1Char(' '), QLatin1Char('0'));
    return negative ? QLatin1Char('-') + text : text;
}

static int leadingNumber(const QString &part)
{
    bool ok = false;
    const int v = part.trimmed().toInt(&ok);
    return ok ? v : 0;
}

int TextToMinutes(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0;
    const int p = text.indexOf(QLatin1Char('.'));
    if (p < 0)
        return 0;
    const bool negative = text.contains(QLatin1Char('-'));
    const QString hours = negative ? text.mid(1, p - 1) : text.left(p);
    const QString mins = text.mid(p + 1);
    const int result = leadingNumber(hours) * 60 + leadingNumber(mins);
    return negative ? -result : result;
}

QDate FirstOfMonth(const QDate &d)
{
    return QDate(d.year(), d.month(), 1);
}

QzMonthBounds MonthBounds(const QDate &d)
{
    QzMonthBounds b;
    b.first = FirstOfMonth(d);
    b.days = d.daysInMonth();
    b.last = QDate(d.year(), d.month(), b.days);
    return b;
}

void MonthBounds(const QDate &d, QDate &first, QDate &last, int &days)
{
    const QzMonthBounds b = MonthBounds(d);
    first = b.first;
    last = b.last;
    days = b.days;
}

QString DayName(const QDate &d)
{
    static const char *names[] = {"LUNEDI", "MARTEDI", "MERCOLEDI", "GIOVEDI", "VENERDI", "SABATO", "DOMENICA"};
    const int w = d.dayOfWeek();
    return (w >= 1 && w <= 7) ? QString::fromLatin1(names[w - 1]) : QString();
}

bool IsAlphaNum(int v)
{
    return (v >= 48 && v <= 57) || (v >= 65 && v <= 90) || (v >= 97 && v <= 122);
}

QString YearPairText(int year)
{
    return QString::number(year) + QLatin1Char('/') + QString::number(year + 1);
}

QDate WorkingYearStart(const QDate &other, const QDate &d, int firstMonth)
{
    const int m = (firstMonth >= 1 && firstMonth <= 12) ? firstMonth : 9;
    return d.month() >= m ? QDate(d.year(), m, 1) : QDate(other.year(), m, 1);
}

QDate WorkingYearStart(const QDate &other, const QDate &d)
{
    return WorkingYearStart(other, d, GetQzuParamValue(QStringLiteral("ZETP_Mese")).toString().trimmed().toInt());
}

QDate ServerDate(const QSqlDatabase &db)
{
    QzQuery q(db, QStringLiteral("select CURRENT_DATE AS DATA_SERVER from TSED_SEDI"));
    q.open();
    return q.next() ? q.value(0).toDate() : QDate();
}

QDate ServerDate()
{
    return ServerDate(qqoQzGlobConn());
}

bool GlobalIdIsSet(const QVariant &value)
{
    if (value.isNull())
        return false;
    bool ok = false;
    const int v = value.toString().trimmed().toInt(&ok);
    return ok && v != 0;
}

void CheckInstitutionAndYear(TQzParamManager *manager)
{
    // Both values are read once: the dialog's outcome is not tested again.
    const bool institution = GlobalIdIsSet(GetQzuParamValue(QStringLiteral("QZUP_DwgId")));
    const bool year = GlobalIdIsSet(GetQzuParamValue(QStringLiteral("QZUP_AnsId")));
    if (!institution && manager) {
        QzMessageDlg(QStringLiteral("E' necessario impostare l'istituto di lavoro."), mtWarning, mbOK);
        manager->Execute();
    }
    if (!year && manager) {
        QzMessageDlg(QStringLiteral("E' necessario impostare l'anno scolastico."), mtWarning, mbOK);
        manager->Execute();
    }
}

void NullParam(QVariant &param, QMetaType::Type type)
{
    param = QzTypedNull(type);
}

void NullParam(QzParams &params, const QString &name, QMetaType::Type type)
{
    params.set(name, QzTypedNull(type));
}
