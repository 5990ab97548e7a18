#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include "suite/QzParams.h"
#include "suite/QzQueryCollection.h"  // SetFieldValue

class TQzParamManager;

// Minutes as "h.mm" text, and back.
QString MinutesToText(int minutes);
int TextToMinutes(const QString &text);
// A typed value "h.mm" (two minute digits, a leading "-" for a negative value) as minutes;
// false for any other text, which the caller refuses with HoursTextRefusedMessage().
bool HoursTextToMinutes(const QString &text, int &minutes);
QString HoursTextRefusedMessage();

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

// ---- Clock-in error texts, XML archive and shared queries --------------------------------
// Each routine runs one short statement on the global connection (unless told otherwise).

// Text of a negative clock-in error code; empty for an unknown code.
QString ClockInErrorText(int code);

// The archive list used when the caller gives none.
inline QString ZetXmlListCode() { return QStringLiteral("ZET"); }

// Fills lines with the document stored under that code in the list (empty list = "ZET").
// Throws QzError "XML codice %s Non trovato nel DB" when there is no such document.
void LoadXmlFromArchive(QStringList &lines, const QString &code, const QString &listCode = QString());
QString LoadXmlTextFromArchive(const QString &code, const QString &listCode = QString());
// Stores the lines in the existing document row of that code and list (empty list = "ZET").
// Never creates a row: throws QzError "XML codice %s Non salvato nel DB" when none was updated.
void SaveXmlToArchive(const QStringList &lines, const QString &code, const QString &listCode = QString());
void SaveXmlTextToArchive(const QString &text, const QString &code, const QString &listCode = QString());

// 1 when the staff member has no live clock-in on the day (reconciled ones or acquired ones), else 0.
int NoClockInOnDay(int ianaId, bool reconciled, const QDate &day);

// Description and validity of a timetable; empty text and null dates when absent.
void TimetableInfo(int iOroId, QString &description, QDate &start, QDate &end);

// Gives the staff member's timetable assignments without a start the dates of their timetable.
bool FillAssignmentDates(int ianaId);

// True when the staff member has no timetable assignment that ends after the date or is open.
bool CountOpenAssignments(int ianaId, const QDate &day);
// The same, not counting the assignment ianaOroId.
bool CountOtherOpenAssignments(int ianaId, int ianaOroId, const QDate &day);
// Number of archived timetable assignments of the staff member.
int CountArchivedAssignments(int ianaId);

// 0 when clock-in minute c falls within the live bands of the flexibility around the
// reference minute t, else 2 (a light anomaly).
int FlexBandStatus(int iFlesId, int t, int c);

// Code of a flexibility; empty for an id of 0 or below or an unknown one.
QString FlexCode(int iFlesId);

// A column of a school year ("DANSINIZIO" or "DANSFINE"); null when the year is unknown.
// Any other column name throws QzError.
QVariant SchoolYearField(int iAnsId, const QString &column);

// what 0 deletes the flexibility of the dataset's current row, what 1 the shifts that use
// it; false when the server refused (or what is another value).
bool DeleteFlexBand(const QzQueryCollection &dataset, const QSqlDatabase &db, int what);

// The folder above the program's own folder, absolute, ending with a separator.
QString InstallRootDir();
