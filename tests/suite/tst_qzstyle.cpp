/*
 * Compares a widget style with Qt's Fusion style by painting the same thing with both and
 * requiring identical images. The first test draws the tab-widget frame directly over repeatable
 * noise in many combinations, and the next two grab real tab widgets, nested and scrolled. A
 * recording Fusion style placed underneath also shows which frames are still passed on to it. The
 * last test checks when the application's style gets replaced.
 */
#include <QtTest>
#include <QLabel>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabWidget>
#include <QVBoxLayout>
#include "suite/QzStyle.h"

namespace {

// Fusion, noting the size of every tab-widget frame it is asked to paint.
class WatchedFusion : public QProxyStyle
{
public:
    // Collects sizes across paints until the test clears it.
    QList<QSize> frames;
    WatchedFusion() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    void drawPrimitive(PrimitiveElement e, const QStyleOption *o, QPainter *p, const QWidget *w) const override
    {
        // drawPrimitive is const in QStyle, so the cast is needed to record the size. The one
        // instance the tests use is created non-const, which makes writing through the cast valid.
        if (e == PE_FrameTabWidget)
            const_cast<WatchedFusion *>(this)->frames << o->rect.size();
        QProxyStyle::drawPrimitive(e, o, p, w);
    }
};

// A background of random pixels, so that translucent strokes show what they were blended on.
QImage noise(QSize size, QImage::Format format)
{
    static QHash<QPair<int, int>, QImage> made;
    // Width and height are packed into one number, unique as long as heights stay below 10000:
    // 1299 by 743 gives 12990743. The format is part of the key because the stored image is
    // already converted.
    const auto key = qMakePair(size.width() * 10000 + size.height(), int(format));
    if (!made.contains(key)) {
        QImage img(size, QImage::Format_ARGB32_Premultiplied);
        // The fixed seed gives the same pixels on every run, so a failing comparison can be
        // repeated.
        QRandomGenerator gen(7);
        for (int y = 0; y < img.height(); ++y) {
            // The pixels are written as opaque. In a premultiplied format no colour channel may
            // exceed the alpha, and with alpha at 255 any random colour is valid.
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                line[x] = 0xff000000u | (gen.generate() & 0xffffffu);
        }
        made.insert(key, img.convertToFormat(format));
    }
    // The caller gets its own pixels to paint on, so the cached noise stays unpainted and both
    // styles start from the same background.
    return made.value(key).copy();
}

// Setting a colour without naming a group changes it for the active, inactive and disabled groups
// alike.
QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(53, 53, 53));
    p.setColor(QPalette::Button, QColor(40, 44, 52));
    p.setColor(QPalette::Light, QColor(90, 90, 90));
    p.setColor(QPalette::Dark, QColor(20, 20, 20));
    p.setColor(QPalette::Shadow, Qt::black);
    return p;
}

QImage paintFrame(QStyle *style, QSize device, QImage::Format format, const QRect &pane, QTabBar::Shape shape,
                  const QPalette &palette, const std::function<void(QPainter &)> &setUp)
{
    QImage img = noise(device, format);
    QPainter p(&img);
    // The "plain" case passes no function, and calling an empty std::function would throw.
    if (setUp)
        setUp(p);
    QStyleOptionTabWidgetFrame o;
    o.rect = pane;
    o.palette = palette;
    o.shape = shape;
    o.state = QStyle::State_Enabled;
    o.tabBarSize = QSize(120, 24);
    // The bar is placed on top of the pane whatever the shape: a pane at 10,30 gets its bar at
    // 12,6. Both styles receive the same option, so the comparison holds even where a real widget
    // would put the bar elsewhere.
    o.tabBarRect = QRect(pane.left() + 2, pane.top() - 24, 120, 24);
    o.selectedTabRect = QRect(pane.left() + 2, pane.top() - 24, 60, 24);
    style->drawPrimitive(QStyle::PE_FrameTabWidget, &o, &p);
    return img;
}

} // namespace

