#pragma once
#include <QDate>
#include <QHash>
#include <QStringList>
#include <functional>
#include "suite/QzMultiSelect.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class TQzDBDateEdit;
class TQzRadioGroup;
class TQzReportDataSet;

// Choice of staff members by pay category, qualification, staff kind and state, with the
// staff code shown and searched as "Matricola".
class TfmzetAnaMultiSelect : public TfmQzMultiSelect
{
    Q_OBJECT
public:
    explicit TfmzetAnaMultiSelect(QWidget *parent = nullptr);
    QFrame *pnlFiltro = nullptr;
    QComboBox *cbICALZARORADACODE = nullptr;
    QComboBox *cbIQUAPUSERCODE = nullptr;
    QComboBox *cbidctcodice = nullptr;
    QCheckBox *chServizio = nullptr;
    TQzRadioGroup *rgOrdine = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void xqcMultiSelectBeforeOpen();
    void FillStaffCodes();
    void cbICALZARORADACODEChange();
    void chServizioClick();
    // Locates the row whose staff code is the text typed; false when none has it.
    bool frQzMultiSelgrFrameSearchValue(const QString &text);
    void ApplyFilter();
    // Hook on the filter text (returns it unchanged).
    virtual QString ExtraFilter(const QString &text) const { return text; }

    // The order the report prints the staff in: by code or by name.
    void SetStaffPrintOrder(TQzReportDataSet &dataSet) const;
    void ShowActiveCheck(bool show);
    // Fields each grid column sorts by, when it sorts.
    QHash<int, QStringList> ColumnSortFields;

protected:
    QGridLayout *m_filterGrid = nullptr;

private:
    void sortByColumn(int column);
    bool m_listHooked = false;
    int m_sortColumn = -1;
    bool m_sortDescending = false;
};

// The same with a day: OK reconciles every chosen staff member for that day first.
class TfmZetRptAnaFiltroDate : public TfmzetAnaMultiSelect
{
    Q_OBJECT
public:
    explicit TfmZetRptAnaFiltroDate(QWidget *parent = nullptr);
    TQzDBDateEdit *rxdFine = nullptr;
    void FormShow() override;
    void buOkClick() override;
    void rxdFineChange();
    QDate ChosenDay() const;
    // The report being run (the running report unless a caller says otherwise).
    std::function<int()> ReportId;
    // Reconciles one person for the day (the report module's day preparation by default).
    std::function<void(int iAnaId, const QDate &day)> PrepareDay;

private:
    QDate m_listDay;
};
