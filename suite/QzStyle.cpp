#include "suite/QzStyle.h"
#include <QApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <cmath>
#include <vector>

namespace {

// The small frame: kEdge rows and columns on each side of a middle of kMiddle, which must
// repeat; kMargin around it must stay untouched.
constexpr int kEdge = 4;
constexpr int kMiddle = 3;
constexpr int kMargin = 1;
constexpr int kSide = 2 * kEdge + kMiddle;

// Filled rectangles give the very pixels of the small frame only where its pixels map one to
// one onto the device: the raster engine on an 8-bit-per-channel image (deeper ones blend
// Fusion's colours at their own precision), whole-pixel translations, the pane wholly on the
// device (Fusion's clipped strokes leave pixels out), no antialiasing and no brush (Fusion
// strokes with the caller's brush), plain source-over painting.
bool paintsPixelForPixel(QPainter *p, const QRect &pane)
{
    QPaintEngine *engine = p->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return false;
    const QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return false;
    const auto *image = static_cast<const QImage *>(device);
    const QImage::Format f = image->format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
        return false;
    const QTransform t = p->deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return false;
    if (!image->rect().contains(t.mapRect(pane)))
        return false;
    return !p->testRenderHint(QPainter::Antialiasing) && p->brush().style() == Qt::NoBrush && p->opacity() == 1.0
        && p->compositionMode() == QPainter::CompositionMode_SourceOver;
}

// One band of rows (or columns) of the pane and the row (or column) of the small frame that
// paints it.
struct Band
{
    int source;
    int from;
    int to;
};

std::vector<Band> bands(int first, int last)
{
    std::vector<Band> out;
    for (int i = 0; i < kEdge; ++i)
        out.push_back({kMargin + i, first + i, first + i});
    out.push_back({kMargin + kEdge, first + kEdge, last - kEdge});
    for (int i = 0; i < kEdge; ++i)
        out.push_back({kMargin + kEdge + kMiddle + i, last - kEdge + 1 + i, last - kEdge + 1 + i});
    return out;
}

bool middleRepeats(const QImage &img)
{
    const int a = kMargin + kEdge;
    for (int k = 1; k < kMiddle; ++k)
        for (int i = 0; i < img.width(); ++i)
            if (img.pixel(i, a + k) != img.pixel(i, a) || img.pixel(a + k, i) != img.pixel(a, i))
                return false;
    return true;
}

bool overFusion(const QStyle *style)
{
    while (const auto *proxy = qobject_cast<const QProxyStyle *>(style))
        style = proxy->baseStyle();
    return style && style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

bool marginUntouched(const QImage &img)
{
    const int last = img.width() - 1;
    for (int i = 0; i <= last; ++i)
        if (img.pixel(i, 0) || img.pixel(i, last) || img.pixel(0, i) || img.pixel(last, i))
            return false;
    return true;
}

} // namespace

TQzStyle::TQzStyle(QStyle *base) : QProxyStyle(base ? base : QStyleFactory::create(QStringLiteral("Fusion"))) {}

void TQzStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    if (element == PE_FrameTabWidget && drawTabFrameByRects(option, painter, widget))
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

bool TQzStyle::drawTabFrameByRects(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    // Fusion's frame reads none of the tab bar's places, so the small one can stand for it;
    // another style's might.
    const auto *frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame *>(option);
    const QRect pane = option->rect;
    if (!frame || !painter || !overFusion(baseStyle()) || pane.width() <= 2 * kEdge || pane.height() <= 2 * kEdge
        || !paintsPixelForPixel(painter, pane))
        return false;

    QImage small(kSide + 2 * kMargin, kSide + 2 * kMargin, QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::transparent);
    {
        QStyleOptionTabWidgetFrame o(*frame);
        o.rect = QRect(kMargin, kMargin, kSide, kSide);
        QPainter sp(&small);
        baseStyle()->drawPrimitive(PE_FrameTabWidget, &o, &sp, widget);
    }
    if (!marginUntouched(small) || !middleRepeats(small))
        return false;

    const std::vector<Band> rows = bands(pane.top(), pane.bottom());
    const std::vector<Band> cols = bands(pane.left(), pane.right());
    struct Fill
    {
        QRect rect;
        QColor color;
    };
    std::vector<Fill> fills;
    for (const Band &r : rows) {
        for (size_t c = 0; c < cols.size();) {
            const QRgb px = small.pixel(cols[c].source, r.source);
            size_t end = c + 1;
            while (end < cols.size() && small.pixel(cols[end].source, r.source) == px)
                ++end;
            if (qAlpha(px)) {
                // a translucent pixel must come back the same from the colour it is painted with
                const QRgb plain = qUnpremultiply(px);
                if (qPremultiply(plain) != px)
                    return false;
                fills.push_back({QRect(QPoint(cols[c].from, r.from), QPoint(cols[end - 1].to, r.to)),
                                 QColor::fromRgba(plain)});
            }
            c = end;
        }
    }
    for (const Fill &f : fills)
        painter->fillRect(f.rect, f.color);
    return true;
}

void QzUseProgramStyle(QApplication &)
{
    QStyle *current = QApplication::style();
    if (!current || dynamic_cast<TQzStyle *>(current)
        || current->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        return;
    QApplication::setStyle(new TQzStyle);
}
