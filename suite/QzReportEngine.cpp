/*
 * Runs a report template over datasets and fills a list of pages with placed items. Prepare finds
 * the datasets, shows the select forms and calls layout, which places the bands in turn; printData
 * walks a dataset's rows and calls itself for nested data bands. Cell texts are evaluated through
 * QzReportMemo with the engine as context, so names, fields and functions come back through
 * ResolveName, ResolveField and CallUserFunction. The page position, the Line# stack and the
 * headers to reprint are members shared by the layout methods and are reset when the run ends.
 */
#include "suite/QzReportEngine.h"
#include "suite/QzError.h"
#include "suite/QzReportDataSet.h"
#include <QCoreApplication>
#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTime>

namespace {
// stands for "no handler knew the name"
const QString &unsetMarker()
{
    static const QString m = QStringLiteral("\x01QzReportUnset\x01");
    return m;
}
// The type is tested first, so a handler that sets a number, a date or even a null value counts as
// having answered.
bool isUnset(const QVariant &v)
{
    return v.typeId() == QMetaType::QString && v.toString() == unsetMarker();
}
}

QString QzReportTotalPagesMarker()
{
    return QStringLiteral("\x02TotalPages\x02");
}

TQzReportEngine::TQzReportEngine(QObject *parent) : QObject(parent) {}

TQzReportEngine::~TQzReportEngine()
{
    // Wrappers have no QObject parent; those made by a FindDataSet call outside a run may still be
    // here.
    qDeleteAll(m_wrappers);
}

void TQzReportEngine::AddDataModule(QObject *module)
{
    if (module && !m_modules.contains(module))
        m_modules << module;
}

// Modules added by hand come first, then direct children of the application whose whole object
// name matches a pattern, ignoring case. Modules destroyed since they were added are skipped
// through their QPointer.
QList<QObject *> TQzReportEngine::modules() const
{
    QList<QObject *> out;
    for (const QPointer<QObject> &m : m_modules)
        if (m)
            out << m;
    if (QCoreApplication *app = QCoreApplication::instance()) {
        for (const QString &pattern : DataModuleNames) {
            const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                        QRegularExpression::CaseInsensitiveOption);
            for (QObject *o : app->children())
                if (!out.contains(o) && re.match(o->objectName()).hasMatch())
                    out << o;
        }
    }
    return out;
}

TQzReportDataSet *TQzReportEngine::FindDataSet(const QString &name)
{
    // a run looks its datasets up once
    const QString key = name.toLower();
    // Only hits are cached, under the lower-case name. An entry whose dataset has been destroyed
    // reads as null and is looked up again.
    if (m_running) {
        const auto it = m_found.constFind(key);
        if (it != m_found.constEnd() && *it)
            return *it;
    }
    TQzReportDataSet *ds = lookUp(name);
    if (m_running && ds)
        m_found.insert(key, ds);
    return ds;
}

// Searches in three passes: report datasets of the modules, wrappers already made, then plain
// collections, which get a new wrapper. A wrapper whose collection is gone is passed over, so a
// new collection of the same name can be wrapped.
TQzReportDataSet *TQzReportEngine::lookUp(const QString &name)
{
    const QList<QObject *> mods = modules();
    for (QObject *m : mods)
        for (TQzReportDataSet *ds : m->findChildren<TQzReportDataSet *>())
            if (ds->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return ds;
    for (TQzReportDataSet *w : m_wrappers)
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0 && w->DataSet())
            return w;
    for (QObject *m : mods)
        for (QzQueryCollection *q : m->findChildren<QzQueryCollection *>())
            if (q->objectName().compare(name, Qt::CaseInsensitive) == 0) {
                auto *w = new TQzReportDataSet(nullptr, q->objectName(), q);
                // m_wrappers owns the new object until the run's clean-up, so a pointer to it must
                // not be kept beyond the run.
                m_wrappers << w;
                return w;
            }
    return nullptr;
}