class TestQzStyle : public QObject
{
    Q_OBJECT
private slots:
    // The frame laid out by rectangles is Fusion's to the pixel: sizes from the smallest one
    // laid out to a whole window, every tab position, light and dark palettes, translucent
    // strokes over a busy background, 32-bit devices with and without alpha, clipped painting
    // and painters the rectangles cannot serve (scaled, antialiased, half-transparent).
    void frameIsFusionsPixelForPixel()
    {
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        TQzStyle ours;
        const QList<QRect> panes{QRect(3, 5, 9, 9), QRect(1, 1, 12, 8), QRect(10, 30, 300, 200),
                                 QRect(0, 24, 1280, 700), QRect(4, 4, 7, 400)};
        const QList<QTabBar::Shape> shapes{QTabBar::RoundedNorth, QTabBar::RoundedSouth, QTabBar::RoundedWest,
                                           QTabBar::RoundedEast, QTabBar::TriangularNorth};
        // The palette's current group is switched to Disabled while the option's state stays
        // enabled, so the colours looked up are the disabled ones.
        QPalette disabled = fusion->standardPalette();
        disabled.setCurrentColorGroup(QPalette::Disabled);
        const QList<QPalette> palettes{fusion->standardPalette(), darkPalette(), disabled};
        // Each entry pairs a name for the failure message with the painter change made before
        // drawing. With five shapes and three palettes these nine make 135 comparisons for a small
        // pane in one format.
        const QList<QPair<const char *, std::function<void(QPainter &)>>> painters{
            {"plain", nullptr},
            {"translated", [](QPainter &p) { p.translate(3, 2); }},
            {"partly off the device", [](QPainter &p) { p.translate(-5, -3); }},
            {"brushed", [](QPainter &p) { p.setBrush(Qt::Dense4Pattern); }},
            {"clipped", [](QPainter &p) {
                 // Two overlapping rectangles with a hole cut out give a clip that is not a single
                 // rectangle.
                 p.setClipRegion(QRegion(0, 0, 200, 300) + QRegion(150, 100, 400, 500) - QRegion(20, 40, 30, 30));
             }},
            {"scaled", [](QPainter &p) { p.scale(2, 2); }},
            {"antialiased", [](QPainter &p) { p.setRenderHint(QPainter::Antialiasing); }},
            {"half-transparent", [](QPainter &p) { p.setOpacity(0.5); }},
            {"half-pixel", [](QPainter &p) { p.translate(0.5, 0.5); }},
        };
        for (QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32, QImage::Format_RGB30,
                                      QImage::Format_RGBA64_Premultiplied, QImage::Format_RGB16}) {
            for (const QRect &pane : panes) {
                // a whole window's pane once per device kind (it costs the most to compare)
                const bool big = pane.width() > 400;
                // The 1280 by 700 pane is compared in two of the five formats, and below with the
                // first palette alone.
                if (big && format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_RGB30)
                    continue;
                // The device reaches past the pane, so strokes straying outside it are compared
                // too. QRect's right edge is left + width - 1, so the 9 by 9 pane at 3,5 has its
                // edges at 11 and 13 and gets a device of 31 by 33.
                const QSize device(pane.right() + 20, pane.bottom() + 20);
                for (QTabBar::Shape shape : shapes)
                    for (const QPalette &pal : big ? palettes.mid(0, 1) : palettes)
                        for (const auto &how : painters) {
                            const QImage expected = paintFrame(fusion.get(), device, format, pane, shape, pal, how.second);
                            const QImage got = paintFrame(&ours, device, format, pane, shape, pal, how.second);
                            if (got != expected)
                                QFAIL(qPrintable(QStringLiteral("pane %1x%2 at %3,%4, shape %5, %6, format %7")
                                                     .arg(pane.width()).arg(pane.height()).arg(pane.x()).arg(pane.y())
                                                     .arg(int(shape)).arg(QLatin1String(how.first)).arg(int(format))));
                        }
            }
        }
    }

    // Nested tab widgets as the windows build them look the same, and Fusion paints no pane at
    // its full size any more (the slow strokes are gone), only the small frame.
    void tabWidgetsLookTheSameAndLeaveTheStrokes()
    {
        // QWidget::setStyle does not pass on to child widgets, so the inner tab widget must be
        // given the style as well.
        auto build = [](QStyle *style) {
            auto *outer = new QTabWidget;
            outer->setStyle(style);
            auto *inner = new QTabWidget;
            inner->setStyle(style);
            inner->addTab(new QLabel(QStringLiteral("Turni")), QStringLiteral("Turni"));
            inner->addTab(new QLabel(QStringLiteral("Timbrature")), QStringLiteral("Timbrature"));
            auto *page = new QWidget;
            auto *lay = new QVBoxLayout(page);
            lay->addWidget(new QLabel(QStringLiteral("Quadratura")));
            lay->addWidget(inner);
            outer->addTab(page, QStringLiteral("Griglia"));
            outer->addTab(new QLabel(QStringLiteral("Totali")), QStringLiteral("Totali"));
            outer->resize(900, 640);
            return outer;
        };
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        // As the base of our style it sees exactly the frames that style hands on. The widget used
        // for the expected image has a separate Fusion and adds nothing to the list.
        auto *watched = new WatchedFusion;
        TQzStyle ours(watched);
        for (QTabWidget::TabPosition pos : {QTabWidget::North, QTabWidget::South, QTabWidget::West}) {
            // Widgets do not own a style set on them. These are destroyed at the end of each pass,
            // before the two styles declared outside the loop.
            std::unique_ptr<QTabWidget> a(build(fusion.get())), b(build(&ours));
            a->setTabPosition(pos);
            b->setTabPosition(pos);
            watched->frames.clear();
            const QImage expected = a->grab().toImage();
            const QImage got = b->grab().toImage();
            QCOMPARE(got.size(), expected.size());
            QVERIFY2(got == expected, qPrintable(QStringLiteral("tab position %1").arg(int(pos))));
            // Without this the loop below would pass on an empty list even if the recording style
            // had never been asked to paint a frame.
            QVERIFY(!watched->frames.isEmpty());
            for (const QSize &s : std::as_const(watched->frames))   // a pane squeezed to nothing is Fusion's
                QVERIFY2(s.width() < 20 || s.height() < 20, qPrintable(QStringLiteral("%1x%2").arg(s.width()).arg(s.height())));
        }
    }

    // A tab widget scrolled partly out of a scroll area's view looks the same too.
    void scrolledTabWidgetLooksTheSame()
    {
        // Both styles are declared before the widgets and so outlive them, since locals are
        // destroyed in reverse order.
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        TQzStyle ours;
        auto build = [](QStyle *style) {
            auto *area = new QScrollArea;
            auto *tabs = new QTabWidget;
            tabs->setStyle(style);
            tabs->addTab(new QLabel(QStringLiteral("Turni")), QStringLiteral("Turni"));
            tabs->setMinimumSize(600, 400);
            area->setWidget(tabs);
            area->resize(300, 200);
            area->show();
            // The scroll ranges depend on the laid-out view, so the area is shown first. Scrolling
            // to the far corner leaves the upper left of the 600 by 400 tab widget outside the 300
            // by 200 view.
            area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            return area;
        };
        std::unique_ptr<QScrollArea> a(build(fusion.get())), b(build(&ours));
        QVERIFY(QTest::qWaitForWindowExposed(a.get()));
        QVERIFY(QTest::qWaitForWindowExposed(b.get()));
        QCOMPARE(b->grab().toImage(), a->grab().toImage());
    }

    void programStyleReplacesOnlyFusion()
    {
        // Another style chosen for the application must be left alone.
        QApplication::setStyle(QStringLiteral("Windows"));
        QzUseProgramStyle(*qApp);
        QVERIFY(!dynamic_cast<TQzStyle *>(QApplication::style()));
        QApplication::setStyle(QStringLiteral("Fusion"));
        QzUseProgramStyle(*qApp);
        QVERIFY(dynamic_cast<TQzStyle *>(QApplication::style()));
        // A second call must keep the very same object and not wrap or replace it. Comparing
        // addresses is enough to show that.
        QStyle *once = QApplication::style();
        QzUseProgramStyle(*qApp);
        QCOMPARE(QApplication::style(), once);
    }
};

// With Qt Widgets in use this macro creates a QApplication, which the widgets and application
// style calls above need.
QTEST_MAIN(TestQzStyle)
#include "tst_qzstyle.moc"
