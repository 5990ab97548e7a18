/*
 * Shows an in-memory table in two side-by-side views that share one model and one selection, so
 * the first columns can stay put while the rest scroll. The model reads cells straight from the
 * table and turns the table's signals into resets or row updates. A model reset makes the grid
 * redo its column layout and restore the current cell from the table's cursor. Cursor moves travel
 * both ways between table and selection, and m_syncing stops one direction from triggering the
 * other.
 */
#include "suite/QzClientGrid.h"
#include <QColor>
#include <QDate>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>

QzClientModel::QzClientModel(QObject *parent) : QAbstractTableModel(parent) {}

void QzClientModel::SetDataSet(TQzClientDataSet *ds)
{
    beginResetModel();
    // The old table's signals must be dropped by handle, or it would go on resetting this model
    // after the switch.
    for (const auto &c : m_links)
        disconnect(c);
    m_links.clear();
    m_ds = ds;
    if (ds) {
        m_links << connect(ds, &TQzClientDataSet::DataReset, this, [this]() { beginResetModel(); endResetModel(); });
        m_links << connect(ds, &TQzClientDataSet::RowChanged, this, [this](int row) {
            emit dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
        });
    }
    endResetModel();
}

void QzClientModel::SetColumns(const QVector<Column> &cols)
{
    beginResetModel();
    m_cols = cols;
    endResetModel();
}

int QzClientModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_ds ? 0 : m_ds->RecordCount();
}

int QzClientModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols.size();
}

QVariant QzClientModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_ds)
        return QVariant();
    if (role == Qt::DisplayRole) {
        const int c = m_ds->FieldIndex(m_cols.at(index.column()).field);
        if (c < 0)
            return QVariant();
        const QVariant v = m_ds->Value(index.row(), c);
        // Nulls leave here as blank cells; further down a null Boolean would read as "No".
        if (v.isNull())
            return QVariant();
        switch (m_ds->FieldDefs().at(c).type) {
        case QzFieldType::Date: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case QzFieldType::DateTime: return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
        case QzFieldType::Boolean: return v.toBool() ? QStringLiteral("Sì") : QStringLiteral("No");
        default: return v.toString();
        }
    }
    if (role == Qt::BackgroundRole && CellColor) {
        const QColor c = CellColor(index.row(), index.column());
        if (c.isValid())
            return c;
    }
    return QVariant();
}

QVariant QzClientModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (o == Qt::Vertical)
        return section + 1;
    return section < m_cols.size() ? QVariant(m_cols.at(section).title) : QVariant();
}

TQzDBGrid::TQzDBGrid(QWidget *parent) : QWidget(parent), m_model(new QzClientModel(this))
{
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    m_left = new QTableView(this);
    m_right = new QTableView(this);
    m_sel = new QItemSelectionModel(m_model, this);
    // Both views get the same fixed row height and a permanent horizontal scroll bar, so their
    // rows stay level. The shared selection is installed after setModel, because setModel gives
    // the view a selection model of its own.
    for (QTableView *v : {m_left, m_right}) {
        v->setModel(m_model);
        v->setSelectionModel(m_sel);
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 6);
        v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        v->horizontalHeader()->setHighlightSections(false);
        v->horizontalHeader()->setSectionsClickable(false);
        lay->addWidget(v);
    }
    m_left->setObjectName(QStringLiteral("grFixed"));
    m_right->setObjectName(QStringLiteral("grScroll"));
    m_left->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_right->verticalHeader()->hide();
    m_right->horizontalHeader()->setStretchLastSection(true);
    m_left->setFocusPolicy(Qt::ClickFocus);
    lay->setStretch(1, 1);
    // Each scroll bar drives the other. This does not loop, because setValue with an unchanged
    // value emits nothing.
    connect(m_right->verticalScrollBar(), &QScrollBar::valueChanged, m_left->verticalScrollBar(), &QScrollBar::setValue);
    connect(m_left->verticalScrollBar(), &QScrollBar::valueChanged, m_right->verticalScrollBar(), &QScrollBar::setValue);
    // The table's cursor moves first, so listeners of ColumnChanged already find it on the new
    // row. A column change made while syncing is remembered but not announced.
    connect(m_sel, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &cur) {
        syncToDataSet(cur);
        if (cur.isValid() && cur.column() != m_lastColumn) {
            m_lastColumn = cur.column();
            if (!m_syncing)
                emit ColumnChanged(cur.column());
        }
    });
    // The selection forgets its current cell on a reset without emitting currentChanged, so
    // m_lastColumn survives and syncFromDataSet can return to the same column.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this]() {
        applyLayout();
        syncFromDataSet();
    });
    setFocusPolicy(Qt::StrongFocus);
    applyLayout();
}

