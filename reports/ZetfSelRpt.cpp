/*
 * Provides the dialogs that ask for staff, a period and other options before a report prints, each
 * adding its own controls above a shared staff list. Constructors lay out the controls, FormCreate
 * and FormShow load values and defaults, and small accessors hand the choices to the caller. The
 * list is narrowed either by a filter text built from the combos or by reopening its query for
 * another school year or day, after which the filter is set again. Static objects register the
 * dialog classes by name, so a dialog can be created from a string.
 */
#include "reports/ZetfSelRpt.h"
#include "core/ZETuUtil.h"
#include "reports/ZetMReport.h"
#include "reports/ZetReportQueries.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzConnection.h"
#include "suite/QzDBDateEdit.h"
#include "suite/QzEnum.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzMonthEdit.h"
#include "suite/QzQueryCollection.h"
#include "suite/QzRadioGroup.h"
#include "suite/QzSql.h"
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
int globalId(const char *name)
{
    // A value that is missing or not a number ends up as 0, while " 12 " gives 12.
    return xgvmGlobalVar()->GetValues(QString::fromLatin1(name)).toString().trimmed().toInt();
}

QSqlDatabase listConnection(const TfmQzMultiSelect &form)
{
    // The filter combos read from the same connection as the staff list; the global one serves
    // only a form without a query.
    return form.xqcMultiSelect() ? form.xqcMultiSelect()->Connection() : qqoQzGlobConn();
}

QComboBox *dropDownList(QWidget *parent, const char *name)
{
    auto *cb = new QComboBox(parent);
    // For the filter combos this name is functional: AddComboCondition cuts the database field
    // name out of it, so renaming one changes the field it filters on.
    cb->setObjectName(QString::fromLatin1(name));
    cb->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cb->setMinimumContentsLength(18);
    return cb;
}

QLabel *label(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

// A month picker shown as "settembre 2025" with a drop-down calendar.
QDateEdit *monthPicker(QWidget *parent, const char *name)
{
    auto *d = new TQzMonthEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setMinimumWidth(170);
    return d;
}

TQzDBDateEdit *dateEdit(QWidget *parent, const char *name)
{
    auto *d = new TQzDBDateEdit(parent);
    // not bound to a field: always open to typing
    d->setEnabled(true);
    d->setObjectName(QString::fromLatin1(name));
    d->setMaximumWidth(110);
    d->setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
    return d;
}

TQzRadioGroup *clockInKinds(QWidget *parent)
{
    auto *rg = new TQzRadioGroup(QStringLiteral("Timbrature"), {QStringLiteral("Originali"), QStringLiteral("Quadrate")}, parent);
    rg->setObjectName(QStringLiteral("rgTmb"));
    // Starts on "Originali", index 0; the index is what ChosenClockInKind returns.
    rg->SetItemIndex(0);
    return rg;
}

// 17 September 2025 becomes 1 September 2025; an invalid date stays invalid instead of being
// turned into a real one.
QDate firstOfMonth(const QDate &d) { return d.isValid() ? QDate(d.year(), d.month(), 1) : QDate(); }

// These objects register their class while the program starts and remove it at exit. The string is
// the lookup key, so it has to stay equal to the name by which a dialog is requested.
TZetDialogClass<TfmZetSelRptAnno> g_anno("TfmZetSelRptAnno");
TZetDialogClass<TfmzetSel> g_sel("TfmzetSel");
TZetDialogClass<TfmZetSelAna> g_ana("TfmZetSelAna");
TZetDialogClass<TfmZetSelAnaInt> g_anaInt("TfmZetSelAnaInt");
TZetDialogClass<TfmZetRSelDateBetween> g_between("TfmZetRSelDateBetween");
TZetDialogClass<TfmZetRSelDate> g_date("TfmZetRSelDate");
TZetDialogClass<TfmZetSelDateSedeDesc> g_site("TfmZetSelDateSedeDesc");
TZetDialogClass<TfmZetSelAnaTsa> g_tsa("TfmZetSelAnaTsa");
} // namespace

// ---- filters ----

void FillFilterCombo(QComboBox *combo, const QSqlDatabase &db, const QString &sql)
{
    LoadEnumValues(combo, db, sql);
    // Inserted after the load so that it stands above the loaded rows; its code 0 is what
    // AddComboCondition takes as no condition.
    combo->insertItem(0, QStringLiteral("(Tutte)"), 0);
    combo->setCurrentIndex(0);
}

