#pragma once
#include <QProxyStyle>

class QApplication;

// The program's look: Fusion, pixel for pixel. Only the pane frame of a tab widget is painted
// differently: Fusion strokes its long edges with a pen, and Qt's raster engine hands every
// long vertical line to its thread pool in pieces, which costs the window more than a
// millisecond per page shown (the reconciliation window nests three tab widgets). The frame
// is drawn once by Fusion on a small image and then laid out on the pane as filled
// rectangles of the same pixels.
class TQzStyle : public QProxyStyle
{
public:
    // Takes ownership of base (Fusion when null).
    explicit TQzStyle(QStyle *base = nullptr);
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

private:
    bool drawTabFrameByRects(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
};

// Puts the program's style in place of Fusion; a style asked for by the user (-style, or
// QT_STYLE_OVERRIDE) other than Fusion stays as it is.
void QzUseProgramStyle(QApplication &app);
