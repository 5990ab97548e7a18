#pragma once
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QSqlDatabase>
#include <functional>
#include "suite/QzQueryCollection.h"
#include "suite/QzReportDataSet.h"

// Texts each with an integer tag (0 = untagged): the shift edges of a day with the
// flexibility of each edge.
struct TZetTaggedList
{
    QStringList Texts;
    QList<int> Tags;
    int Count() const { return Texts.size(); }
    void Add(const QString &text, int tag = 0) { Texts << text; Tags << tag; }
    void Clear() { Texts.clear(); Tags.clear(); }
};

// The clock-in tables the clock-in reports read; no other table name reaches their statements.
enum TZetClockInTable { ctAcquired = 0, ctReconciled = 1 };
QString ClockInTableName(TZetClockInTable table);
// 0 = acquired clock-ins ("Originali"), any other kind = reconciled ("Quadrate").
TZetClockInTable ClockInTableOfKind(int clockInKind);

// Report data module: the queries and report datasets the templates print, the report
// variables and user functions, and the state the select handlers leave for the reports.
class TdmZETRpt : public QObject
{
    Q_OBJECT
public:
    explicit TdmZETRpt(QObject *parent = nullptr);
    ~TdmZETRpt() override;
    // Binds the queries to the connection and builds their statements.
    virtual void DataModuleCreate();
    void BindConnection(const QString &connectionName = QString());

    // ---- hooks the report engine calls (installed by the main window) ----
    // Opens and closes each client dataset so that its fields are known.
    virtual void OpenReportDataSets(QObject *sender);
    // Closes every dataset of the module.
    virtual void CloseReportDataSets();
    // The report variables; an unknown name leaves the value as it was.
    virtual void ReportGetValue(const QString &name, QVariant &value);
    // The user functions; each argument is an expression text. An unknown name leaves the value.
    virtual void ReportUserFunction(const QString &name, const QString &p1, const QString &p2, const QString &p3,
                                    QVariant &value);
    // The id of the report being run; a customised copy gives its base report (0 without a row).
    int CurrentReportId() const;

    // The clock-in minute after the flexibility, and whether a band of it takes the clock-in.
    int GetRptTmbFles(int iFlesId, int ref, int clock) const;
    bool GetRptIfTmbFles(int iFlesId, int ref, int clock) const;

    // Reconciles one staff member for one day before a day report prints it: the month's
    // shifts of each timetable assignment, the day row, the day's clock-ins with their
    // directions and the justifications of their causes. Each step commits by itself.
    // Throws QzError for an empty day.
    void PrepareDayQuadrature(int iAnaId, const QDate &day);

    // ---- the clock-in table rule and the type condition ----
    // Registers a statement whose "%s" is the clock-in table and fills it with the acquired table.
    void SetClockInTemplate(QzQueryCollection *query, const QString &statement);
    // Sets the statement again from its template with the table.
    void ApplyClockInTable(QzQueryCollection *query, TZetClockInTable table);
    // Registers a statement whose "%s" is the condition on the service or absence type ("=0").
    void SetTypeConditionTemplate(QzQueryCollection *query, const QString &statement);
    // "= id" for one type, "> 0" for every type (id 0 or less), in every registered statement.
    void ApplyTypeCondition(int itsaId);

    // The first day of the school year enclosing the day; invalid when none does.
    QDateTime SchoolYearStartOf(const QDate &day) const;
    // Copies the staff print order of the dialog onto the report's dataset.
    void ApplySelectionToReport(TQzReportDataSet &dataSet, QWidget *form);
    // The site query's statement on the current clock-in table, limited to the site unless
    // it is "Tutte le sedi".
    void SetSiteCondition(const QString &siteDesc);
    QSqlDatabase Connection() const;
    // "2024/2025" for a school year; empty when there is none.
    QString SchoolYearText(int iAnsId) const;

    // ---- module state (kept from one report to the next) ----
    QDateTime FromDate;
    QDateTime ToDate;
    QDateTime MonthDate;
    QDateTime FinalMonthDate;   // the last month of a month interval, for its heading
    int ClockInKind = 0;
    QString SiteDesc;
    int iCount = 0;
    QStringList DayEntries;
    QStringList DayExits;
    TZetTaggedList DayShiftStarts;
    TZetTaggedList DayShiftEnds;