QString CategoryFilterSql()
{
    // Joining text with NULL gives NULL in SQL, so without COALESCE a category lacking a
    // description would lose its whole label; with it, code 3 shows as "3 - ".
    return QStringLiteral("SELECT ICALZARORADACODE, CAST(ICALZARORADACODE AS VARCHAR(9)) || ' - ' || "
                          "COALESCE(SCALSDESC, '') FROM TCAL_CATLIQUID");
}

QString QualificationFilterSql()
{
    return QStringLiteral("SELECT IQUAPUSERCODE, CAST(IQUAPUSERCODE AS VARCHAR(9)) || ' - ' || "
                          "COALESCE(SQUAPSDESC, '') FROM TQUAP_QUALPERS");
}

QString StaffKindFilterSql()
{
    return QStringLiteral("SELECT IDCTCODICE, CAST(IDCTCODICE AS VARCHAR(9)) || ' - ' || "
                          "COALESCE(SDCTSDESC, '') FROM TDCT_DOCENTEATA");
}

QString AppendCondition(const QString &text, const QString &condition)
{
    // Adding "A=1" to an empty text gives " A=1"; adding "B=2" to that gives " A=1 AND  B=2",
    // where the doubled blank is harmless.
    return text + (text.isEmpty() ? QString() : QStringLiteral(" AND ")) + QLatin1Char(' ') + condition;
}

// With code 5 chosen in cbICALZARORADACODE, an empty text becomes " ICALZARORADACODE=5"; with code
// 0 the text comes back unchanged.
QString AddComboCondition(const QString &text, const QComboBox *combo)
{
    const int code = EnumSelectedId(combo, 0);
    if (code == 0)
        return text;
    // only the combo's own field name and the integer code reach the filter
    return AppendCondition(text, combo->objectName().mid(2) + QLatin1Char('=') + QString::number(code));
}

int ZetRunningReportId()
{
    // Without a report module the id is 0, which is not among the one-day reports, so the list is
    // left as it is.
    return dmZETRpt ? dmZETRpt->CurrentReportId() : 0;
}

bool ZetListFollowsDay(TfmQzMultiSelect &form, int reportId, const QDate &day)
{
    // Only these report ids make the list depend on the day; for others the query is neither
    // changed nor reopened.
    static const QList<int> oneDayReports = {8019, 8020, 8023, 8027, 8032, 8033, 8034, 8058};
    QzQueryCollection *list = form.xqcMultiSelect();
    if (!list || !oneDayReports.contains(reportId))
        return false;
    // The query has to be switched to the day before it opens, since rows already read would not
    // reflect it.
    ZetUseStaffOnTheDay(*list, day);
    list->Open();
    // The form's own filter text is handed back so that the newly read rows are shown under the
    // same filter.
    form.SetFilter(form.Filter());
    return true;
}

void ZetDefaultStaffColumns(TfmQzMultiSelect &form)
{
    // The list must be active here because the columns are matched against the fields it really
    // has.
    QzQueryCollection *list = form.xqcMultiSelect();
    if (!form.Columns().isEmpty() || !list || !list->Active())
        return;
    // the columns a report sets before the dialog shows take precedence over these
    const QList<TfmQzMultiSelect::Column> wanted = {
        {QStringLiteral("SANACOGNNOME"), QStringLiteral("Dipendente"), 240},
        {QStringLiteral("SANACAGCODE"), QStringLiteral("Matricola"), 100},
        {QStringLiteral("IBDGCOD"), QStringLiteral("Badge"), 70},
        {QStringLiteral("ICALZARORADACODE"), QStringLiteral("Cat."), 50},
        {QStringLiteral("IQUAPUSERCODE"), QStringLiteral("Qual."), 50},
        {QStringLiteral("SORODESC"), QStringLiteral("Orario"), -1}};
    // A staff query without IBDGCOD, for instance, simply gets no "Badge" column; the order of the
    // wanted list is kept.
    QList<TfmQzMultiSelect::Column> cols;
    for (const auto &c : wanted)
        if (list->FieldIndex(c.field) >= 0)
            cols << c;
    // When no field matches, the form's columns stay unset rather than being replaced by an empty
    // set.
    if (!cols.isEmpty())
        form.SetColumns(cols);
}

// ---- TfmZetSelRptAnno ----

