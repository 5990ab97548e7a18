/*
 * Runs a user's search over a prepared SQL statement and lets one result row be chosen. SetSql
 * comes first: it stores the statement and reads its result columns, which the setters then adjust
 * and which drive both the grid and the field combo. Search turns the typed text and the chosen
 * column into a condition and an order through QzFillSearchSql, then fills the grid. The raw
 * values go to m_rows in the same row and column order as the grid's model, so a grid position
 * finds its value directly. The first showing runs a search by itself if none has succeeded yet.
 */
#include "suite/QzSearchForm.h"
#include "suite/QzConnection.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSearch.h"
#include "suite/QzSql.h"
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

TfmQzSearch::TfmQzSearch(QWidget *parent, const QSqlDatabase &db)
    : TfmQzOkCancDlg(parent), m_db(db.isValid() ? db : qqoQzGlobConn())
{
    setObjectName(QStringLiteral("fmQzSearch"));
    setWindowTitle(QStringLiteral("Ricerca"));
    auto *layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    edSearch = new QLineEdit(Body());
    edSearch->setObjectName(QStringLiteral("edSearch"));
    // room for a time, a code or the start of a surname
    edSearch->setMinimumWidth(edSearch->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12);
    cbField = new QComboBox(Body());
    cbField->setObjectName(QStringLiteral("cbField"));
    auto *buSearch = new QPushButton(QStringLiteral("Cerca"), Body());
    buSearch->setObjectName(QStringLiteral("buSearch"));
    // Push buttons in a dialog are auto-default, so without this Enter could press Cerca instead
    // of the dialog's own default button.
    buSearch->setAutoDefault(false);
    row->addWidget(new QLabel(QStringLiteral("Cerca:"), Body()));
    row->addWidget(edSearch, 1);
    row->addWidget(cbField);
    row->addWidget(buSearch);
    layout->addLayout(row);
    grSearch = new QTableView(Body());
    grSearch->setObjectName(QStringLiteral("grSearch"));
    grSearch->setSelectionBehavior(QAbstractItemView::SelectRows);
    grSearch->setSelectionMode(QAbstractItemView::SingleSelection);
    grSearch->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grSearch->verticalHeader()->hide();
    grSearch->setWordWrap(false);   // one line per row: a narrow column elides, never folds
    m_model = new QStandardItemModel(this);
    grSearch->setModel(m_model);
    layout->addWidget(grSearch, 1);
    resize(400, 400);

    // The slots go through searchSafely because Qt does not support an exception leaving a slot.
    connect(buSearch, &QPushButton::clicked, this, &TfmQzSearch::searchSafely);
    connect(edSearch, &QLineEdit::returnPressed, this, &TfmQzSearch::searchSafely);
    connect(grSearch, &QTableView::doubleClicked, this, [this]() { if (CanClose()) accept(); });
}

// Rebuilds m_columns with default settings, so titles, widths and flags set earlier are lost: call
// it before the column setters. It throws if the probe cannot be opened, and m_columns is then
// already empty.
void TfmQzSearch::SetSql(const QString &sql, const QzParams &params)
{
    m_sql = sql;
    m_params = params;
    m_columns.clear();
    m_searched = false;
    // Only the columns are wanted here: a constant condition that reads no row.
    QString probe = sql;
    probe.replace(QLatin1String("##WHERE##"), QStringLiteral("1=0"), Qt::CaseInsensitive);
    probe.replace(QLatin1String("##ORDERBY##"), QString(), Qt::CaseInsensitive);
    QzQuery q(m_db, probe);
    // The probe keeps the statement's own placeholders, so it needs their values too.
    q.params() = m_params;
    q.open();
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        Column c;
        // Upper case matters: the combo stores this name as item data and findData compares it
        // case-sensitively.
        c.field = rec.fieldName(i).toUpper();
        c.searchName = c.field;
        c.title = c.field;
        m_columns << c;
    }
    if (m_keyField.isEmpty() && !m_columns.isEmpty())
        m_keyField = m_columns.first().field;
    applyColumns();
    fillFieldCombo();
}

