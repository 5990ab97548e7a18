#pragma once
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include "suite/QzReportTemplate.h"

class QPainter;
class QPagedPaintDevice;
class QPrinter;

// One thing printed on a page; positions in millimetres from the paper's top left corner.
struct QzRptItem
{
    QzRptCell::Kind kind = QzRptCell::Text;
    QRectF rect;
    QString text;
    QzRptFont font;
    int align = 0;
    bool frame = false;
    bool wrap = false;
    QString band;   // name of the band that printed it
};

struct QzRptPage
{
    QList<QzRptItem> items;
    // Texts on the page, top to bottom and left to right; only those of one band when named.
    QStringList Texts(const QString &band = QString()) const;
};

// A report laid out into pages, ready to draw.
class QzReportPages
{
public:
    QString Title;
    QSizeF PaperSize{210.0, 297.0};   // millimetres, orientation applied
    bool Landscape = false;
    QList<QzRptPage> Pages;

    int PageCount() const { return Pages.size(); }
    // Every text of every page, in page order.
    QStringList AllTexts() const;

    // Draws one page on a painter whose device is the paper (full page, no margins).
    void DrawPage(QPainter &painter, int page) const;
    // Prints every page (preview or printer); the printer's page is set to the paper.
    void Print(QPrinter *printer) const;
    // Writes the pages as a PDF file; false with a message on failure.
    bool ExportPdf(const QString &fileName, QString *error = nullptr) const;
    // Sets a device's page to the report's paper without margins.
    void SetupDevice(QPagedPaintDevice &device) const;

private:
    void drawAll(QPainter &painter, QPagedPaintDevice &device) const;
};
