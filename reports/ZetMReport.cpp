/*
 * Builds the report module's queries and datasets from three tables, then answers the report
 * engine's calls for variables and user functions. The constructor creates the queries first,
 * because the datasets are built on them, and gives each query a scroll dispatcher;
 * DataModuleCreate then binds the connection, sets the statements and clears the day state.
 * Clock-in and type statements are kept as templates with a %s mark, so changing table or type
 * refills the template instead of editing the last text. Report values come from the module's
 * public state, which has to be filled before a report asks for it. The flexibility functions read
 * their bands from the database and work out which minute a clock-in counts as.
 */
#include "reports/ZetMReport.h"
#include "core/ZETmAtt.h"
#include "core/ZETuUtil.h"
#include "suite/QzConnection.h"
#include "suite/QzError.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzReportExpr.h"
#include "suite/QzReportList.h"
#include "suite/QzSql.h"
#include <QLocale>
#include <QSqlQuery>

TdmZETRpt *dmZETRpt = nullptr;

// A table name cannot be bound as a statement parameter, so it has to go in as text. Returning one
// of two fixed literals keeps that text a closed set: any value other than ctAcquired gives the
// reconciled table.
QString ClockInTableName(TZetClockInTable table)
{
    return table == ctAcquired ? QStringLiteral("TTMB_TIMBRATURE") : QStringLiteral("TTMBIUQ");
}

// Only 0 selects the acquired table; 1, 7 or -1 all give the reconciled one, so a kind needs no
// range check before it gets here.
TZetClockInTable ClockInTableOfKind(int clockInKind)
{
    return clockInKind == 0 ? ctAcquired : ctReconciled;
}