TfmZetSelRptAnno::TfmZetSelRptAnno(QWidget *parent) : TfmQzMultiSelect(parent)
{
    setObjectName(QStringLiteral("fmZetSelRptAnno"));
    auto *row = new QHBoxLayout;
    cbAnniScolastici = dropDownList(this, "cbAnniScolastici");
    lbAnno = label(QStringLiteral("&Anno scolastico"), cbAnniScolastici, this);
    row->addWidget(lbAnno);
    row->addWidget(cbAnniScolastici);
    row->addStretch(1);
    TopArea()->addLayout(row);
    // The activated signal comes from a user's choice, not from an index set in code, so
    // FillSchoolYears can preselect a year without reopening the list.
    connect(cbAnniScolastici, qOverload<int>(&QComboBox::activated), this, &TfmZetSelRptAnno::cbAnniScolasticiChange);
}

void TfmZetSelRptAnno::FormShow()
{
    // The base step goes first: the default columns are set only on a list that is already active
    // by then.
    TfmQzMultiSelect::FormShow();
    ZetDefaultStaffColumns(*this);
    FillSchoolYears();
}

void TfmZetSelRptAnno::FillSchoolYears()
{
    // The stored value is the starting year, so 2024 is shown as "2024/2025", while the item's
    // code is IANSID.
    LoadEnumValues(cbAnniScolastici, qqoQzGlobConn(), QStringLiteral(
        "SELECT IANSID, CAST(IANSVALORE AS VARCHAR(4)) || '/' || CAST(IANSVALORE + 1 AS VARCHAR(4)) "
        "FROM TANS_ANNISCOLAST ORDER BY IANSVALORE"));
    // Preselects the school year held in the global values.
    EnumSelectId(cbAnniScolastici, globalId("QZUP_AnsId"));
}

void TfmZetSelRptAnno::cbAnniScolasticiChange()
{
    QzQueryCollection *list = xqcMultiSelect();
    if (!list)
        return;
    // Close, parameter, open, in this order: rows already read for the former year would not
    // change with the parameter alone.
    list->Close();
    list->SetParam(QStringLiteral("iAnsId"), SelectedSchoolYearId());
    list->Open();
    SetFilter(Filter());
}

// Gives the IANSID of the chosen year, not the year number on display.
int TfmZetSelRptAnno::SelectedSchoolYearId() const
{
    return EnumSelectedId(cbAnniScolastici, 0);
}

// ---- TfmzetSel ----

TfmzetSel::TfmzetSel(QWidget *parent) : TfmQzMultiSelect(parent)
{
    setObjectName(QStringLiteral("fmzetSel"));
    auto *grid = new QGridLayout;
    cbICALZARORADACODE = dropDownList(this, "cbICALZARORADACODE");
    cbIQUAPUSERCODE = dropDownList(this, "cbIQUAPUSERCODE");
    grid->addWidget(label(QStringLiteral("Categoria"), cbICALZARORADACODE, this), 0, 0);
    grid->addWidget(cbICALZARORADACODE, 0, 1);
    grid->addWidget(label(QStringLiteral("Qualifica"), cbIQUAPUSERCODE, this), 0, 2);
    grid->addWidget(cbIQUAPUSERCODE, 0, 3);
    grid->setColumnStretch(4, 1);
    TopArea()->addLayout(grid);
    // Left empty here for derived dialogs, whose constructors add to it through PeriodArea(), so
    // it must exist before this constructor ends.
    m_period = new QGridLayout;
    TopArea()->addLayout(m_period);
    // Both combos share one handler because ApplyFilter rebuilds the whole text from the two of
    // them.
    for (QComboBox *cb : {cbICALZARORADACODE, cbIQUAPUSERCODE})
        connect(cb, qOverload<int>(&QComboBox::activated), this, &TfmzetSel::cbICALZARORADACODEChange);
}

void TfmzetSel::FormShow()
{
    TfmQzMultiSelect::FormShow();
    ZetDefaultStaffColumns(*this);
    const QSqlDatabase db = listConnection(*this);
    // The combos are reloaded at every show, which puts them back on "(Tutte)".
    FillFilterCombo(cbICALZARORADACODE, db, CategoryFilterSql());
    FillFilterCombo(cbIQUAPUSERCODE, db, QualificationFilterSql());
}