// The index also serves as the grid column and as the position inside each m_rows entry. Of two
// columns with the same name the first is found.
int TfmQzSearch::ColumnIndex(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// An index out of range is ignored, here and in the other column setters, so the -1 of ColumnIndex
// can be passed straight in.
void TfmQzSearch::SetColumnTitle(int i, const QString &title)
{
    if (i < 0 || i >= m_columns.size()) return;
    m_columns[i].title = title;
    applyColumns();
    fillFieldCombo();
}

void TfmQzSearch::SetColumnVisible(int i, bool visible)
{
    if (i < 0 || i >= m_columns.size()) return;
    m_columns[i].visible = visible;
    applyColumns();
}

void TfmQzSearch::SetColumnSearchable(int i, bool searchable)
{
    if (i < 0 || i >= m_columns.size()) return;
    m_columns[i].searchable = searchable;
    fillFieldCombo();
}

// The name goes into the SQL text and is checked only when Search runs: "c.NAME" is accepted,
// "UPPER(NAME)" makes QzFillSearchSql throw.
void TfmQzSearch::SetColumnSearchName(int i, const QString &expr)
{
    if (i < 0 || i >= m_columns.size()) return;
    m_columns[i].searchName = expr;
}

void TfmQzSearch::SetColumnWidth(int i, int width)
{
    if (i < 0 || i >= m_columns.size()) return;
    m_columns[i].width = width;
    applyColumns();
}

void TfmQzSearch::SetFormWidth(int width)
{
    resize(width, height());
}

// Before SetSql the combo is empty, so the name is only remembered and fillFieldCombo picks it up
// later.
void TfmQzSearch::SetSearchField(const QString &field)
{
    m_searchField = field;
    const int i = cbField->findData(field.toUpper());
    if (i >= 0)
        cbField->setCurrentIndex(i);
}

void TfmQzSearch::SetSearchText(const QString &text)
{
    edSearch->setText(text);
}

QString TfmQzSearch::SearchText() const
{
    return edSearch->text();
}

void TfmQzSearch::applyColumns()
{
    m_model->setColumnCount(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i) {
        m_model->setHeaderData(i, Qt::Horizontal, m_columns.at(i).title);
        grSearch->setColumnHidden(i, !m_columns.at(i).visible);
        if (m_columns.at(i).width > 0)
            grSearch->setColumnWidth(i, m_columns.at(i).width);
    }
}

void TfmQzSearch::FitToColumns()
{
    int needed = 0;
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).visible)
            needed += grSearch->columnWidth(i);
    // Visible columns of 120 and 200, a scroll bar of 17 and a frame of 1 need 320 + 17 + 2 + 40 =
    // 379 pixels, so a form 400 wide stays as it is.
    needed += grSearch->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * grSearch->frameWidth() + 40;
    if (layout())
        needed = qMax(needed, layout()->minimumSize().width());
    // Applied last, so the screen's limit wins over the layout's minimum.
    if (QScreen *s = screen())
        needed = qMin(needed, s->availableGeometry().width() - 40);
    if (width() < needed)
        resize(needed, height());
}

// Rebuilds the list while keeping the user's choice, which is read before clear() drops it. With
// no earlier choice m_searchField is tried, then the first visible column, then the first entry.
void TfmQzSearch::fillFieldCombo()
{
    const QString current = cbField->currentData().toString();
    cbField->clear();
    for (const Column &c : m_columns)
        if (c.searchable)
            cbField->addItem(c.title, c.field);
    int i = cbField->findData(current.isEmpty() ? m_searchField.toUpper() : current);
    if (i < 0) {
        // the first visible searchable column is the natural default
        for (int k = 0; k < cbField->count() && i < 0; ++k) {
            const int col = ColumnIndex(cbField->itemData(k).toString());
            if (col >= 0 && m_columns.at(col).visible)
                i = k;
        }
    }
    cbField->setCurrentIndex(i < 0 ? 0 : i);
}