namespace {
using QueryMember = QzQueryCollection *TdmZETRpt::*;
using PlainMember = TQzReportDataSet *TdmZETRpt::*;
using SelectMember = TQzfrDBDataSet *TdmZETRpt::*;

// The member pointer lets one loop fill the named fields of the module, so a new query needs a row
// here and a field in the class, and no constructor code.
struct QueryDef { QueryMember member; const char *name; bool clientDataSet; };
struct PlainDef { PlainMember member; const char *name; QueryMember query; };
// The form is held as a class name in text, so the module does not depend on the dialogs
// themselves.
struct SelectDef { SelectMember member; const char *name; QueryMember query; const char *form; };

// Row order becomes the order of Queries(). The fields have no initial value in the class, so a
// query field without a row here would hold an indeterminate pointer. The flag marks the client
// datasets, which are the seven queries that the select datasets below stand on.
const QueryDef kQueries[] = {
    {&TdmZETRpt::qquPersonale, "qquPersonale", true},
    {&TdmZETRpt::qquOrari, "qquOrari", false},
    {&TdmZETRpt::qquSett, "qquSett", false},
    {&TdmZETRpt::qquViewOrari, "qquViewOrari", false},
    {&TdmZETRpt::qquPrfQua, "qquPrfQua", false},
    {&TdmZETRpt::qquTcm_Tsa, "qquTcm_Tsa", false},
    {&TdmZETRpt::qquTcm_Vqt, "qquTcm_Vqt", false},
    {&TdmZETRpt::qquTmeTcm_Vqt, "qquTmeTcm_Vqt", false},
    {&TdmZETRpt::qquFerieTalmero, "qquFerieTalmero", false},
    {&TdmZETRpt::qquTsaFerie, "qquTsaFerie", false},
    {&TdmZETRpt::qqu36Ora, "qqu36Ora", false},
    {&TdmZETRpt::qquEleBdgcompleto, "qquEleBdgcompleto", false},
    {&TdmZETRpt::qquAnaCognome, "qquAnaCognome", false},
    {&TdmZETRpt::qquOrdxBdg, "qquOrdxBdg", true},
    {&TdmZETRpt::qquElencoOrari, "qquElencoOrari", false},
    {&TdmZETRpt::qquTurni, "qquTurni", false},
    {&TdmZETRpt::qquFles, "qquFles", false},
    {&TdmZETRpt::qquFasceFles, "qquFasceFles", false},
    {&TdmZETRpt::qquTipServ, "qquTipServ", false},
    {&TdmZETRpt::qquTipAss, "qquTipAss", false},
    {&TdmZETRpt::qquTipPre, "qquTipPre", false},
    {&TdmZETRpt::qquTerminali, "qquTerminali", false},
    {&TdmZETRpt::qquTracciato, "qquTracciato", true},
    {&TdmZETRpt::qquElencoAna, "qquElencoAna", true},
    {&TdmZETRpt::qquTmbDate, "qquTmbDate", false},
    {&TdmZETRpt::qquCartellino, "qquCartellino", false},
    {&TdmZETRpt::qquCartellinoQuadrato, "qquCartellinoQuadrato", false},
    {&TdmZETRpt::qquOreLavD, "qquOreLavD", false},
    {&TdmZETRpt::qquOreLavDQ, "qquOreLavDQ", false},
    {&TdmZETRpt::qquOreLavM, "qquOreLavM", false},
    {&TdmZETRpt::qquQuadratura, "qquQuadratura", false},
    {&TdmZETRpt::qquTme_Vqt, "qquTme_Vqt", false},
    {&TdmZETRpt::qquTme_tsa, "qquTme_tsa", false},
    {&TdmZETRpt::qquTme_MonthToMonth_Vqt, "qquTme_MonthToMonth_Vqt", false},
    {&TdmZETRpt::qquTme_MonthToMonth_Tsa, "qquTme_MonthToMonth_Tsa", false},
    {&TdmZETRpt::qquMesi, "qquMesi", false},
    {&TdmZETRpt::qquServ_NoF_NeF, "qquServ_NoF_NeF", false},
    {&TdmZETRpt::qquEleFiltrato, "qquEleFiltrato", true},
    {&TdmZETRpt::qquFiltraAssenti, "qquFiltraAssenti", true},
    {&TdmZETRpt::qquPresenti, "qquPresenti", false},
    {&TdmZETRpt::qquPresentiDay, "qquPresentiDay", false},
    {&TdmZETRpt::qquPresentiDaySedeDesc, "qquPresentiDaySedeDesc", false},
    {&TdmZETRpt::qquPresentiDayTmbComp, "qquPresentiDayTmbComp", false},
    {&TdmZETRpt::qquGiustificati, "qquGiustificati", false},
    {&TdmZETRpt::qquRitardo, "qquRitardo", false},
    {&TdmZETRpt::qquRitardo_DateBetween, "qquRitardo_DateBetween", false},
    {&TdmZETRpt::qquRitardi_All_fless, "qquRitardi_All_fless", false},
    {&TdmZETRpt::qquElencoTsa, "qquElencoTsa", true},
    {&TdmZETRpt::qquTsa, "qquTsa", false},
    {&TdmZETRpt::qquTsaTotAgGiu, "qquTsaTotAgGiu", false},
    {&TdmZETRpt::qquTsaTot, "qquTsaTot", false},
};

// Datasets may share a query: six rows use qquElencoAna and two use qquEleFiltrato. Changing the
// statement or a parameter of such a query for one report therefore changes what the other
// datasets on it read, until the statement is set again.
const SelectDef kSelect[] = {
    {&TdmZETRpt::frdPersonale, "frdPersonale", &TdmZETRpt::qquPersonale, "TfmZetSelRptAnno"},
    {&TdmZETRpt::frdOrdxBdg, "frdOrdxBdg", &TdmZETRpt::qquOrdxBdg, "TfmQzMultiSelect"},
    {&TdmZETRpt::frdTracciato, "frdTracciato", &TdmZETRpt::qquTracciato, "TfmQzMultiSelect"},
    {&TdmZETRpt::frdElencoAna, "frdElencoAna", &TdmZETRpt::qquElencoAna, "TfmZetSelAna"},
    {&TdmZETRpt::frdElencoAnaTsa, "frdElencoAnaTsa", &TdmZETRpt::qquElencoTsa, "TfmZetSelAnaTsa"},
    {&TdmZETRpt::frdElencoAnaDate, "frdElencoAnaDate", &TdmZETRpt::qquElencoAna, "TfmZetRSelDateBetween"},
    {&TdmZETRpt::frdElencoDate, "frdElencoDate", &TdmZETRpt::qquElencoAna, "TfmZetRSelDate"},
    {&TdmZETRpt::frdElencoDateSededesc, "frdElencoDateSededesc", &TdmZETRpt::qquElencoAna, "TfmZetSelDateSedeDesc"},
    {&TdmZETRpt::frdElencoAnaInt, "frdElencoAnaInt", &TdmZETRpt::qquElencoAna, "TfmZetSelAnaInt"},
    {&TdmZETRpt::frdElencoAnaPerNofNef, "frdElencoAnaPerNofNef", &TdmZETRpt::qquElencoAna, "TfmZetSelAna"},
    {&TdmZETRpt::frdTurno, "frdTurno", &TdmZETRpt::qquEleFiltrato, "TfmZetRptAnaFiltroDate"},
    {&TdmZETRpt::xfrdAnaFiltro, "xfrdAnaFiltro", &TdmZETRpt::qquEleFiltrato, "TfmzetAnaMultiSelect"},
    {&TdmZETRpt::frdAssenti, "frdAssenti", &TdmZETRpt::qquFiltraAssenti, "TfmZetRptAnaFiltroDate"},
};

// Here each dataset has a query to itself, so changing one statement reaches one dataset.
// qquOreLavDQ has no row, as no report dataset is declared for it.
const PlainDef kPlain[] = {
    {&TdmZETRpt::frdOrari, "frdOrari", &TdmZETRpt::qquOrari},
    {&TdmZETRpt::frdSett, "frdSett", &TdmZETRpt::qquSett},
    {&TdmZETRpt::frdViewOrari, "frdViewOrari", &TdmZETRpt::qquViewOrari},
    {&TdmZETRpt::frDPrfQua, "frDPrfQua", &TdmZETRpt::qquPrfQua},
    {&TdmZETRpt::frdTcm_Tsa, "frdTcm_Tsa", &TdmZETRpt::qquTcm_Tsa},
    {&TdmZETRpt::frdTcm_Vqt, "frdTcm_Vqt", &TdmZETRpt::qquTcm_Vqt},
    {&TdmZETRpt::frdTmeTcm_Vqt, "frdTmeTcm_Vqt", &TdmZETRpt::qquTmeTcm_Vqt},
    {&TdmZETRpt::frdFerieTalmero, "frdFerieTalmero", &TdmZETRpt::qquFerieTalmero},
    {&TdmZETRpt::frdTsaFerie, "frdTsaFerie", &TdmZETRpt::qquTsaFerie},
    {&TdmZETRpt::frd36Ora, "frd36Ora", &TdmZETRpt::qqu36Ora},
    {&TdmZETRpt::frdEleBdgCompleto, "frdEleBdgCompleto", &TdmZETRpt::qquEleBdgcompleto},
    {&TdmZETRpt::frDBAnaCognome, "frDBAnaCognome", &TdmZETRpt::qquAnaCognome},
    {&TdmZETRpt::frDElencoOrari, "frDElencoOrari", &TdmZETRpt::qquElencoOrari},
    {&TdmZETRpt::frdTurni, "frdTurni", &TdmZETRpt::qquTurni},
    {&TdmZETRpt::frDFles, "frDFles", &TdmZETRpt::qquFles},
    {&TdmZETRpt::frDFasceFles, "frDFasceFles", &TdmZETRpt::qquFasceFles},
    {&TdmZETRpt::frdTipSrv, "frdTipSrv", &TdmZETRpt::qquTipServ},
    {&TdmZETRpt::frdTipAss, "frdTipAss", &TdmZETRpt::qquTipAss},
    {&TdmZETRpt::frdTipPre, "frdTipPre", &TdmZETRpt::qquTipPre},
    {&TdmZETRpt::frDTerminali, "frDTerminali", &TdmZETRpt::qquTerminali},
    {&TdmZETRpt::frdTmbDate, "frdTmbDate", &TdmZETRpt::qquTmbDate},
    {&TdmZETRpt::frDCartellino, "frDCartellino", &TdmZETRpt::qquCartellino},
    {&TdmZETRpt::frdCartellinoQuadrato, "frdCartellinoQuadrato", &TdmZETRpt::qquCartellinoQuadrato},
    {&TdmZETRpt::frDOreLavD, "frDOreLavD", &TdmZETRpt::qquOreLavD},
    {&TdmZETRpt::frDoreLavM, "frDoreLavM", &TdmZETRpt::qquOreLavM},
    {&TdmZETRpt::frdQuadra, "frdQuadra", &TdmZETRpt::qquQuadratura},
    {&TdmZETRpt::frdTme_Vqt, "frdTme_Vqt", &TdmZETRpt::qquTme_Vqt},
    {&TdmZETRpt::frdTme_tsa, "frdTme_tsa", &TdmZETRpt::qquTme_tsa},
    {&TdmZETRpt::frdTme_MonthToMonth_Vqt, "frdTme_MonthToMonth_Vqt", &TdmZETRpt::qquTme_MonthToMonth_Vqt},
    {&TdmZETRpt::frdTme_MonthToMonth_Tsa, "frdTme_MonthToMonth_Tsa", &TdmZETRpt::qquTme_MonthToMonth_Tsa},
    {&TdmZETRpt::frdMesi, "frdMesi", &TdmZETRpt::qquMesi},
    {&TdmZETRpt::frdServ_NoF_NeF, "frdServ_NoF_NeF", &TdmZETRpt::qquServ_NoF_NeF},
    {&TdmZETRpt::frdPresenti, "frdPresenti", &TdmZETRpt::qquPresenti},
    {&TdmZETRpt::frdPresentiDay, "frdPresentiDay", &TdmZETRpt::qquPresentiDay},
    {&TdmZETRpt::frdPresentiDaySedeDesc, "frdPresentiDaySedeDesc", &TdmZETRpt::qquPresentiDaySedeDesc},
    {&TdmZETRpt::frdqquPresentiDayTmbComp, "frdqquPresentiDayTmbComp", &TdmZETRpt::qquPresentiDayTmbComp},
    {&TdmZETRpt::frdGiustificati, "frdGiustificati", &TdmZETRpt::qquGiustificati},
    {&TdmZETRpt::frdRitardo, "frdRitardo", &TdmZETRpt::qquRitardo},
    {&TdmZETRpt::frdRitardo_DateBetween, "frdRitardo_DateBetween", &TdmZETRpt::qquRitardo_DateBetween},
    {&TdmZETRpt::frdRitardi_All_fless, "frdRitardi_All_fless", &TdmZETRpt::qquRitardi_All_fless},
    {&TdmZETRpt::frdTsa, "frdTsa", &TdmZETRpt::qquTsa},
    {&TdmZETRpt::frdTsaTotAgGiu, "frdTsaTotAgGiu", &TdmZETRpt::qquTsaTotAgGiu},
    {&TdmZETRpt::frdTsaTot, "frdTsaTot", &TdmZETRpt::qquTsaTot},
};
} // namespace