void TfmzetSel::cbICALZARORADACODEChange()
{
    // While the list is missing or closed no filter is built, and FilterText() keeps its former
    // value.
    if (xqcMultiSelect() && xqcMultiSelect()->Active())
        ApplyFilter();
}

void TfmzetSel::ApplyFilter()
{
    frQzMultiSel->setEnabled(false);
    // Rows chosen under the old filter may be absent from the new one, so the selection is emptied
    // before the filter changes.
    ClearSelection();
    QString text;
    // Category 3 with qualification 12 gives " ICALZARORADACODE=3 AND  IQUAPUSERCODE=12"; two
    // combos on "(Tutte)" give an empty text, which filters nothing.
    text = AddComboCondition(text, cbICALZARORADACODE);
    text = AddComboCondition(text, cbIQUAPUSERCODE);
    m_filterText = text;
    SetFilter(text);
    frQzMultiSel->setEnabled(true);
}

// ---- TfmZetSelAna ----

TfmZetSelAna::TfmZetSelAna(QWidget *parent) : TfmzetSel(parent)
{
    setObjectName(QStringLiteral("fmZetSelAna"));
    setWindowTitle(QStringLiteral("Seleziona soggetto anagrafico"));
    dtPeriodo = monthPicker(this, "dtPeriodo");
    // TfmZetSelAnaInt looks up this label by its cell to rename it and puts its second picker in
    // columns 2 and 3, so the layout must keep these positions.
    PeriodArea()->addWidget(label(QStringLiteral("Mese"), dtPeriodo, this), 0, 0);
    PeriodArea()->addWidget(dtPeriodo, 0, 1);
    PeriodArea()->setColumnStretch(4, 1);
}

void TfmZetSelAna::FormCreate()
{
    TfmzetSel::FormCreate();
    QzQuery q(qqoQzGlobConn(), QStringLiteral("SELECT DANSINIZIO, DANSFINE FROM TANS_ANNISCOLAST WHERE IANSID = :IANSID"));
    q.bind(QStringLiteral("IANSID"), globalId("QZUP_AnsId"));
    q.open();
    if (q.next()) {
        const QDate start = q.value(0).toDate(), end = q.value(1).toDate();
        // Without a matching school year, or with one of its dates missing, the picker keeps its
        // own range and date.
        if (start.isValid() && end.isValid()) {
            // The range precedes the date because a date edit forces its value into the range in
            // force at that moment.
            dtPeriodo->setDateRange(start, end);
            dtPeriodo->setDate(WorkingYearStart(start, end));
        }
    }
}

void TfmZetSelAna::buOkClick()
{
    TfmzetSel::buOkClick();
    // Keeps the picker's date as it is, on whatever day of the month; MonthStart and MonthEnd do
    // the rounding.
    ChosenMonth = dtPeriodo->date();
}

QDate TfmZetSelAna::MonthStart() const
{
    return firstOfMonth(dtPeriodo->date());
}

QDate TfmZetSelAna::MonthEnd() const
{
    const QDate first = MonthStart();
    // Going forward a month and back a day copes with every month length: 1 February 2024 leads to
    // 1 March, then to 29 February.
    return first.isValid() ? first.addMonths(1).addDays(-1) : QDate();
}

// ---- TfmZetSelAnaInt ----

TfmZetSelAnaInt::TfmZetSelAnaInt(QWidget *parent) : TfmZetSelAna(parent)
{
    setObjectName(QStringLiteral("fmZetSelAnaInt"));
    setWindowTitle(QString());
    // "da" replaces the month label of the single month
    if (auto *l = qobject_cast<QLabel *>(PeriodArea()->itemAtPosition(0, 0)->widget()))
        l->setText(QStringLiteral("da"));
    dtPeriodoFinale = monthPicker(this, "dtPeriodoFinale");
    PeriodArea()->addWidget(label(QStringLiteral("a"), dtPeriodoFinale, this), 0, 2);
    PeriodArea()->addWidget(dtPeriodoFinale, 0, 3);
}

void TfmZetSelAnaInt::FormCreate()
{
    // The base step sets the opening month that is copied below, so both pickers start on the same
    // month.
    TfmZetSelAna::FormCreate();
    dtPeriodoFinale->setDate(dtPeriodo->date());
}