// Built-in names are tested before OnGetValue, so a handler cannot replace them.
bool TQzReportEngine::ResolveName(const QString &name, QVariant &value)
{
    if (name.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0) {
        value = qlonglong(m_pageNo);
        return true;
    }
    if (name.compare(QLatin1String("TotalPages#"), Qt::CaseInsensitive) == 0) {
        // Expressions see a text here, not a number: with 3 pages, [TotalPages#+1] prints "31".
        value = QzReportTotalPagesMarker();
        return true;
    }
    if (name.compare(QLatin1String("Line#"), Qt::CaseInsensitive) == 0) {
        value = qlonglong(m_lines.isEmpty() ? 0 : m_lines.last());
        return true;
    }
    if (name.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0) {
        value = QDate::currentDate();
        return true;
    }
    if (name.compare(QLatin1String("Time"), Qt::CaseInsensitive) == 0) {
        value = QTime::currentTime();
        return true;
    }
    if (OnGetValue) {
        QVariant v = unsetMarker();
        OnGetValue(name, v);
        if (!isUnset(v)) {
            value = v;
            return true;
        }
    }
    return false;
}

bool TQzReportEngine::ResolveField(const QString &dataSet, const QString &field, QVariant &value)
{
    TQzReportDataSet *ds = FindDataSet(dataSet);
    return ds && ds->Value(field, value);
}

// The handler gets the first three arguments as source text, not as values; any further ones are
// not passed on.
bool TQzReportEngine::CallUserFunction(const QString &name, const QStringList &argTexts, QVariant &value)
{
    if (!OnUserFunction)
        return false;
    QVariant v = unsetMarker();
    OnUserFunction(name, argTexts.value(0), argTexts.value(1), argTexts.value(2), v);
    if (isUnset(v))
        return false;
    value = v;
    return true;
}