// The order of the steps matters. Datasets copy the query pointers out of the fields, and
// wireMasters dereferences them, so both must come after the query loop. No statement or
// connection is set here; DataModuleCreate has to run before the queries can be opened.
TdmZETRpt::TdmZETRpt(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmZETRpt"));
    // Must stay the first loop: the two loops below read these fields through d.query, and before
    // this point they are uninitialised.
    for (const QueryDef &d : kQueries)
        this->*d.member = makeQuery(d.name, d.clientDataSet);
    for (const SelectDef &d : kSelect) {
        // The pointer is read from the field at this moment, so assigning another query to the
        // field later would not move the dataset to it.
        auto *ds = new TQzfrDBDataSet(this, QString::fromLatin1(d.name), this->*d.query, QString::fromLatin1(d.form));
        ds->ShowSelectForm = true;
        ds->DoAfterSelect = true;
        this->*d.member = ds;
    }
    for (const PlainDef &d : kPlain)
        this->*d.member = new TQzReportDataSet(this, QString::fromLatin1(d.name), this->*d.query);
    wireMasters();
    wireReportHandlers();
}

TdmZETRpt::~TdmZETRpt() = default;

// Registers the query as well as creating it. Binding the connection, dispatching scrolls and
// closing all loop over m_queries, so a query created any other way would miss all three.
QzQueryCollection *TdmZETRpt::makeQuery(const char *name, bool clientDataSet)
{
    auto *q = new QzQueryCollection(this);
    q->setObjectName(QString::fromLatin1(name));
    m_queries << q;
    if (clientDataSet)
        m_clientDataSets << q;
    return q;
}

