#pragma once
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>
#include "suite/QzReportExpr.h"
#include "suite/QzReportPages.h"
#include "suite/QzReportTemplate.h"

class TQzReportDataSet;
class QWidget;

// The report engine: runs a template over the report datasets of the data modules and lays
// it out into pages.
//
// A run: every data band's dataset with a select form shows it (before-select, the form,
// after-select; a cancel ends the run); then the bands are laid out, each data band opening
// its dataset (unless already open) and walking its rows, whose scroll handlers re-open the
// details; the run ends with OnEndReport, whatever happened.
class TQzReportEngine : public QObject, public QzExprContext
{
    Q_OBJECT
public:
    explicit TQzReportEngine(QObject *parent = nullptr);
    ~TQzReportEngine() override;

    // Value of a report variable; a handler that does not know the name leaves the value.
    std::function<void(const QString &name, QVariant &value)> OnGetValue;
    // A user function; the arguments as written in the template (empty when absent).
    std::function<void(const QString &name, const QString &p1, const QString &p2, const QString &p3, QVariant &value)> OnUserFunction;
    // After every run (completed, cancelled or failed).
    std::function<void()> OnEndReport;

    // Name patterns ("dmZetAna*") of the program's data modules whose datasets templates use.
    QStringList DataModuleNames;
    // A data module searched before the named ones.
    void AddDataModule(QObject *module);

    // The report dataset of that name (a plain dataset of a data module is published under
    // its own name); null when there is none.
    TQzReportDataSet *FindDataSet(const QString &name);

    // Runs the template into pages. False when a select form was cancelled. Errors of the
    // template, the data or the handlers throw QzError.
    bool Prepare(const QzRptTemplate &report, QzReportPages &pages, QWidget *dialogParent = nullptr);

    // Set while a run lays out its pages.
    bool Running() const { return m_running; }

    // QzExprContext
    bool ResolveName(const QString &name, QVariant &value) override;
    bool ResolveField(const QString &dataSet, const QString &field, QVariant &value) override;
    bool CallUserFunction(const QString &name, const QStringList &argTexts, QVariant &value) override;

private:
    QList<QObject *> modules() const;
    TQzReportDataSet *lookUp(const QString &name);
    void layout(const QzRptTemplate &report, QzReportPages &pages);
    void startPage();
    void endPage();
    void place(const QzRptBand &band);
    // Places a band at a height of the page; its height as printed.
    double placeAt(const QzRptBand &band, double y);
    QList<QzRptItem> render(const QzRptBand &band, double &height);
    void append(QList<QzRptItem> items, double y);
    void printData(const QzRptBand &band);

    QList<QPointer<QObject>> m_modules;
    QList<TQzReportDataSet *> m_wrappers;   // plain datasets published for one run
    QHash<QString, QPointer<TQzReportDataSet>> m_found;
    bool m_running = false;

    // layout state
    const QzRptTemplate *m_report = nullptr;
    QzReportPages *m_pages = nullptr;
    double m_y = 0;          // from the top of the printable area
    double m_bottom = 0;     // where the page footer starts
    double m_freshY = 0;     // below the page's headers
    int m_pageNo = 0;
    bool m_pageOpen = false;
    QList<const QzRptBand *> m_reprint;      // headers printed again on new pages
    QList<int> m_lines;                      // Line# of the bands being printed, innermost last
};

// Text that stands for the total page count until the layout is complete.
QString QzReportTotalPagesMarker();
