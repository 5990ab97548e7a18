/*
 * Shows a dataset in Qt views as a read-only grid, fetching each value on request and keeping no
 * copy of the records. Changes come back as signals from the dataset: a changed row repaints that
 * row, other changes reset the model. A cell's value goes to the row formatter, then to the plain
 * one, then to the built-in date texts, and the first valid answer is shown.
 */
#include "suite/QzItemModel.h"
#include <QDate>
#include <QDateTime>

QzItemModel::QzItemModel(QzQueryCollection *dataset, QObject *parent)
    : QAbstractTableModel(parent), m_ds(dataset)
{
    auto reset = [this]() { beginResetModel(); endResetModel(); };
    connect(m_ds, &QzQueryCollection::DataChanged, this, reset);
    connect(m_ds, &QzQueryCollection::RowInserted, this, reset);
    connect(m_ds, &QzQueryCollection::RowRemoved, this, reset);
    connect(m_ds, &QzQueryCollection::RowChanged, this, [this](int row) {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

void QzItemModel::SetColumns(const QStringList &fields, const QStringList &titles)
{
    beginResetModel();
    m_fields = fields;
    m_titles = titles;
    endResetModel();
}

QStringList QzItemModel::Columns() const
{
    // Asked again at each call, so with no columns chosen the grid follows the dataset's current
    // fields.
    return m_fields.isEmpty() && m_ds ? m_ds->FieldNames() : m_fields;
}

int QzItemModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_ds ? 0 : m_ds->RecordCount();
}

int QzItemModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Columns().size();
}

QVariant QzItemModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_ds)
        return QVariant();
    const QString field = Columns().value(index.column());
    const QVariant v = m_ds->Value(index.row(), field);
    // Formatters see every role, so they can also give colours or alignment; an invalid QVariant
    // passes the question on.
    if (m_rowFormat) {
        const QVariant f = m_rowFormat(index.row(), field, v, role);
        if (f.isValid())
            return f;
    }
    if (m_format) {
        const QVariant f = m_format(field, v, role);
        if (f.isValid())
            return f;
    }
    if (role == Qt::DisplayRole) {
        if (v.isNull())
            return QVariant();
        if (v.metaType().id() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        if (v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
        return v;
    }
    return QVariant();
}

QVariant QzItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    // a sort proxy that has not seen a reset yet may ask for a section that is gone
    if (section < 0 || section >= Columns().size())
        return QVariant();
    // Titles may be fewer than fields: with fields A and B and the one title "Code", the second
    // column is headed B.
    if (section < m_titles.size() && !m_titles.at(section).isEmpty())
        return m_titles.at(section);
    return Columns().value(section);
}