void TdmZETRpt::wireMasters()
{
    // the staff lists read the working institution and school year when they open
    auto institution = [](QzQueryCollection &q) {
        // Read on each opening rather than once, so a change of institution takes effect the next
        // time the list opens. Text that is not a number, the empty text included, becomes 0.
        q.SetParam(QStringLiteral("iDwgId"), xgvmGlobalVar()->GetValues(QStringLiteral("QZUP_DwgId")).toString().trimmed().toInt());
    };
    auto year = [](QzQueryCollection &q, const QString &param) {
        q.SetParam(param, xgvmGlobalVar()->GetValues(QStringLiteral("QZUP_AnsId")).toString().trimmed().toInt());
    };
    // Only the institution is filled here; the school year parameter of this query has to be set
    // separately.
    qquPersonale->BeforeOpen = institution;
    // The lambda captures by value because year and institution are locals of this method and are
    // gone by the time a query opens.
    qquElencoAna->BeforeOpen = [=](QzQueryCollection &q) { year(q, QStringLiteral("iAnsId")); institution(q); };
    // Both lists run the same staff statement with the same two parameters, so they share the
    // hook. The line above must come first, or an empty hook would be taken.
    qquElencoTsa->BeforeOpen = qquElencoAna->BeforeOpen;
    // This total covers one school year and has no institution parameter, so only the year is set.
    qquTsaTot->BeforeOpen = [=](QzQueryCollection &q) { year(q, QStringLiteral("IANSID")); };
    // the complete badge list printed on its own: the working institution's staff
    qquEleBdgcompleto->BeforeOpen = institution;

    // every scroll of a query, opening included, runs its master handler when it has one
    for (QzQueryCollection *q : m_queries)
        connect(q, &QzQueryCollection::CurrentChanged, this, [this, q]() {
            // The handler is looked up at each signal and not captured at connection time, so
            // AfterScroll can be filled or changed after construction. A query without an entry
            // gives an empty function, which is skipped. The local copy stays valid even if the
            // handler alters the hash while it runs.
            const auto handler = AfterScroll.value(q);
            if (handler)
                handler(*q);
        });
}