// From 20 September to 5 September is accepted as one month, while from September to August is
// refused.
void TfmZetSelAnaInt::buOkClick()
{
    TfmZetSelAna::buOkClick();
    // the pickers show months: two dates of the same month are the same choice
    if (firstOfMonth(dtPeriodoFinale->date()) < MonthStart()) {
        QzMessageDlg(QStringLiteral("Data finale deve essere maggiore o uguale a quella iniziale"), mtError, mbOK);
        // Must follow the base step, because it withdraws the result of the OK click once the
        // interval proves reversed.
        ModalResult = 0;
    }
}

// Returns the first day of the last month, not the end of the interval.
QDate TfmZetSelAnaInt::FinalMonthStart() const
{
    return firstOfMonth(dtPeriodoFinale->date());
}

// ---- TfmZetRSelDateBetween ----

TfmZetRSelDateBetween::TfmZetRSelDateBetween(QWidget *parent) : TfmzetSel(parent)
{
    setObjectName(QStringLiteral("fmZetRSelDateBetween"));
    setWindowTitle(QStringLiteral("Seleziona"));
    rxdInizio = dateEdit(this, "rxdInizio");
    rxdFine = dateEdit(this, "rxdFine");
    // the refusal of a wrong date names which of the two it is
    rxdInizio->SetCaption(QStringLiteral("Data iniziale"));
    rxdFine->SetCaption(QStringLiteral("Data finale"));
    rgTmb = clockInKinds(this);
    PeriodArea()->addWidget(label(QStringLiteral("da"), rxdInizio, this), 0, 0);
    PeriodArea()->addWidget(rxdInizio, 0, 1);
    PeriodArea()->addWidget(label(QStringLiteral("a"), rxdFine, this), 0, 2);
    PeriodArea()->addWidget(rxdFine, 0, 3);
    PeriodArea()->addWidget(rgTmb, 0, 4);
    PeriodArea()->setColumnStretch(5, 1);
}

void TfmZetRSelDateBetween::FormShow()
{
    TfmzetSel::FormShow();
    // Each show starts again from today in both fields, a range of one day, whatever was entered
    // before.
    rxdInizio->SetDate(QDate::currentDate());
    rxdFine->SetDate(QDate::currentDate());
}

QDate TfmZetRSelDateBetween::DateFrom() const { return rxdInizio->Date(); }
QDate TfmZetRSelDateBetween::DateTo() const { return rxdFine->Date(); }
// 0 stands for "Originali" and 1 for "Quadrate", the order in which clockInKinds lists them.
int TfmZetRSelDateBetween::ChosenClockInKind() const { return rgTmb->ItemIndex(); }

// ---- TfmZetRSelDate ----

TfmZetRSelDate::TfmZetRSelDate(QWidget *parent) : TfmQzMultiSelect(parent)
{
    setObjectName(QStringLiteral("fmZetRSelDate"));
    setWindowTitle(QStringLiteral("Seleziona"));
    m_grid = new QGridLayout;
    rxdFine = dateEdit(this, "rxdFine");
    rgTmb = clockInKinds(this);
    m_grid->addWidget(label(QStringLiteral("giorno"), rxdFine, this), 0, 0);
    m_grid->addWidget(rxdFine, 0, 1);
    // Spans two rows so that the site row added by TfmZetSelDateSedeDesc fits beside it.
    m_grid->addWidget(rgTmb, 0, 2, 2, 1);
    m_grid->setColumnStretch(3, 1);
    TopArea()->addLayout(m_grid);
    // The signal comes on Enter or on leaving the field, not at each keystroke, so a half-typed
    // day does not reopen the list.
    connect(rxdFine, &QLineEdit::editingFinished, this, &TfmZetRSelDate::rxdFineChange);
}

void TfmZetRSelDate::FormShow()
{
    TfmQzMultiSelect::FormShow();
    ZetDefaultStaffColumns(*this);
    rxdFine->SetDate(QDate::currentDate());
    // Setting the date in code is not an edit by the user, so the handler is called directly to
    // bring the list to today.
    rxdFineChange();
}

void TfmZetRSelDate::rxdFineChange()
{
    // the list is read again only when the day really changed
    const QDate day = ChosenDay();
    // m_listDay is invalid until the list has followed a day once, so the first call always goes
    // through.
    if (m_listDay.isValid() && day == m_listDay)
        return;
    // The day is recorded only when the list was really switched; an empty ReportId function
    // counts as report 0, which switches nothing.
    if (ZetListFollowsDay(*this, ReportId ? ReportId() : 0, day))
        m_listDay = day;
}

