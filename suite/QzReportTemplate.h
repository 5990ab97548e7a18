#pragma once
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// A report template, read from an XML file. Sizes and positions are millimetres.
//
// <report title="..." page="A4" orientation="portrait|landscape" margins="l,t,r,b"
//         font="DejaVu Sans" size="9">
//   <pageHeader height="12"> cells </pageHeader>
//   <title height="10"> cells </title>
//   <data dataset="frdX" height="5" newPage="0|1"> cells      one row of the dataset
//         filter="expr"                                      only the rows where it is true
//     <header height="6" reprint="0|1"> cells </header>      before the first row (again on
//                                                            each new page with reprint="1")
//     <groupHeader expr="frdX.FIELD" height="6"> ... </groupHeader>   when the value changes
//     <groupFooter expr="frdX.FIELD" height="6"> ... </groupFooter>   after a group's last row
//     <data dataset="frdY" height="5"> ... </data>          details, after each row
//     <repeat count="iCount" height="5"> ... </repeat>      count times after each row; [Line#]
//                                                            is 1, 2, ...
//     <footer height="6"> ... </footer>                      after the last row
//     <empty height="6"> ... </empty>                        instead of the rows when none is printed
//   </data>
//   Any band with stretch="1" grows to the height its wrapping texts (wrap="1") need.
//   <summary height="8"> cells </summary>
//   <pageFooter height="8"> cells </pageFooter>
// </report>
//
// Cells: <text x y w h size bold italic align="left|center|right" valign="top|middle|bottom"
//         frame="0|1" wrap="0|1">text with [expressions]</text>, <line x y w h/> (a line from
// (x,y) to (x+w,y+h)), <rect x y w h/>.
struct QzRptFont
{
    QString family;
    double size = 9.0;   // points
    bool bold = false;
    bool italic = false;
};

struct QzRptCell
{
    enum Kind { Text, Line, Rect };
    Kind kind = Text;
    QRectF rect;          // inside the band
    QString text;         // cell text with [expressions]
    QzRptFont font;
    int align = 0;        // Qt::Alignment flags
    bool frame = false;
    bool wrap = false;
};

struct QzRptBand
{
    enum Kind { PageHeader, Title, Data, Header, GroupHeader, GroupFooter, Repeat, Footer, Summary, PageFooter, Empty };
    Kind kind = Data;
    QString name;         // the dataset for a data band, else the element's name or kind
    double height = 0;
    QString dataSet;      // data bands
    QString expr;         // group bands: the value; repeat bands: the count
    QString filter;       // data bands: rows are printed only where it is true (all when empty)
    bool newPage = false; // data bands: each row after the first starts a page
    bool reprint = false; // headers: again at the top of each new page
    bool stretch = false; // grows to the height of its wrapped texts
    QList<QzRptCell> cells;
    QList<QzRptBand> children;

    const QzRptBand *child(Kind k) const;
    QList<const QzRptBand *> children_of(Kind k) const;
    static QString KindName(Kind k);
};

struct QzRptTemplate
{
    QString title;
    QSizeF pageSize{210.0, 297.0};
    bool landscape = false;
    QMarginsF margins{15.0, 12.0, 15.0, 12.0};
    QzRptFont font;
    QList<QzRptBand> bands;   // page header, title, data, summary, page footer

    QSizeF PaperSize() const { return landscape ? pageSize.transposed() : pageSize; }
    const QzRptBand *band(QzRptBand::Kind k) const;
    // The datasets of every data band, outer bands first.
    QStringList DataSetNames() const;

    // Throws QzError with the reason and the line of a malformed template.
    static QzRptTemplate FromXml(const QString &xml);
    static QzRptTemplate FromFile(const QString &path);
};
