#pragma once
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <functional>
#include "suite/QzReportList.h"
#include "suite/QzReportPages.h"

class QTreeWidget;
class QPushButton;
class TQzAttReport;
class TQzReportEngine;

// The window of the report list: reports by group, the chosen one is run.
class TfmQzRptList : public QDialog
{
    Q_OBJECT
public:
    TfmQzRptList(const QList<QzReportInfo> &reports, QWidget *parent = nullptr);
    QTreeWidget *tvReports = nullptr;
    QPushButton *buOk = nullptr;
    QPushButton *buCancel = nullptr;
    // The chosen report's id; 0 when none.
    int SelectedId() const;
    void SelectId(int id);

private:
    void updateButtons();
};

// The report part of the catalogue's report entry (what the entry's GetRptTreeView gives):
// the report list, the engine and the run of a chosen report into the preview.
class TQzReportRunner : public QObject
{
    Q_OBJECT
public:
    explicit TQzReportRunner(TQzAttReport *entry);

    TQzReportEngine *Engine() const { return m_engine; }
    // Before each run, before any select form (the report module opens its datasets here).
    std::function<void(QObject *sender)> OnBeforeRun;

    // The entry's execution: the list, then the chosen report into the preview. Errors are
    // shown here, so the entry's after-execute step always runs once the list was shown.
    bool Execute(TQzAttReport &entry);
    // Runs one report into pages (the entry gives the id being run). False when cancelled.
    // Throws QzError.
    bool Run(const QzReportInfo &report, QzReportPages &pages, QWidget *dialogParent = nullptr);

    // The list window; tests replace it to choose a report.
    static std::function<int(const QList<QzReportInfo> &, QWidget *parent)> &Chooser();

private:
    QPointer<TQzAttReport> m_entry;
    TQzReportEngine *m_engine;
};