// Blank text adds no condition and lists every row the statement gives, ordered by the chosen
// column. Typing " ro " searches that column for values starting with "ro".
void TfmQzSearch::Search()
{
    QList<QzSearchCondition> conditions;
    QList<QzSearchOrder> order;
    const int col = ColumnIndex(cbField->currentData().toString());
    if (col >= 0) {
        const QString text = edSearch->text().trimmed();
        if (!text.isEmpty())
            conditions << QzSearchCondition{m_columns.at(col).searchName, text, QzSearchCondition::StartsWith};
        order << QzSearchOrder{m_columns.at(col).searchName, false};
    }
    // A copy, so the search value added for this run does not stay in m_params.
    QzParams params = m_params;
    const QString sql = QzFillSearchSql(m_sql, conditions, order, params);
    QzQuery q(m_db, sql);
    q.params() = params;
    q.open();
    // Cleared only after open() succeeded: a search that fails there leaves the earlier rows in
    // place.
    m_rows.clear();
    m_model->removeRows(0, m_model->rowCount());
    while (q.next()) {
        QList<QVariant> values;
        QList<QStandardItem *> items;
        for (int i = 0; i < m_columns.size(); ++i) {
            values << q.value(i);
            // dates as the office writes them
            const QVariant v = q.value(i);
            auto *item = new QStandardItem(v.metaType().id() == QMetaType::QDate && !v.isNull()
                                               ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : v.toString());
            item->setEditable(false);
            items << item;
        }
        m_rows << values;
        m_model->appendRow(items);
    }
    applyColumns();
    // the first rows read give the columns without a width of their own their size
    if (!m_searched)
        for (int i = 0; i < m_columns.size(); ++i)
            if (m_columns.at(i).visible && m_columns.at(i).width <= 0) {
                grSearch->resizeColumnToContents(i);
                // Long texts are capped: a column needing 730 pixels gets 500.
                grSearch->setColumnWidth(i, qMin(grSearch->columnWidth(i), 500));
            }
    // Set after the sizing, so later searches leave those widths alone. It stays false when the
    // search throws.
    m_searched = true;
    if (!m_rows.isEmpty())
        SelectRow(0);
}

void TfmQzSearch::searchSafely()
{
    try {
        Search();
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
}

int TfmQzSearch::RowCount() const
{
    return m_rows.size();
}

bool TfmQzSearch::SelectRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    grSearch->selectRow(row);
    // SelectedRow reads the current index, not the selection, so the current index has to move
    // too.
    grSearch->setCurrentIndex(m_model->index(row, 0));
    return true;
}

int TfmQzSearch::SelectedRow() const
{
    const QModelIndex i = grSearch->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Returns the value as the query gave it, not the grid's text, so a date stays a date. Without a
// current row or a matching field the result is an invalid QVariant.
QVariant TfmQzSearch::SelectedValue(const QString &field) const
{
    const int row = SelectedRow();
    const int col = ColumnIndex(field);
    if (row < 0 || row >= m_rows.size() || col < 0)
        return QVariant();
    return m_rows.at(row).at(col);
}

bool TfmQzSearch::CanClose()
{
    return SelectedRow() >= 0;
}

void TfmQzSearch::setVisible(bool visible)
{
    TfmQzOkCancDlg::setVisible(visible);
    // Opening gives the search box the focus as a Tab would, which selects the text: the
    // text typed so far (the key that opened the search) must grow with the next keys,
    // not be replaced by them.
    if (visible) {
        edSearch->deselect();
        edSearch->end(false);
    }
}

void TfmQzSearch::showEvent(QShowEvent *e)
{
    TfmQzOkCancDlg::showEvent(e);
    // Spontaneous show events come from the window system, such as restoring a minimized window,
    // and must not start a search.
    if (!m_searched && !e->spontaneous()) {
        searchSafely();
        // sized to the rows read; grown around the centre it was placed on
        const int before = width();
        FitToColumns();
        if (width() > before) {
            // Half of the growth goes to the left: from 400 to 600 wide at x 300, the new x is
            // 200.
            int left = x() - (width() - before) / 2;
            // kept on its screen, search box included
            if (const QScreen *screen = this->screen()) {
                const QRect area = screen->availableGeometry();
                // right() is the last pixel inside the area, hence the + 1. On an area from 0 to
                // 1919 a frame 616 wide can start at 1304 at most; a frame wider than the area
                // starts at its left edge.
                left = qMax(area.left(), qMin(left, area.right() + 1 - frameGeometry().width()));
            }
            move(left, y());
        }
    }
    edSearch->setFocus();
}
