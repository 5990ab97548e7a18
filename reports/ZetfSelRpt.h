#pragma once
#include <QDate>
#include <functional>
#include "suite/QzClassRegistry.h"
#include "suite/QzMultiSelect.h"

class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class TQzDBDateEdit;
class TQzRadioGroup;

// Registers a selection dialog class by name for the report package (created with its
// creation step run), and forgets it at shut-down.
template <class T>
struct TZetDialogClass
{
    QString name;
    explicit TZetDialogClass(const char *n) : name(QString::fromLatin1(n))
    {
        QzClassRegistry::instance().RegisterClass(name, [](QWidget *p) {
            auto *f = new T(p);
            f->FormCreate();
            return f;
        });
    }
    ~TZetDialogClass() { QzClassRegistry::instance().UnRegisterClass(name); }
};

// ---- the staff filters shared by the report selection dialogs ----
// A filter combo's items come from a statement (code, text), led by "(Tutte)" with code 0,
// which is chosen.
void FillFilterCombo(QComboBox *combo, const QSqlDatabase &db, const QString &sql);
// The three filter statements: pay category, qualification, staff kind.
QString CategoryFilterSql();
QString QualificationFilterSql();
QString StaffKindFilterSql();
// Appends " AND " when text is not empty, then a blank and the condition.
QString AppendCondition(const QString &text, const QString &condition);
// Appends "FIELD=code" for the combo's chosen code unless it is 0; FIELD is the combo's name
// without its two-letter prefix.
QString AddComboCondition(const QString &text, const QComboBox *combo);

// The id of the report being run, for the dialogs that behave per report.
int ZetRunningReportId();

// Selection of the school year for the staff sheet.
class TfmZetSelRptAnno : public TfmQzMultiSelect
{
    Q_OBJECT
public:
    explicit TfmZetSelRptAnno(QWidget *parent = nullptr);
    QLabel *lbAnno = nullptr;
    QComboBox *cbAnniScolastici = nullptr;
    void FormShow() override;
    virtual void FillSchoolYears();
    void cbAnniScolasticiChange();
    int SelectedSchoolYearId() const;
};

// Staff list filtered by pay category and qualification.
class TfmzetSel : public TfmQzMultiSelect
{
    Q_OBJECT
public:
    explicit TfmzetSel(QWidget *parent = nullptr);
    QComboBox *cbICALZARORADACODE = nullptr;
    QComboBox *cbIQUAPUSERCODE = nullptr;
    void FormShow() override;
    void cbICALZARORADACODEChange();
    void ApplyFilter();
    QString FilterText() const { return m_filterText; }

protected:
    // Row of the period controls under the filters.
    QGridLayout *PeriodArea() const { return m_period; }

private:
    QGridLayout *m_period = nullptr;
    QString m_filterText;
};

// A month of the school year.
class TfmZetSelAna : public TfmzetSel
{
    Q_OBJECT
public:
    explicit TfmZetSelAna(QWidget *parent = nullptr);
    QDateEdit *dtPeriodo = nullptr;
    QDate ChosenMonth;
    void FormCreate() override;
    void buOkClick() override;
    QDate MonthStart() const;
    QDate MonthEnd() const;
};

// An interval of months.
class TfmZetSelAnaInt : public TfmZetSelAna
{
    Q_OBJECT
public:
    explicit TfmZetSelAnaInt(QWidget *parent = nullptr);
    QDateEdit *dtPeriodoFinale = nullptr;
    void FormCreate() override;
    void buOkClick() override;
    QDate FinalMonthStart() const;
};

// A date range and the clock-ins to print.
class TfmZetRSelDateBetween : public TfmzetSel
{
    Q_OBJECT
public:
    explicit TfmZetRSelDateBetween(QWidget *parent = nullptr);
    TQzDBDateEdit *rxdInizio = nullptr;
    TQzDBDateEdit *rxdFine = nullptr;
    TQzRadioGroup *rgTmb = nullptr;
    void FormShow() override;
    QDate DateFrom() const;
    QDate DateTo() const;
    int ChosenClockInKind() const;
};

// One day and the clock-ins to print; the staff list follows the day for the one-day reports.
class TfmZetRSelDate : public TfmQzMultiSelect
{
    Q_OBJECT
public:
    explicit TfmZetRSelDate(QWidget *parent = nullptr);
    TQzDBDateEdit *rxdFine = nullptr;
    TQzRadioGroup *rgTmb = nullptr;
    void FormShow() override;
    void rxdFineChange();
    QDate ChosenDay() const;
    int ChosenClockInKind() const;
    // The report being run (the running report unless a caller says otherwise).
    std::function<int()> ReportId = ZetRunningReportId;

protected:
    QGridLayout *m_grid = nullptr;
    QDate m_listDay;
};

// The same with the site of the clock-ins.
class TfmZetSelDateSedeDesc : public TfmZetRSelDate
{
    Q_OBJECT
public:
    explicit TfmZetSelDateSedeDesc(QWidget *parent = nullptr);
    QComboBox *cbSedi = nullptr;
    void FormShow() override;
    QString ChosenSite() const;
};

// A date range and a service or absence type.
class TfmZetSelAnaTsa : public TfmQzMultiSelect
{
    Q_OBJECT
public:
    explicit TfmZetSelAnaTsa(QWidget *parent = nullptr);
    TQzDBDateEdit *edFrom = nullptr;
    TQzDBDateEdit *edTo = nullptr;
    QComboBox *cbTsa = nullptr;
    void FormCreate() override;
    void FormShow() override;
    QDate DateFrom() const;
    QDate DateTo() const;
    int SelectedTsaId() const;
};

// Staff columns with Italian titles for a list whose report set none.
void ZetDefaultStaffColumns(TfmQzMultiSelect &form);

// Switches the staff list to the staff whose badge is valid on the day when the report is
// one of the one-day reports; true when it did.
bool ZetListFollowsDay(TfmQzMultiSelect &form, int reportId, const QDate &day);