// An empty stored name stands for the global connection, so a module that was never given a name
// still works on the application's database.
QSqlDatabase TdmZETRpt::Connection() const
{
    return m_conn.isEmpty() ? qqoQzGlobConn() : QSqlDatabase::database(m_conn);
}

// The name is stored as well as passed on, because Connection, CurrentReportId and FlexBands run
// statements of their own outside the queries and must reach the same database.
void TdmZETRpt::BindConnection(const QString &connectionName)
{
    m_conn = connectionName;
    for (QzQueryCollection *q : m_queries)
        q->SetConnection(connectionName);
}

// Keeps a connection bound earlier, as it binds the stored name again. Calling it a second time
// puts the statements back to their first form, with clock-in queries on the acquired table and
// type queries on "=0". The dates, the site and the clock-in kind are left as they were.
void TdmZETRpt::DataModuleCreate()
{
    BindConnection(m_conn);
    SetupReportQueries();
    DayEntries.clear();
    DayExits.clear();
    DayShiftStarts.Clear();
    DayShiftEnds.Clear();
    iCount = 0;
}

// The template is stored before it is applied, because ApplyClockInTable looks it up and throws
// for a query it does not find. Registering a query again replaces its template.
void TdmZETRpt::SetClockInTemplate(QzQueryCollection *query, const QString &statement)
{
    m_clockInTemplates.insert(query, statement);
    ApplyClockInTable(query, ctAcquired);
}

// Starts from the stored template each time, since the filled statement no longer has a mark to
// replace. Anything edited into the filled text, such as an added condition, is lost by this call
// and has to be put back after it.
void TdmZETRpt::ApplyClockInTable(QzQueryCollection *query, TZetClockInTable table)
{
    const auto it = m_clockInTemplates.constFind(query);
    // Checked before the query is closed or changed, so the error leaves an unregistered query as
    // it was.
    if (it == m_clockInTemplates.constEnd())
        throw QzError(QStringLiteral("La query %1 non legge le timbrature").arg(query->objectName()));
    if (query->Active())
        query->Close();
    // Replaces each mark in the text: a statement that names the table twice, as
    // qquRitardo_DateBetween does, gets the same table in both places.
    query->SelectSQL = QString(*it).replace(QLatin1String("%s"), ClockInTableName(table));
}

// Until ApplyTypeCondition runs the statement asks for type id 0, so a report opened without a
// choice of type does not list them all.
void TdmZETRpt::SetTypeConditionTemplate(QzQueryCollection *query, const QString &statement)
{
    m_typeTemplates.insert(query, statement);
    query->SelectSQL = QString(statement).replace(QLatin1String("%s"), QStringLiteral("=0"));
}

// An id of 7 turns "tsa.itsaid %s" into "tsa.itsaid = 7", while 0 or -1 gives "tsa.itsaid > 0".
// All registered statements change together, so the detail list and its totals stay on the same
// type.
void TdmZETRpt::ApplyTypeCondition(int itsaId)
{
    // only an integer reaches the text
    const QString cond = itsaId > 0 ? QStringLiteral("= %1").arg(itsaId) : QStringLiteral("> 0");
    for (auto it = m_typeTemplates.constBegin(); it != m_typeTemplates.constEnd(); ++it) {
        // An open query is closed before its text changes, so its rows cannot belong to one type
        // while its statement names another.
        if (it.key()->Active())
            it.key()->Close();
        it.key()->SelectSQL = QString(it.value()).replace(QLatin1String("%s"), cond);
    }
}

