#pragma once
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <functional>
#include "suite/QzReportPages.h"

class QAction;

// The preview of a laid-out report, with printing and export to PDF.
class TfmQzRptPreview : public QPrintPreviewDialog
{
    Q_OBJECT
public:
    TfmQzRptPreview(const QzReportPages &pages, QWidget *parent = nullptr);

    QAction *acExportPdf = nullptr;
    // Asks for a file name and writes the PDF; false when cancelled or failed (after a message).
    bool ExportPdf();
    // Where ExportPdf asks for the file name; tests replace it.
    static std::function<QString(QWidget *parent, const QString &suggested)> &FileNamePrompt();

    // Shows the pages; tests replace it.
    static std::function<void(const QzReportPages &, QWidget *parent)> &Shower();

private:
    const QzReportPages &m_pages;
};
