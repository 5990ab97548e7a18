/*
 * Shows a laid-out report in Qt's print preview and saves it as a PDF. Qt's paint request is
 * answered by QzReportPages::Print, while ExportPdf asks for a file name and writes the same pages
 * without using the preview's printer. The file prompt and the showing of the dialog sit behind
 * static std::function objects returned by reference, so a replacement stays in force for the rest
 * of the process.
 */
#include "suite/QzReportPreview.h"
#include "suite/QzMessageDlg.h"
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QIcon>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>

// m_pages is a reference to the caller's object, so that object must outlive the dialog.
TfmQzRptPreview::TfmQzRptPreview(const QzReportPages &pages, QWidget *parent)
    : QPrintPreviewDialog(parent), m_pages(pages)
{
    setObjectName(QStringLiteral("fmQzRptPreview"));
    setWindowTitle(QStringLiteral("Anteprima di stampa - %1").arg(pages.Title));
    pages.SetupDevice(*printer());
    printer()->setFullPage(true);
    printer()->setDocName(pages.Title);
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) { m_pages.Print(p); });
    acExportPdf = new QAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Esporta in PDF..."), this);
    acExportPdf->setObjectName(QStringLiteral("acExportPdf"));
    acExportPdf->setToolTip(QStringLiteral("Esporta in PDF"));
    connect(acExportPdf, &QAction::triggered, this, [this]() { ExportPdf(); });
    // The button joins the toolbar Qt builds for the dialog; if none is found, the action still
    // exists and ExportPdf can still be called.
    if (QToolBar *bar = findChild<QToolBar *>()) {
        bar->addSeparator();
        bar->addAction(acExportPdf);
    }
    resize(1100, 760);
}

std::function<QString(QWidget *, const QString &)> &TfmQzRptPreview::FileNamePrompt()
{
    static std::function<QString(QWidget *, const QString &)> prompt = [](QWidget *parent, const QString &suggested) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Esporta in PDF"), suggested,
                                            QStringLiteral("Documenti PDF (*.pdf)"));
    };
    return prompt;
}

bool TfmQzRptPreview::ExportPdf()
{
    QString base = m_pages.Title.isEmpty() ? QStringLiteral("Stampa") : m_pages.Title;
    // Characters that file names may not hold become underscores: the title "Fatture 1/2" is
    // suggested as "Fatture 1_2.pdf".
    base.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty() || !QDir(dir).exists())
        dir = QDir::homePath();
    QString file = FileNamePrompt()(this, dir + QLatin1Char('/') + base + QStringLiteral(".pdf"));
    if (file.isEmpty())
        return false;
    if (!file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        file += QStringLiteral(".pdf");
    QString error;
    if (!m_pages.ExportPdf(file, &error)) {
        QzMessageDlg(error, mtError, mbOK);
        return false;
    }
    QzMessageDlg(QStringLiteral("Stampa esportata in %1").arg(QDir::toNativeSeparators(file)), mtInformation, mbOK);
    return true;
}

std::function<void(const QzReportPages &, QWidget *)> &TfmQzRptPreview::Shower()
{
    static std::function<void(const QzReportPages &, QWidget *)> show = [](const QzReportPages &pages, QWidget *parent) {
        TfmQzRptPreview dlg(pages, parent);
        dlg.exec();
    };
    return show;
}