// Each opening really runs the select, with the open hooks and the scroll handlers that go with
// it. Since the try block sits inside the loop, a dataset that fails shows its own message and the
// next ones are still opened.
void TdmZETRpt::OpenReportDataSets(QObject *)
{
    for (QzQueryCollection *q : m_clientDataSets) {
        // a dataset without a statement has no fields to give yet
        if (q->SelectSQL.trimmed().isEmpty())
            continue;
        try {
            q->Open();
            // Only the fields are wanted, so the rows are dropped at once; a report opens the
            // query again with its own parameters.
            q->Close();
        } catch (const QzError &e) {
            QzMessageDlg(QStringLiteral("Impossibile aprire il componente ") + q->objectName()
                             + QStringLiteral("\nContatattare l'assistenza tecnica.\n") + e.message(),
                         mtError, mbOK);
        }
    }
}

void TdmZETRpt::CloseReportDataSets()
{
    for (QzQueryCollection *q : m_queries)
        q->Close();
}

// Names are compared exactly, case and spaces included. The two month headings are returned as
// Italian text, and an invalid month falls back to 30 December 1899, the zero day of Delphi dates,
// so it prints "dicembre 1899". iCount is never reported below 1: 0 gives 1 and 3 gives 3. The two
// night limits are passed on as the global values hold them, while the institution is trimmed. The
// school year runs a database query each time it is asked for.
void TdmZETRpt::ReportGetValue(const QString &name, QVariant &value)
{
    // dates print as "dd/MM/yyyy" whatever was asked before: the engine prints every date so
    if (name == QLatin1String("From"))
        value = QzDateTimeToNumber(FromDate);
    else if (name == QLatin1String("To"))
        value = QzDateTimeToNumber(ToDate);
    else if (name == QLatin1String("Mese"))
        value = QzDateTimeToNumber(MonthDate);
    else if (name == QLatin1String("Mese Anno"))
        value = QLocale(QLocale::Italian, QLocale::Italy)
                    .toString(MonthDate.isValid() ? MonthDate.date() : QDate(1899, 12, 30), QStringLiteral("MMMM yyyy"));
    else if (name == QLatin1String("Mese finale"))
        value = QLocale(QLocale::Italian, QLocale::Italy)
                    .toString(FinalMonthDate.isValid() ? FinalMonthDate.date() : QDate(1899, 12, 30), QStringLiteral("MMMM yyyy"));
    else if (name == QLatin1String("Sede"))
        value = SiteDesc;
    else if (name == QLatin1String("Tipo Tmb"))
        value = ClockInKind;
    else if (name == QLatin1String("iCount"))
        value = iCount >= 2 ? iCount : 1;
    else if (name == QLatin1String("IN_NOTT"))
        value = xgvmGlobalVar()->GetValues(QStringLiteral("ZETP_ORA_IN_NOTTURNO"));
    else if (name == QLatin1String("FIN_NOTT"))
        value = xgvmGlobalVar()->GetValues(QStringLiteral("ZETP_ORA_FINE_NOTTURNO"));
    else if (name == QLatin1String("Istituto"))
        value = xgvmGlobalVar()->GetValues(QStringLiteral("QZUP_DwgId")).toString().trimmed();
    else if (name == QLatin1String("Anno scolastico"))
        value = SchoolYearText(xgvmGlobalVar()->GetValues(QStringLiteral("QZUP_AnsId")).toString().trimmed().toInt());
}

// Takes the years from the start and end dates of the row: 1 September 2024 and 31 August 2025
// give "2024/2025".
QString TdmZETRpt::SchoolYearText(int iAnsId) const
{
    QSqlQuery q(Connection());
    q.prepare(QStringLiteral("SELECT DANSINIZIO, DANSFINE FROM TANS_ANNISCOLAST WHERE IANSID = :Y"));
    q.bindValue(QStringLiteral(":Y"), iAnsId);
    // A failed statement and a missing year give the same empty text, so a heading prints blank
    // and no error is raised.
    if (!q.exec() || !q.next())
        return QString();
    return QStringLiteral("%1/%2").arg(q.value(0).toDate().year()).arg(q.value(1).toDate().year());
}

// The engine passes user function arguments as expression text, so each one has to be evaluated
// before it can be used as a number or a date.
QVariant TdmZETRpt::calc(const QString &text) const
{
    return QzReportCalc(text);
}