QDate TfmZetRSelDate::ChosenDay() const { return rxdFine->Date(); }
int TfmZetRSelDate::ChosenClockInKind() const { return rgTmb->ItemIndex(); }

// ---- TfmZetSelDateSedeDesc ----

TfmZetSelDateSedeDesc::TfmZetSelDateSedeDesc(QWidget *parent) : TfmZetRSelDate(parent)
{
    setObjectName(QStringLiteral("fmZetSelDateSedeDesc"));
    if (auto *l = qobject_cast<QLabel *>(m_grid->itemAtPosition(0, 0)->widget()))
        l->setText(QStringLiteral("giorno :"));
    cbSedi = dropDownList(this, "cbSedi");
    cbSedi->setMinimumContentsLength(24);
    m_grid->addWidget(label(QStringLiteral("Sede : "), cbSedi, this), 1, 0);
    m_grid->addWidget(cbSedi, 1, 1);
}

void TfmZetSelDateSedeDesc::FormShow()
{
    // Cleared first, as otherwise a second show would list every site twice.
    cbSedi->clear();
    cbSedi->addItem(QStringLiteral("Tutte le sedi"));
    QzQuery q(listConnection(*this), QStringLiteral("SELECT SSDZDESC FROM TSDZ_SEDITALMERO"));
    q.open();
    // Sites carry no code, so their text is the choice itself and is trimmed of the padding a
    // fixed-width column may return.
    while (q.next())
        cbSedi->addItem(q.value(0).toString().trimmed());
    cbSedi->setCurrentIndex(0);
    TfmZetRSelDate::FormShow();
}

// Returns the shown text, so a caller has to recognise "Tutte le sedi" as the choice of all sites.
QString TfmZetSelDateSedeDesc::ChosenSite() const { return cbSedi->currentText(); }

// ---- TfmZetSelAnaTsa ----

TfmZetSelAnaTsa::TfmZetSelAnaTsa(QWidget *parent) : TfmQzMultiSelect(parent)
{
    setObjectName(QStringLiteral("fmZetSelAnaTsa"));
    setWindowTitle(QStringLiteral("Seleziona soggetto anagrafico"));
    auto *grid = new QGridLayout;
    edFrom = dateEdit(this, "edFrom");
    edTo = dateEdit(this, "edTo");
    edFrom->SetCaption(QStringLiteral("Data iniziale"));
    edTo->SetCaption(QStringLiteral("Data finale"));
    cbTsa = dropDownList(this, "cbTsa");
    cbTsa->setMinimumContentsLength(36);
    // The two dates share a row of their own inside one grid cell, so the type combo below can be
    // as wide as both.
    auto *dates = new QHBoxLayout;
    dates->addWidget(edFrom);
    dates->addWidget(label(QStringLiteral("a"), edTo, this));
    dates->addWidget(edTo);
    dates->addStretch(1);
    grid->addWidget(label(QStringLiteral("da"), edFrom, this), 0, 0);
    grid->addLayout(dates, 0, 1);
    grid->addWidget(label(QStringLiteral("Tipologie Servizio Assenza"), cbTsa, this), 1, 0);
    grid->addWidget(cbTsa, 1, 1);
    grid->setColumnStretch(2, 1);
    TopArea()->addLayout(grid);
}

void TfmZetSelAnaTsa::FormCreate()
{
    TfmQzMultiSelect::FormCreate();
    // Set at creation rather than at show, so dates and type survive when the same dialog is shown
    // again.
    edFrom->SetDate(QDate::currentDate());
    edTo->SetDate(QDate::currentDate());
    // Offers only types neither deleted nor ended. There is no "(Tutte)" entry here, unlike in the
    // filter combos.
    LoadEnumValues(cbTsa, qqoQzGlobConn(), QStringLiteral(
        "SELECT ITSAID, STSALDESC FROM TTSA_TIPOSERASS WHERE DDELETE IS NULL AND DEND IS NULL ORDER BY IPREASSID"));
}

void TfmZetSelAnaTsa::FormShow()
{
    TfmQzMultiSelect::FormShow();
    ZetDefaultStaffColumns(*this);
}

QDate TfmZetSelAnaTsa::DateFrom() const { return edFrom->Date(); }
QDate TfmZetSelAnaTsa::DateTo() const { return edTo->Date(); }
int TfmZetSelAnaTsa::SelectedTsaId() const { return EnumSelectedId(cbTsa, 0); }
