#pragma once
#include <QDate>
#include <QString>

class QzQueryCollection;

// The staff lists of the reports and their day variants.

// Staff of the school year with their badge, timetable, profile, state, qualification and pay
// category (parameters iAnsId, iDwgId); with onTheDay the badge assignment must be valid on
// :DATA_FINE instead of overlapping the year, and IANAPRFOREANNOPRECC is left out.
QString ZetStaffListStatement(bool onTheDay);
// Staff records of the institution with their badge and personal details (idwgId); withQualDesc
// adds SQUAPLDESC; onTheDay keeps only live badge assignments valid on :DATA_FINE.
QString ZetFilteredStaffStatement(bool withQualDesc, bool onTheDay);

// Closes the list and gives it the staff-on-the-day statement with IANSID, IDWGID (the
// working school year and institution) and DATA_FINE; the caller reopens it.
void ZetUseStaffOnTheDay(QzQueryCollection &list, const QDate &day);
// The same with the badge-on-the-day statement of the absence reports (IDWGID, DATA_FINE).
void ZetUseBadgeOnTheDay(QzQueryCollection &list, const QDate &day);
