/*
 * Puts laid-out report pages on a printer or into a PDF, and lists their texts in reading order.
 * Print and ExportPdf share one path: SetupDevice fixes the paper, then drawAll walks the pages
 * and DrawPage paints each one. Item positions are in millimetres from the paper's corner and are
 * scaled to the device only while painting.
 */
#include "suite/QzReportPages.h"
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>

// An empty band selects the texts of all bands.
QStringList QzRptPage::Texts(const QString &band) const
{
    QList<const QzRptItem *> texts;
    for (const QzRptItem &it : items)
        if (it.kind == QzRptCell::Text && (band.isEmpty() || it.band == band))
            texts << &it;
    // Tops no more than 0.01 mm apart count as one row, read left to right: 10.000 and 10.005
    // share a row, 10.000 and 10.020 don't. Items at the same place keep their page order.
    std::stable_sort(texts.begin(), texts.end(), [](const QzRptItem *a, const QzRptItem *b) {
        if (qAbs(a->rect.top() - b->rect.top()) > 0.01)
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList out;
    for (const QzRptItem *it : texts)
        out << it->text;
    return out;
}

QStringList QzReportPages::AllTexts() const
{
    QStringList out;
    for (const QzRptPage &p : Pages)
        out << p.Texts();
    return out;
}

void QzReportPages::SetupDevice(QPagedPaintDevice &device) const
{
    // PaperSize is already turned for landscape, while QPageLayout expects the upright size and
    // turns it itself. A4 landscape, 297 x 210, is therefore passed as 210 x 297.
    const QSizeF portrait = Landscape ? PaperSize.transposed() : PaperSize;
    QPageLayout layout(QPageSize(portrait, QPageSize::Millimeter), Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    device.setPageLayout(layout);
}

void QzReportPages::DrawPage(QPainter &painter, int page) const
{
    if (page < 0 || page >= Pages.size())
        return;
    QPaintDevice *dev = painter.device();
    // device units per millimetre, from the device's size against the paper's
    const double sx = dev->width() / PaperSize.width();
    const double sy = dev->height() / PaperSize.height();
    // One scale for both directions keeps proportions; the smaller one makes the page fit. A4 at
    // 300 dpi is about 2480 units over 210 mm, so s is about 11.8.
    const double s = qMin(sx, sy);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const QzRptItem &it : Pages.at(page).items) {
        const QRectF r(it.rect.left() * s, it.rect.top() * s, it.rect.width() * s, it.rect.height() * s);
        QPen pen(Qt::black);
        // Lines are 0.2 mm thick but at least one unit, so they stay visible on coarse devices.
        pen.setWidthF(qMax(1.0, 0.2 * s));
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        switch (it.kind) {
        case QzRptCell::Line:
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case QzRptCell::Rect:
            painter.drawRect(r);
            break;
        case QzRptCell::Text: {
            QFont f(it.font.family);
            // points through millimetres to device units, so the text keeps its size on paper
            // whatever the device
            f.setPixelSize(qMax(1, qRound(it.font.size / 72.0 * 25.4 * s)));
            f.setBold(it.font.bold);
            f.setItalic(it.font.italic);
            painter.setFont(f);
            const double pad = 0.5 * s;
            const QRectF inner = r.adjusted(pad, 0, -pad, 0);
            int flags = it.align;
            if (it.wrap)
                flags |= Qt::TextWordWrap;
            QString text = it.text;
            // Unwrapped text that is too wide ends in an ellipsis; wrapped text is cut off by the
            // clip below instead.
            if (!it.wrap) {
                const QFontMetricsF fm(f, dev);
                text = fm.elidedText(text, Qt::ElideRight, inner.width());
            }
            painter.save();
            painter.setClipRect(r);
            painter.drawText(inner, flags, text);
            // Lifts the clip before the frame is drawn, since the outer half of its line lies
            // outside r.
            painter.restore();
            if (it.frame)
                painter.drawRect(r);
            break;
        }
        }
    }
    painter.restore();
}

void QzReportPages::drawAll(QPainter &painter, QPagedPaintDevice &device) const
{
    for (int i = 0; i < Pages.size(); ++i) {
        // The device already has its first page once the painter has begun, so three pages need
        // two calls.
        if (i > 0)
            device.newPage();
        DrawPage(painter, i);
    }
}

void QzReportPages::Print(QPrinter *printer) const
{
    if (!printer)
        return;
    // The layout has to be set before the painter begins, because that starts the first page.
    SetupDevice(*printer);
    printer->setFullPage(true);
    if (!Title.isEmpty())
        printer->setDocName(Title);
    QPainter painter;
    if (!painter.begin(printer))
        return;
    drawAll(painter, *printer);
    painter.end();
}

// Returns false on failure and, if error is given, puts a message there that names the file
// without its folder.
bool QzReportPages::ExportPdf(const QString &fileName, QString *error) const
{
    QPdfWriter writer(fileName);
    writer.setResolution(300);
    writer.setTitle(Title);
    writer.setCreator(QStringLiteral("TALMERO"));
    SetupDevice(writer);
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("Impossibile scrivere il file %1").arg(QFileInfo(fileName).fileName());
        return false;
    }
    drawAll(painter, writer);
    // Ending the painter finishes the document, so this must come before looking for the file.
    painter.end();
    if (!QFileInfo::exists(fileName)) {
        if (error)
            *error = QStringLiteral("Impossibile scrivere il file %1").arg(QFileInfo(fileName).fileName());
        return false;
    }
    return true;
}
