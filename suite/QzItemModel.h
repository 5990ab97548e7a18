#pragma once
#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>
#include <functional>
#include "suite/QzQueryCollection.h"

// Grid model over a dataset: one row per record, the chosen fields as columns.
class QzItemModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit QzItemModel(QzQueryCollection *dataset, QObject *parent = nullptr);

    // Columns to show (field names) and their titles; by default every field.
    void SetColumns(const QStringList &fields, const QStringList &titles = QStringList());
    QStringList Columns() const;
    // Optional text for a value (e.g. minutes as "h.mm", flags as "Sì"/"No").
    using Formatter = std::function<QVariant(const QString &field, const QVariant &value, int role)>;
    void SetFormatter(Formatter f) { m_format = std::move(f); }
    // The same for texts that depend on other fields of the row; asked before the formatter.
    using RowFormatter = std::function<QVariant(int row, const QString &field, const QVariant &value, int role)>;
    void SetRowFormatter(RowFormatter f) { m_rowFormat = std::move(f); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QzQueryCollection *DataSet() const { return m_ds; }

private:
    QPointer<QzQueryCollection> m_ds;
    QStringList m_fields;
    QStringList m_titles;
    Formatter m_format;
    RowFormatter m_rowFormat;
};