// Arguments are evaluated inside the branch that needs them, so the list functions never evaluate
// p2 and p3. List functions take a row number counted from 0; band functions take the flexibility
// id, the reference minute and the clock-in minute, in that order.
void TdmZETRpt::ReportUserFunction(const QString &name, const QString &p1, const QString &p2, const QString &p3,
                                   QVariant &value)
{
    // a row outside the list gives 0
    auto row = [&](int count, const std::function<QVariant(int)> &pick) {
        // The range test is made on 64 bits, before narrowing to int. Otherwise 4294967296 would
        // wrap to 0 and print the first row.
        const qlonglong n = QzExprToInt(calc(p1));
        // With two entries in the list, rows 0 and 1 give their values and row 2 gives 0, so a
        // template can print a fixed number of rows for any day.
        value = (n < 0 || n >= count) ? QVariant(0) : pick(int(n));
    };
    // p1 is the person, p2 the day and p3 the clock-in kind, which decides the table that is
    // searched.
    if (name == QLatin1String("ASSENTI")) {
        const QDateTime day = QzValueToDateTime(calc(p2));
        const int kind = int(QzExprToInt(calc(p3)));
        const int person = int(QzExprToInt(calc(p1)));
        value = NoClockInOnDay(person, ClockInTableOfKind(kind) == ctReconciled, day.date());
    } else if (name == QLatin1String("ANOMALIALIEVE")) {
        const int c = int(QzExprToInt(calc(p3))), t = int(QzExprToInt(calc(p2))), id = int(QzExprToInt(calc(p1)));
        value = FlexBandStatus(id, t, c);
    } else if (name == QLatin1String("TMBE")) {
        row(DayEntries.size(), [this](int n) { return QVariant(DayEntries.at(n)); });
    } else if (name == QLatin1String("TMBU")) {
        row(DayExits.size(), [this](int n) { return QVariant(DayExits.at(n)); });
    } else if (name == QLatin1String("TRNE")) {
        row(DayShiftStarts.Count(), [this](int n) { return QVariant(DayShiftStarts.Texts.at(n)); });
    } else if (name == QLatin1String("TRNU")) {
        row(DayShiftEnds.Count(), [this](int n) { return QVariant(DayShiftEnds.Texts.at(n)); });
    } else if (name == QLatin1String("FLESE")) {
        // The tag of a shift edge is a flexibility id; this gives its code, whereas FLESEID
        // returns the tag itself for use in the band functions.
        row(DayShiftStarts.Count(), [this](int n) { return QVariant(FlexCode(DayShiftStarts.Tags.at(n))); });
    } else if (name == QLatin1String("FLESEID")) {
        row(DayShiftStarts.Count(), [this](int n) { return QVariant(DayShiftStarts.Tags.at(n)); });
    } else if (name == QLatin1String("FLESU")) {
        row(DayShiftEnds.Count(), [this](int n) { return QVariant(FlexCode(DayShiftEnds.Tags.at(n))); });
    } else if (name == QLatin1String("GETTMBFLES")) {
        // GETTMBFLES gives the minute and GETRPTIFTMBFLES tells whether a band took it. They are
        // worked out separately, so a template that uses both reads the bands twice.
        const int c = int(QzExprToInt(calc(p3))), t = int(QzExprToInt(calc(p2))), id = int(QzExprToInt(calc(p1)));
        value = GetRptTmbFles(id, t, c);
    } else if (name == QLatin1String("GETRPTIFTMBFLES")) {
        const int c = int(QzExprToInt(calc(p3))), t = int(QzExprToInt(calc(p2))), id = int(QzExprToInt(calc(p1)));
        value = GetRptIfTmbFles(id, t, c);
    }
}

int TdmZETRpt::CurrentReportId() const
{
    // Gives 0 when the report list or its owner does not exist yet, and 0 then passes through the
    // test below unchanged.
    const int id = dmZETAtt && dmZETAtt->xarZet ? dmZETAtt->xarZet->GetRptId() : 0;
    // Ids up to 999999 are returned as they are; from 1000000 on, the id is that of a copy and is
    // looked up for the report it was made from. Code that tests for a given report thus works for
    // its copies too.
    if (id < 1000000)
        return id;
    return TQzReportList::BaseReportId(id, m_conn.isEmpty() ? qqoQzGlobConn() : QSqlDatabase::database(m_conn));
}