    // ---- queries: 44 plain ones and 7 client datasets ----
    QzQueryCollection *qquPersonale, *qquOrari, *qquSett, *qquViewOrari, *qquPrfQua, *qquTcm_Tsa, *qquTcm_Vqt,
        *qquTmeTcm_Vqt, *qquFerieTalmero, *qquTsaFerie, *qqu36Ora, *qquEleBdgcompleto, *qquAnaCognome, *qquOrdxBdg;
    QzQueryCollection *qquElencoOrari, *qquTurni, *qquFles, *qquFasceFles, *qquTipServ, *qquTipAss, *qquTipPre;
    QzQueryCollection *qquTerminali, *qquTracciato;
    QzQueryCollection *qquElencoAna, *qquTmbDate, *qquCartellino, *qquCartellinoQuadrato, *qquOreLavD, *qquOreLavDQ,
        *qquOreLavM, *qquQuadratura, *qquTme_Vqt, *qquTme_tsa, *qquTme_MonthToMonth_Vqt, *qquTme_MonthToMonth_Tsa,
        *qquMesi, *qquServ_NoF_NeF;
    QzQueryCollection *qquEleFiltrato, *qquFiltraAssenti, *qquPresenti, *qquPresentiDay, *qquPresentiDaySedeDesc,
        *qquPresentiDayTmbComp, *qquGiustificati, *qquRitardo, *qquRitardo_DateBetween, *qquRitardi_All_fless;
    QzQueryCollection *qquElencoTsa, *qquTsa, *qquTsaTotAgGiu, *qquTsaTot;

    // ---- report datasets with a select form ----
    TQzfrDBDataSet *frdPersonale, *frdOrdxBdg, *frdTracciato, *frdElencoAna, *frdElencoAnaTsa, *frdElencoAnaDate,
        *frdElencoDate, *frdElencoDateSededesc, *frdElencoAnaInt, *frdElencoAnaPerNofNef, *frdTurno, *xfrdAnaFiltro,
        *frdAssenti;

    // ---- plain report datasets ----
    TQzReportDataSet *frdOrari, *frdSett, *frdViewOrari, *frDPrfQua, *frdTcm_Tsa, *frdTcm_Vqt, *frdTmeTcm_Vqt,
        *frdFerieTalmero, *frdTsaFerie, *frd36Ora, *frdEleBdgCompleto, *frDBAnaCognome;
    TQzReportDataSet *frDElencoOrari, *frdTurni, *frDFles, *frDFasceFles, *frdTipSrv, *frdTipAss, *frdTipPre,
        *frDTerminali;
    TQzReportDataSet *frdTmbDate, *frDCartellino, *frdCartellinoQuadrato, *frDOreLavD, *frDoreLavM, *frdQuadra,
        *frdTme_Vqt, *frdTme_tsa, *frdTme_MonthToMonth_Vqt, *frdTme_MonthToMonth_Tsa, *frdMesi, *frdServ_NoF_NeF;
    TQzReportDataSet *frdPresenti, *frdPresentiDay, *frdPresentiDaySedeDesc, *frdqquPresentiDayTmbComp,
        *frdGiustificati, *frdRitardo, *frdRitardo_DateBetween, *frdRitardi_All_fless;
    TQzReportDataSet *frdTsa, *frdTsaTotAgGiu, *frdTsaTot;

    // Every query, in creation order, and the client datasets among them.
    const QList<QzQueryCollection *> &Queries() const { return m_queries; }
    const QList<QzQueryCollection *> &ClientDataSets() const { return m_clientDataSets; }
    bool IsClientDataSet(const QzQueryCollection *q) const { return m_clientDataSets.contains(const_cast<QzQueryCollection *>(q)); }
    // The detail queries' openers: each master's scroll handler (the reports fill them in).
    QHash<QzQueryCollection *, std::function<void(QzQueryCollection &)>> AfterScroll;

    // Reads the bands of a live flexibility: kind, position, duration, by position.
    struct Band { int kind = 0; int position = 0; int duration = 0; };
    QList<Band> FlexBands(int iFlesId) const;

private:
    void SetupReportQueries();
    void wireReportHandlers();
    // which kind of report set ToDate/FromDate/SiteDesc last: only that kind reads them
    bool m_dayReport = false;
    bool m_rangeReport = false;
    bool m_siteReport = false;
    int m_sheetYear = 0;
    // The clock-in after the flexibility's bands and whether a band took it.
    void applyFlexBands(int iFlesId, int ref, int clock, int &after, bool &taken) const;
    void wireMasters();
    QzQueryCollection *makeQuery(const char *name, bool clientDataSet);
    QVariant calc(const QString &text) const;
    QString m_conn;
    QList<QzQueryCollection *> m_queries;
    QList<QzQueryCollection *> m_clientDataSets;
    QHash<QzQueryCollection *, QString> m_clockInTemplates;
    QHash<QzQueryCollection *, QString> m_typeTemplates;
};

extern TdmZETRpt *dmZETRpt;
