/*
 * Turns a report template in XML into a tree of bands and cells, refusing what it can't accept
 * with a QzError that names the line. FromXml reads the root's page settings, then readBand
 * handles each child element, calling itself for bands nested in a data band and cell for the
 * rest. Fonts flow down the same path from report to band to cell, each level overriding only the
 * attributes it states. Expressions, counts and filters are kept as text and not evaluated here.
 */
#include "suite/QzReportTemplate.h"
#include "suite/QzError.h"
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// Never returns, so code after a failed check can rely on the check having passed. The line is the
// one the parser recorded for the element.
[[noreturn]] void fail(const QDomElement &e, const QString &what)
{
    throw QzError(QStringLiteral("Modello di stampa non valido (riga %1): %2").arg(e.lineNumber()).arg(what));
}

double num(const QDomElement &e, const char *attr, double def, bool required = false)
{
    const QString s = e.attribute(QLatin1String(attr));
    if (s.isEmpty()) {
        if (required)
            fail(e, QStringLiteral("manca l'attributo %1 di <%2>").arg(QLatin1String(attr), e.tagName()));
        return def;
    }
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (!ok || d < 0)
        fail(e, QStringLiteral("valore \"%1\" non valido per %2").arg(s, QLatin1String(attr)));
    return d;
}

// Accepts 1, true, si and yes in upper or lower case; other non-empty text counts as false and
// isn't reported, so "on" switches nothing on.
bool flag(const QDomElement &e, const char *attr, bool def = false)
{
    const QString s = e.attribute(QLatin1String(attr)).trimmed().toLower();
    if (s.isEmpty())
        return def;
    return s == QLatin1String("1") || s == QLatin1String("true") || s == QLatin1String("si") || s == QLatin1String("yes");
}

QzRptFont readFont(const QDomElement &e, const QzRptFont &inherited)
{
    QzRptFont f = inherited;
    if (e.hasAttribute(QStringLiteral("font")))
        f.family = e.attribute(QStringLiteral("font"));
    f.size = num(e, "size", inherited.size);
    if (f.size <= 0)
        fail(e, QStringLiteral("dimensione del carattere non valida"));
    // Presence is tested before the value, so bold="0" can switch off a bold inherited from the
    // band.
    if (e.hasAttribute(QStringLiteral("bold")))
        f.bold = flag(e, "bold");
    if (e.hasAttribute(QStringLiteral("italic")))
        f.italic = flag(e, "italic");
    return f;
}

QzRptCell cell(const QDomElement &e, const QzRptFont &inherited)
{
    QzRptCell c;
    const QString tag = e.tagName();
    if (tag == QLatin1String("text"))
        c.kind = QzRptCell::Text;
    else if (tag == QLatin1String("line"))
        c.kind = QzRptCell::Line;
    else if (tag == QLatin1String("rect"))
        c.kind = QzRptCell::Rect;
    else
        fail(e, QStringLiteral("elemento <%1> sconosciuto").arg(tag));
    // Text needs a width and a height, a rect only a width, and a line neither: w="50" alone gives
    // a horizontal line of 50 mm. num refuses negative extents, so a line can't run leftwards or
    // upwards from its start.
    c.rect = QRectF(num(e, "x", 0), num(e, "y", 0), num(e, "w", 0, c.kind != QzRptCell::Line),
                    num(e, "h", 0, c.kind == QzRptCell::Text));
    c.font = readFont(e, inherited);
    c.text = e.text();
    int h = Qt::AlignLeft;
    const QString a = e.attribute(QStringLiteral("align"), QStringLiteral("left")).toLower();
    if (a == QLatin1String("center")) h = Qt::AlignHCenter;
    else if (a == QLatin1String("right")) h = Qt::AlignRight;
    else if (a != QLatin1String("left")) fail(e, QStringLiteral("allineamento \"%1\" sconosciuto").arg(a));
    int v = Qt::AlignVCenter;
    const QString va = e.attribute(QStringLiteral("valign"), QStringLiteral("middle")).toLower();
    if (va == QLatin1String("top")) v = Qt::AlignTop;
    else if (va == QLatin1String("bottom")) v = Qt::AlignBottom;
    else if (va != QLatin1String("middle")) fail(e, QStringLiteral("allineamento verticale \"%1\" sconosciuto").arg(va));
    c.align = h | v;
    c.frame = flag(e, "frame");
    c.wrap = flag(e, "wrap");
    return c;
}

