#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include "suite/QzParams.h"
#include "suite/QzQueryCollection.h"  // SetFieldValue

class TQzParamManager;

// Minutes as "h.mm" text, and back.
QString MinutesToText(int minutes);
int TextToMinutes(const QString &text);

QDate FirstOfMonth(const QDate &d);
struct QzMonthBounds { QDate first; QDate last; int days = 0; };
QzMonthBounds MonthBounds(const QDate &d);
void MonthBounds(const QDate &d, QDate &first, QDate &last, int &days);

// Upper-case Italian weekday name ("LUNEDI" ... "DOMENICA").
QString DayName(const QDate &d);
// True for the codes of 0-9, A-Z and a-z.
bool IsAlphaNum(int code);
// 2023 -> "2023/2024".
QString YearPairText(int year);

// First day of the working year, whose first month is the global value ZETP_Mese.
QDate WorkingYearStart(const QDate &other, const QDate &d);
// The same with the first month given; a month outside 1..12 counts as September.
QDate WorkingYearStart(const QDate &other, const QDate &d, int firstMonth);

// Today's date according to the database server; a null date when TSED_SEDI has no row.
QDate ServerDate(const QSqlDatabase &db);
QDate ServerDate();

// At start-up: warns and opens the parameter dialog when the working institution or the
// school year is not set. With no manager it only evaluates the values.
void CheckInstitutionAndYear(TQzParamManager *manager);
// Whether a global value holds a non-zero integer.
bool GlobalIdIsSet(const QVariant &value);

// Marks a statement parameter as a typed null.
void NullParam(QVariant &param, QMetaType::Type type);
void NullParam(QzParams &params, const QString &name, QMetaType::Type type);