void TQzDBGrid::SetDataSet(TQzClientDataSet *ds)
{
    // Must come before the model takes the new table, since DataSet() reads it from the model.
    // Only connections to the grid are cut; the model handles its own.
    if (DataSet())
        disconnect(DataSet(), nullptr, this, nullptr);
    m_model->SetDataSet(ds);
    if (ds)
        connect(ds, &TQzClientDataSet::CurrentChanged, this, [this]() { syncFromDataSet(); });
    syncFromDataSet();
}

void TQzDBGrid::ClearColumns()
{
    m_model->SetColumns({});
    m_colsIndex.clear();
    m_lastColumn = -1;
}

void TQzDBGrid::AddColumn(const QString &title, const QString &field, int width)
{
    QVector<QzClientModel::Column> cols = m_model->Columns();
    cols << QzClientModel::Column{title, field, width};
    m_model->SetColumns(cols);
}

void TQzDBGrid::SetFixedCols(int n)
{
    m_fixed = qMax(0, n);
    applyLayout();
}

void TQzDBGrid::applyLayout()
{
    const int n = m_model->Columns().size();
    // m_fixed keeps the requested number and is capped only here, so it may be set before the
    // columns are added. With 2 fixed of 5, the left view shows columns 0 and 1 and the right one
    // 2 to 4; with 0 or 5 fixed, the right view shows all five.
    const int fixed = qMin(m_fixed, n);
    int leftWidth = m_left->verticalHeader()->sizeHint().width() + 2 * m_left->frameWidth();
    for (int c = 0; c < n; ++c) {
        const int w = m_model->Columns().at(c).width;
        m_left->setColumnHidden(c, c >= fixed);
        m_right->setColumnHidden(c, c < fixed && fixed < n);
        m_left->setColumnWidth(c, w);
        m_right->setColumnWidth(c, w);
        if (c < fixed)
            leftWidth += w;
    }
    // all columns fixed: the scrolling part shows them and the fixed part is not needed
    const bool split = fixed > 0 && fixed < n;
    m_left->setVisible(split);
    // Row numbers appear once: in the left view when split, otherwise in the right one.
    if (split) {
        m_left->setFixedWidth(leftWidth);
        m_right->verticalHeader()->hide();
    } else {
        m_right->verticalHeader()->show();
    }
}

QTableView *TQzDBGrid::FocusView() const
{
    return m_right;
}

void TQzDBGrid::focusInEvent(QFocusEvent *e)
{
    QWidget::focusInEvent(e);
    m_right->setFocus(e->reason());
}

int TQzDBGrid::SelectedIndex() const
{
    const QModelIndex cur = m_sel->currentIndex();
    return cur.isValid() ? cur.column() : qMax(0, m_lastColumn);
}

void TQzDBGrid::SetSelectedIndex(int column)
{
    const int n = m_model->Columns().size();
    if (n == 0)
        return;
    column = qBound(0, column, n - 1);
    const int row = DataSet() ? qMax(0, DataSet()->RecNo()) : 0;
    // Without rows there is no cell to make current and currentChanged cannot fire, so the column
    // is stored and announced here.
    if (m_model->rowCount() == 0) {
        if (column != m_lastColumn) {
            m_lastColumn = column;
            emit ColumnChanged(column);
        }
        return;
    }
    // The currentChanged handler stores the column and emits ColumnChanged; choosing the cell that
    // is already current emits nothing.
    m_sel->setCurrentIndex(m_model->index(row, column), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTableView *v = column < m_fixed && m_left->isVisible() ? m_left : m_right;
    v->scrollTo(m_model->index(row, column));
}

void TQzDBGrid::syncFromDataSet()
{
    TQzClientDataSet *ds = DataSet();
    if (!ds || m_syncing)
        return;
    const int row = ds->RecNo();
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The remembered column may exceed a shorter column list: 7 with four columns becomes 3. The
    // inner qMax keeps the upper bound from dropping below 0 when there are no columns.
    const int col = qBound(0, m_lastColumn < 0 ? 0 : m_lastColumn, qMax(0, m_model->columnCount() - 1));
    if (m_model->columnCount() == 0)
        return;
    const QModelIndex idx = m_model->index(row, col);
    if (m_sel->currentIndex() == idx)
        return;
    // setCurrentIndex calls syncToDataSet before it returns; the flag makes that call do nothing.
    m_syncing = true;
    m_sel->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_right->scrollTo(idx);
    m_syncing = false;
}

void TQzDBGrid::syncToDataSet(const QModelIndex &current)
{
    TQzClientDataSet *ds = DataSet();
    if (!ds || m_syncing || !current.isValid())
        return;
    // Moving sideways within a row leaves the table's cursor alone. The flag makes syncFromDataSet
    // ignore a CurrentChanged that arrives during SetRecNo.
    if (ds->RecNo() != current.row()) {
        m_syncing = true;
        ds->SetRecNo(current.row());
        m_syncing = false;
    }
}