// The one table of band names: it maps element to kind, tells bands from cells in readBand, and is
// searched backwards by KindName, so each kind needs a single name.
const QHash<QString, QzRptBand::Kind> &bandKinds()
{
    static const QHash<QString, QzRptBand::Kind> k = {
        {QStringLiteral("pageHeader"), QzRptBand::PageHeader}, {QStringLiteral("title"), QzRptBand::Title},
        {QStringLiteral("data"), QzRptBand::Data},             {QStringLiteral("header"), QzRptBand::Header},
        {QStringLiteral("groupHeader"), QzRptBand::GroupHeader}, {QStringLiteral("groupFooter"), QzRptBand::GroupFooter},
        {QStringLiteral("repeat"), QzRptBand::Repeat},         {QStringLiteral("footer"), QzRptBand::Footer},
        {QStringLiteral("summary"), QzRptBand::Summary},       {QStringLiteral("pageFooter"), QzRptBand::PageFooter},
        {QStringLiteral("empty"), QzRptBand::Empty}};
    return k;
}

// topLevel is true for children of the report element and false inside a data band, and picks
// which kinds are allowed. Data is allowed in both places, which is what lets detail bands nest.
QzRptBand readBand(const QDomElement &e, const QzRptFont &inherited, bool topLevel)
{
    QzRptBand b;
    // An unknown name yields the default kind, PageHeader, which would pass as allowed at the top
    // level; the contains test below is what refuses it.
    b.kind = bandKinds().value(e.tagName());
    const bool inData = !topLevel;
    const bool allowed = topLevel ? (b.kind == QzRptBand::PageHeader || b.kind == QzRptBand::Title || b.kind == QzRptBand::Data
                                     || b.kind == QzRptBand::Summary || b.kind == QzRptBand::PageFooter)
                                  : (b.kind != QzRptBand::PageHeader && b.kind != QzRptBand::Title
                                     && b.kind != QzRptBand::Summary && b.kind != QzRptBand::PageFooter);
    if (!bandKinds().contains(e.tagName()) || !allowed)
        fail(e, inData ? QStringLiteral("<%1> non ammesso dentro <data>").arg(e.tagName())
                       : QStringLiteral("<%1> non ammesso qui").arg(e.tagName()));
    b.height = num(e, "height", 0, true);
    b.dataSet = e.attribute(QStringLiteral("dataset")).trimmed();
    if (b.kind == QzRptBand::Data && b.dataSet.isEmpty())
        fail(e, QStringLiteral("<data> senza dataset"));
    b.expr = e.attribute(b.kind == QzRptBand::Repeat ? QStringLiteral("count") : QStringLiteral("expr")).trimmed();
    if ((b.kind == QzRptBand::Repeat || b.kind == QzRptBand::GroupHeader || b.kind == QzRptBand::GroupFooter) && b.expr.isEmpty())
        fail(e, QStringLiteral("<%1> senza %2").arg(e.tagName(), b.kind == QzRptBand::Repeat ? QStringLiteral("count") : QStringLiteral("expr")));
    if (b.kind == QzRptBand::Data)
        b.filter = e.attribute(QStringLiteral("filter")).trimmed();
    b.newPage = flag(e, "newPage");
    b.reprint = flag(e, "reprint");
    b.stretch = flag(e, "stretch");
    // A data band takes its dataset as its name and ignores a name attribute.
    b.name = b.kind == QzRptBand::Data ? b.dataSet : e.attribute(QStringLiteral("name"), e.tagName());
    const QzRptFont f = readFont(e, inherited);
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        // Bands and cells go to separate lists. Each list keeps document order, but the order
        // between a cell and a nested band is lost.
        if (bandKinds().contains(c.tagName())) {
            if (b.kind != QzRptBand::Data)
                fail(c, QStringLiteral("<%1> ammesso solo dentro <data>").arg(c.tagName()));
            b.children << readBand(c, f, false);
        } else {
            b.cells << cell(c, f);
        }
    }
    return b;
}

} // namespace