// Reads the database on each call, with nothing cached. A flexibility with an end date gives no
// bands, so clock-ins then count as they are. The order by itffid matters: applyFlexBands must
// meet positions 1 and 2 before 3 and 4.
QList<TdmZETRpt::Band> TdmZETRpt::FlexBands(int iFlesId) const
{
    QList<Band> bands;
    QzQuery q(m_conn.isEmpty() ? qqoQzGlobConn() : QSqlDatabase::database(m_conn), QStringLiteral(
        "select fta.itflid, fta.itffid, fta.iftadurata from tfta_fascefless fta left join tfles_fless fles "
        "on (fles.iflesid=fta.iflesid) where fles.iflesid=:IFLESID AND fles.dend is null order by fta.itffid"));
    q.bind(QStringLiteral("IFLESID"), iFlesId);
    q.open();
    while (q.next()) {
        // a band without a kind or of an unknown kind takes no part
        if (q.value(0).isNull() || q.value(0).toInt() > 5)
            continue;
        // A null position or duration is read as 0; position 0 matches none of the position tests,
        // so such a band changes nothing for kinds 1 to 3.
        bands << Band{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
    }
    return bands;
}

// Walks the bands in position order and lets each one overwrite the result of those before it, so
// the last band that applies decides. The values are minutes: with ref 480 (08:00) and a 15 minute
// band at position 2, a clock-in at 490 becomes 495 for kind 1 and 480 for kinds 2 and 3.
void TdmZETRpt::applyFlexBands(int iFlesId, int ref, int clock, int &after, bool &taken) const
{
    // Set before any return, so the caller gets the unchanged clock-in when there is no
    // flexibility or no band matches.
    after = clock;
    taken = false;
    if (iFlesId <= 0)
        return;
    // The outer edges reached so far. After 15 minute bands at positions 1 and 2 around 480 they
    // are 465 and 495, and that is where positions 3 and 4 begin.
    int lower = ref, upper = ref;
    for (const Band &b : FlexBands(iFlesId)) {
        const int d = b.duration;
        switch (b.kind) {
        case 1: case 2: case 3: {
            // what a clock-in inside a band counts as, by kind: the band's edge nearer the
            // reference, its far edge, or the reference itself; bands 3 and 4 start where
            // bands 1 and 2 end
            bool inside = false;
            int counted = clock;
            if (b.position == 1) {
                lower -= d;
                // The reference itself is left out of the band: for 480 and 15 minutes it covers
                // 465 to 479.
                inside = ref - d <= clock && clock < ref;
                counted = b.kind == 2 ? ref - d : ref;
                // An exact clock-in needs no correction but still counts as taken; among kinds 1
                // to 3 only the band at position 1 does this.
                if (clock == ref)
                    taken = true;
            } else if (b.position == 2) {
                upper += d;
                inside = ref < clock && clock <= ref + d;
                counted = b.kind == 1 ? ref + d : ref;
            } else if (b.position == 3) {
                // With lower at 465 and a duration of 30 this covers 435 to 464. Kind 2 then gives
                // 435, the other two give 465 and not the reference 480.
                inside = lower - d <= clock && clock < lower;
                counted = b.kind == 2 ? lower - d : lower;
            } else if (b.position == 4) {
                inside = upper < clock && clock <= upper + d;
                counted = b.kind == 1 ? upper + d : upper;
            }
            // A band that misses the clock-in leaves the result of an earlier band in place.
            if (inside) {
                after = counted;
                taken = true;
            }
            break;
        }
        // Takes the clock-in at its own minute however far it is from the reference. It still
        // moves the edges, so that a later band of another kind starts in the right place.
        case 4:
            if (b.position == 1 || b.position == 3)
                lower -= d;
            else if (b.position == 2 || b.position == 4)
                upper += d;
            after = clock;
            taken = true;
            break;
        // Cancels what earlier bands decided and moves no edge; a band after it can still take the
        // clock-in.
        case 5:
            after = clock;
            taken = false;
            break;
        default:
            break;
        }
    }
}

// Returns the same minute both when no band applies and when a band leaves it unchanged;
// GetRptIfTmbFles tells the two apart.
int TdmZETRpt::GetRptTmbFles(int iFlesId, int ref, int clock) const
{
    int after = clock;
    bool taken = false;
    applyFlexBands(iFlesId, ref, clock, after, taken);
    return after;
}

bool TdmZETRpt::GetRptIfTmbFles(int iFlesId, int ref, int clock) const
{
    int after = clock;
    bool taken = false;
    applyFlexBands(iFlesId, ref, clock, after, taken);
    return taken;
}