bool TQzReportEngine::Prepare(const QzRptTemplate &report, QzReportPages &pages, QWidget *dialogParent)
{
    // Thrown before finish exists, so a refused call leaves the state of the active run alone and
    // does not fire OnEndReport.
    if (m_running)
        throw QzError(QStringLiteral("È già in corso un'altra stampa"));
    m_running = true;
    m_found.clear();
    QList<TQzReportDataSet *> used;
    // The filters are reset before the wrappers are deleted, because a used dataset may be a
    // wrapper. m_running is cleared before OnEndReport, so that handler may start another run.
    auto finish = [&]() {
        // a selection lasts one run
        for (TQzReportDataSet *ds : used)
            ds->RowFilter = nullptr;
        m_found.clear();
        qDeleteAll(m_wrappers);
        m_wrappers.clear();
        m_reprint.clear();
        m_lines.clear();
        m_report = nullptr;
        m_pages = nullptr;
        m_running = false;
        if (OnEndReport)
            OnEndReport();
    };
    try {
        // Every name is resolved before the first select form shows, so a missing dataset fails
        // before the user is asked anything.
        for (const QString &name : report.DataSetNames()) {
            TQzReportDataSet *ds = FindDataSet(name);
            if (!ds)
                throw QzError(QStringLiteral("Dataset di stampa \"%1\" non trovato").arg(name));
            used << ds;
        }
        for (TQzReportDataSet *ds : used) {
            auto *sel = qobject_cast<TQzfrDBDataSet *>(ds);
            if (sel && sel->ShowSelectForm && !sel->SelectFormClass.isEmpty() && !sel->RunSelectForm(dialogParent)) {
                finish();
                return false;
            }
        }
        // Makes the engine the current context, so QzReportCalc called without a context during
        // layout resolves names against this run. The select forms above run outside it.
        QzExprContextScope scope(this);
        layout(report, pages);
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return true;
}

void TQzReportEngine::layout(const QzRptTemplate &report, QzReportPages &pages)
{
    m_report = &report;
    m_pages = &pages;
    pages.Pages.clear();
    pages.Title = report.title;
    pages.Landscape = report.landscape;
    pages.PaperSize = report.PaperSize();
    m_pageNo = 0;
    const QzRptBand *footer = report.band(QzRptBand::PageFooter);
    const double printable = pages.PaperSize.height() - report.margins.top() - report.margins.bottom();
    // Body bands must end above the footer: paper 297 high, margins of 10 and 10 and a footer of
    // 15 give a printable 277 and an m_bottom of 262.
    m_bottom = printable - (footer ? footer->height : 0.0);
    // A page is opened before any band is looked at, so even a template without body bands yields
    // one page.
    startPage();
    for (const QzRptBand &b : report.bands) {
        if (b.kind == QzRptBand::PageHeader || b.kind == QzRptBand::PageFooter)
            continue;
        if (b.kind == QzRptBand::Data)
            printData(b);
        else
            place(b);
    }
    endPage();
    // The count is known only after the last page is closed. Stretch heights were already measured
    // with the marker in the text.
    const QString marker = QzReportTotalPagesMarker();
    const QString total = QString::number(pages.Pages.size());
    for (QzRptPage &p : pages.Pages)
        for (QzRptItem &it : p.items)
            it.text.replace(marker, total);
}

void TQzReportEngine::startPage()
{
    m_pages->Pages.append(QzRptPage());
    // Raised before the headers are rendered, so their Page# names the new page.
    ++m_pageNo;
    m_pageOpen = true;
    m_y = 0;
    if (const QzRptBand *h = m_report->band(QzRptBand::PageHeader))
        m_y += placeAt(*h, m_y);
    for (const QzRptBand *h : m_reprint)
        m_y += placeAt(*h, m_y);
    // place compares m_y with this height to tell whether a body band has been printed on the
    // page.
    m_freshY = m_y;
}

// The footer goes to m_bottom however full the page is, and is rendered now, while Page# still
// names the page being closed.
void TQzReportEngine::endPage()
{
    if (!m_pageOpen)
        return;
    if (const QzRptBand *f = m_report->band(QzRptBand::PageFooter))
        placeAt(*f, m_bottom);
    m_pageOpen = false;
}

namespace {
// Height in millimetres of a text wrapped into a width, measured at a fixed scale.
double wrappedHeight(const QzRptFont &f, const QString &text, double widthMm)
{
    const double scale = 12.0;   // units per millimetre, near a 300 dpi page
    QFont font(f.family);
    // Points become millimetres, then units: 10 pt is 3.53 mm, which gives 42 pixels.
    font.setPixelSize(qMax(1, qRound(f.size / 72.0 * 25.4 * scale)));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    const QFontMetricsF fm(font);
    // The width is cut by 1 mm before wrapping, so a 40 mm cell wraps at 39 mm or 468 units. The
    // huge height leaves the text unlimited downwards.
    const QRectF r = fm.boundingRect(QRectF(0, 0, qMax(1.0, widthMm - 1.0) * scale, 1e7),
                                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    return r.height() / scale + 0.6;
}
}

// Evaluates the cell texts and gives items placed relative to the band's own corner. Each call
// evaluates the expressions again, handlers included.
QList<QzRptItem> TQzReportEngine::render(const QzRptBand &band, double &height)
{
    QList<QzRptItem> items;
    height = band.height;
    for (const QzRptCell &c : band.cells) {
        QzRptItem it;
        it.kind = c.kind;
        it.rect = c.rect;
        it.font = c.font;
        it.align = c.align;
        it.frame = c.frame;
        it.wrap = c.wrap;
        it.band = band.name;
        if (c.kind == QzRptCell::Text)
            it.text = QzReportMemo(c.text, this);
        // a stretching band grows to its longest wrapped text
        if (band.stretch && c.kind == QzRptCell::Text && c.wrap && !it.text.isEmpty()) {
            // Cells grow but do not shrink: a cell at top 2 with height 5 that needs 9.2 ends at
            // 11.2, and a band of 8 becomes 11.2 high.
            const double need = wrappedHeight(c.font, it.text, c.rect.width());
            if (need > it.rect.height())
                it.rect.setHeight(need);
            height = qMax(height, it.rect.bottom());
        }
        items << it;
    }
    return items;
}

void TQzReportEngine::append(QList<QzRptItem> items, double y)
{
    QzRptPage &page = m_pages->Pages.last();
    const double left = m_report->margins.left();
    const double top = m_report->margins.top() + y;
    for (QzRptItem &it : items) {
        it.rect.translate(left, top);
        page.items << it;
    }
}

void TQzReportEngine::place(const QzRptBand &band)
{
    double h = 0;
    // Rendered before the fit test, because a stretching band's height depends on its evaluated
    // texts. With m_bottom 262, a band of 8 at m_y 255 would end at 263 and moves to a new page.
    QList<QzRptItem> items = render(band, h);
    // a band that does not fit goes to a new page, unless the page holds nothing else yet
    if (m_y + h > m_bottom + 1e-6 && m_y > m_freshY + 1e-6) {
        endPage();
        startPage();
        items = render(band, h);   // its texts may name the page
    }
    append(items, m_y);
    m_y += h;
}

// Neither checks the fit nor moves m_y, so startPage and endPage can use it without causing
// another page break.
double TQzReportEngine::placeAt(const QzRptBand &band, double y)
{
    double h = 0;
    append(render(band, h), y);
    return h;
}

void TQzReportEngine::printData(const QzRptBand &band)
{
    TQzReportDataSet *ds = FindDataSet(band.dataSet);
    if (!ds)
        throw QzError(QStringLiteral("Dataset di stampa \"%1\" non trovato").arg(band.dataSet));
    ds->Open();
    // Read again on each call: for a nested band, the parent's GoTo may have re-opened this
    // dataset with other rows.
    QList<int> rows = ds->PrintRows();
    // the filter may read the row's details: each row is visited once before printing
    if (!band.filter.isEmpty()) {
        QList<int> kept;
        for (int row : rows) {
            ds->GoTo(row);
            if (QzExprToBool(QzReportCalc(band.filter, this)))
                kept << row;
        }
        rows = kept;
    }
    if (rows.isEmpty()) {
        if (const QzRptBand *empty = band.child(QzRptBand::Empty))
            place(*empty);
        return;
    }
    const QzRptBand *header = band.child(QzRptBand::Header);
    if (header) {
        // Placed before it joins m_reprint; the other way round, a page break caused by the header
        // itself would print it twice.
        place(*header);
        if (header->reprint)
            m_reprint << header;
    }
    const QList<const QzRptBand *> groupHeaders = band.children_of(QzRptBand::GroupHeader);
    const QList<const QzRptBand *> groupFooters = band.children_of(QzRptBand::GroupFooter);
    QStringList lastGroup;
    for (int i = 0; i < groupHeaders.size(); ++i)
        lastGroup << QString();
    m_lines << 0;
    for (int idx = 0; idx < rows.size(); ++idx) {
        ds->GoTo(rows.at(idx));
        m_lines.last() = idx + 1;
        if (band.newPage && idx > 0) {
            endPage();
            startPage();
        }
        // a change of an outer group prints the inner group headers too
        bool changed = idx == 0;
        for (int g = 0; g < groupHeaders.size(); ++g) {
            // Groups are compared as printed text, so 1.001 and 1.002, both "1,00", belong to one
            // group.
            const QString v = QzExprToText(QzReportCalc(groupHeaders.at(g)->expr, this));
            // For region and city, rows (A,X), (A,Y), (B,Y) print both headers, then city, then
            // both again: the region change carries over although the city stays Y.
            changed = changed || v != lastGroup.at(g);
            lastGroup[g] = v;
            if (changed)
                place(*groupHeaders.at(g));
        }
        place(band);
        for (const QzRptBand &child : band.children) {
            if (child.kind == QzRptBand::Data) {
                printData(child);
            } else if (child.kind == QzRptBand::Repeat) {
                // Zero or a negative count prints nothing; a count of 3 prints the band with Line#
                // 1, 2 and 3.
                const qlonglong n = QzExprToInt(QzReportCalc(child.expr, this));
                if (n > 10000)
                    throw QzError(QStringLiteral("Banda ripetuta %1 volte: il massimo è 10000").arg(n));
                m_lines << 0;
                for (qlonglong k = 0; k < n; ++k) {
                    m_lines.last() = int(k + 1);
                    place(child);
                }
                m_lines.removeLast();
            }
        }
        // a group ends at the last row or where the next row's value differs
        QList<bool> ends;
        bool outerEnded = idx == rows.size() - 1;
        for (const QzRptBand *g : groupFooters) {
            if (!outerEnded) {
                const QString now = QzExprToText(QzReportCalc(g->expr, this));
                // Looking ahead reads the next row's fields without moving, so the scroll handlers
                // do not re-open the details still being printed. The peek is undone even when the
                // expression throws.
                ds->SetPeekRow(rows.at(idx + 1));
                QString next;
                try {
                    next = QzExprToText(QzReportCalc(g->expr, this));
                } catch (...) {
                    ds->SetPeekRow(-1);
                    throw;
                }
                ds->SetPeekRow(-1);
                outerEnded = now != next;
            }
            ends << outerEnded;
        }
        // Footers close from the innermost group outwards, the reverse of the headers.
        for (int g = groupFooters.size() - 1; g >= 0; --g)
            if (ends.at(g))
                place(*groupFooters.at(g));
    }
    // Dropped before the footer is placed, so a page break there does not repeat the header above
    // no rows.
    if (header)
        m_reprint.removeAll(header);
    // the footer's [Line#] is the number of rows printed
    if (const QzRptBand *footer = band.child(QzRptBand::Footer))
        place(*footer);
    m_lines.removeLast();
}
