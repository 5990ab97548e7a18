#pragma once
#include <QAbstractTableModel>
#include <QPointer>
#include <QVector>
#include <QWidget>
#include <functional>
#include "suite/QzClientDataSet.h"

class QTableView;
class QItemSelectionModel;

// One sort entry of a grid column: sorting by that column sorts by this field.
struct TQzColsIndexEntry
{
    int column = 0;
    QString field;
    bool option = false;   // true: the column's title shows it sorts the list
};
using TQzColsIndex = QVector<TQzColsIndexEntry>;

// Grid model over an in-memory table: the chosen fields as columns.
class QzClientModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column { QString title; QString field; int width = 64; };

    explicit QzClientModel(QObject *parent = nullptr);
    void SetDataSet(TQzClientDataSet *ds);
    TQzClientDataSet *DataSet() const { return m_ds; }
    void SetColumns(const QVector<Column> &cols);
    const QVector<Column> &Columns() const { return m_cols; }
    // Background of a cell (row and column of the grid); an invalid colour keeps the grid's.
    std::function<QColor(int row, int column)> CellColor;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    QPointer<TQzClientDataSet> m_ds;
    QVector<Column> m_cols;
    QVector<QMetaObject::Connection> m_links;
};

// Read-only, row-selecting grid over an in-memory table whose first columns can stay fixed
// while the others scroll sideways; the grid's current row follows the table's cursor and back.
class TQzDBGrid : public QWidget
{
    Q_OBJECT
public:
    explicit TQzDBGrid(QWidget *parent = nullptr);

    void SetDataSet(TQzClientDataSet *ds);
    TQzClientDataSet *DataSet() const { return m_model->DataSet(); }
    QzClientModel *Model() const { return m_model; }

    void ClearColumns();
    void AddColumn(const QString &title, const QString &field, int width);
    int ColumnCount() const { return m_model->Columns().size(); }
    const QzClientModel::Column &ColumnAt(int i) const { return m_model->Columns().at(i); }
    TQzColsIndex &ColsIndex() { return m_colsIndex; }

    void SetFixedCols(int n);
    int FixedCols() const { return m_fixed; }

    // Column of the current cell (0 when none), and moving it.
    int SelectedIndex() const;
    void SetSelectedIndex(int column);
    // The view that takes the keyboard (the scrolling part, or the fixed one when all are fixed).
    QTableView *FocusView() const;
    QTableView *FixedView() const { return m_left; }
    QTableView *ScrollView() const { return m_right; }
    // Both views, for key handling by the host.
    QVector<QTableView *> Views() const { return {m_left, m_right}; }

signals:
    void ColumnChanged(int column);

protected:
    void focusInEvent(QFocusEvent *e) override;

private:
    void applyLayout();
    void syncFromDataSet();
    void syncToDataSet(const QModelIndex &current);

    QzClientModel *m_model;
    QTableView *m_left;
    QTableView *m_right;
    QItemSelectionModel *m_sel;
    TQzColsIndex m_colsIndex;
    int m_fixed = 0;
    int m_lastColumn = -1;
    bool m_syncing = false;
};
