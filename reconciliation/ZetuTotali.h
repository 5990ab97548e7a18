#pragma once
#include <QDate>
#include <QSqlDatabase>
#include "suite/QzConnection.h"

// Month and school-year totals of the reconciliation, and the small readers the save and
// the day computation use. Each routine runs short statements on the given connection (the
// global one by default) and opens no transaction, so it joins the caller's when there is
// one. Database errors propagate as QzError; nothing here shows a message.

// Total items of TVQT_VOCIQUATOT.
enum TZetTotalItem {
    vqtOreOrario = 1, vqtOreLavorate = 2, vqtOreUtili = 3, vqtPlus = 4, vqtSaldo = 5, vqtOrePresenza = 6
};

// PZET_QUAMESE: the person's month total of the item, for the month of date.
void RunMonthlyTotal(int ianaid, int ivqtid, int total, const QDate &date,
                     const QSqlDatabase &db = qqoQzGlobConn());
// PZET_TSADURATA: the person's month total of the type, for the month of date.
void RunTsaDuration(int ianaid, int itsaid, int total, const QDate &date,
                    const QSqlDatabase &db = qqoQzGlobConn());
// Deletes the person's per-type month rows of the date's year-month.
void DeleteMonthTypeTotals(int ianaid, const QDate &date, const QSqlDatabase &db = qqoQzGlobConn());
// Rebuilds the school-year row of the type: months of the year plus the kept manual
// correction; no row when both are 0.
void UpdateAnnualTypeTotals(int ianaid, int iansid, int itsaid, const QSqlDatabase &db = qqoQzGlobConn());
// The same for every type, in type order, so one that left a month is recomputed too.
void UpdateAnnualTypeTotalsOfAllTypes(int ianaid, int iansid, const QSqlDatabase &db = qqoQzGlobConn());
// Updates or creates the school-year row of the item: months of that school year plus the
// manual correction and the residual carried from the previous year.
void UpdateAnnualTotals(int ianaid, int iansid, int ivqtid, const QSqlDatabase &db = qqoQzGlobConn());

// IANNOMESID of the date; 0 when the lookup has none.
int GetYearMonthId(const QDate &date, const QSqlDatabase &db = qqoQzGlobConn());
// Bounds of the current school year (global value QZUP_AnsId); null when missing.
QDate SchoolYearStart(const QSqlDatabase &db = qqoQzGlobConn());
QDate SchoolYearEnd(const QSqlDatabase &db = qqoQzGlobConn());
// The current school year; 0 when unset.
int CurrentSchoolYearId();
// Year-month ids of the first and last month of a school year; false (ids 0) when the
// year or one of its bounds is unknown.
bool SchoolYearMonthRange(int iansid, int &fromId, int &toId, const QSqlDatabase &db = qqoQzGlobConn());
// Sum of the person's month totals of the item (ivqtid > 0) or type (itsaid > 0) with
// year-month ids from fromId to toId, leaving out exceptId when it is above 0.
int SumMonthTotals(int ianaid, int ivqtid, int itsaid, int fromId, int toId, int exceptId = 0,
                   const QSqlDatabase &db = qqoQzGlobConn());

// ITGSID of the type's management kind (1: hours and minutes, others counted); 0 when none.
int TsaManagementKind(int itsaid, const QSqlDatabase &db = qqoQzGlobConn());
// Planned minutes of the person's live shifts of the date.
int ShiftMinutesOfDay(int ianaid, const QDate &date, const QSqlDatabase &db = qqoQzGlobConn());
// ReadQuaParam, the useful-minutes rule of TQAP_QUAPARAM, is the day computation's (ZetuCalcGiornoDb).