// The first child of the kind wins. The pointer goes into children, so it is valid only while that
// list is left unchanged.
const QzRptBand *QzRptBand::child(Kind k) const
{
    for (const QzRptBand &b : children)
        if (b.kind == k)
            return &b;
    return nullptr;
}

QList<const QzRptBand *> QzRptBand::children_of(Kind k) const
{
    QList<const QzRptBand *> out;
    for (const QzRptBand &b : children)
        if (b.kind == k)
            out << &b;
    return out;
}

QString QzRptBand::KindName(Kind k)
{
    return bandKinds().key(k);
}

const QzRptBand *QzRptTemplate::band(QzRptBand::Kind k) const
{
    for (const QzRptBand &b : bands)
        if (b.kind == k)
            return &b;
    return nullptr;
}

namespace {
// Visits a band before its children, so outer datasets come first. Names differing only in case
// count as one and the first spelling is kept: frdX, frdY, FRDX gives frdX, frdY.
void collect(const QzRptBand &b, QStringList &out)
{
    if (b.kind == QzRptBand::Data && !out.contains(b.dataSet, Qt::CaseInsensitive))
        out << b.dataSet;
    for (const QzRptBand &c : b.children)
        collect(c, out);
}
}

QStringList QzRptTemplate::DataSetNames() const
{
    QStringList out;
    for (const QzRptBand &b : bands)
        collect(b, out);
    return out;
}

QzRptTemplate QzRptTemplate::FromXml(const QString &xml)
{
    QDomDocument doc;
    QString err;
    int line = 0, col = 0;
    if (!doc.setContent(xml, &err, &line, &col))
        throw QzError(QStringLiteral("Modello di stampa non valido (riga %1): %2").arg(line).arg(err));
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("report"))
        fail(root, QStringLiteral("l'elemento principale deve essere <report>"));
    QzRptTemplate t;
    t.title = root.attribute(QStringLiteral("title"));
    const QString page = root.attribute(QStringLiteral("page"), QStringLiteral("A4")).toUpper();
    if (page == QLatin1String("A4")) t.pageSize = QSizeF(210, 297);
    else if (page == QLatin1String("A3")) t.pageSize = QSizeF(297, 420);
    else if (page == QLatin1String("A5")) t.pageSize = QSizeF(148, 210);
    else fail(root, QStringLiteral("formato di pagina \"%1\" sconosciuto").arg(page));
    const QString o = root.attribute(QStringLiteral("orientation"), QStringLiteral("portrait")).toLower();
    if (o != QLatin1String("portrait") && o != QLatin1String("landscape"))
        fail(root, QStringLiteral("orientamento \"%1\" sconosciuto").arg(o));
    t.landscape = o == QLatin1String("landscape");
    if (root.hasAttribute(QStringLiteral("margins"))) {
        // Left, top, right, bottom. "10,5,10" fails for having three parts and "10,5,x,5" at its
        // third value; both end in the same error.
        const QStringList m = root.attribute(QStringLiteral("margins")).split(QLatin1Char(','));
        bool ok = m.size() == 4;
        double v[4] = {0, 0, 0, 0};
        for (int i = 0; ok && i < 4; ++i) {
            v[i] = m.at(i).trimmed().toDouble(&ok);
            ok = ok && v[i] >= 0;
        }
        if (!ok)
            fail(root, QStringLiteral("margini \"%1\" non validi").arg(root.attribute(QStringLiteral("margins"))));
        t.margins = QMarginsF(v[0], v[1], v[2], v[3]);
    }
    QzRptFont base;
    base.family = QStringLiteral("DejaVu Sans");
    t.font = readFont(root, base);
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        t.bands << readBand(e, t.font, true);
    // Checked against the paper as turned: A5 landscape is 210 by 148, so top and bottom margins
    // of 74 each leave no height and are refused.
    const QSizeF paper = t.PaperSize();
    if (t.margins.left() + t.margins.right() >= paper.width() || t.margins.top() + t.margins.bottom() >= paper.height())
        fail(root, QStringLiteral("margini più grandi della pagina"));
    return t;
}

QzRptTemplate QzRptTemplate::FromFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw QzError(QStringLiteral("Modello di stampa \"%1\" non trovato").arg(QFileInfo(path).fileName()));
    // The file is taken as UTF-8 whatever encoding its XML declaration names.
    return FromXml(QString::fromUtf8(f.readAll()));
}
