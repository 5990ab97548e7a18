/*
 * Passes a dataset's signals on to whatever is bound to it, turning row changes, insertions and
 * removals into the same DataChange.
 */
#include "suite/QzDataSource.h"

TQzDataSource::TQzDataSource(QzQueryCollection *dataset, QObject *parent) : QObject(parent)
{
    SetDataSet(dataset);
}

void TQzDataSource::SetDataSet(QzQueryCollection *dataset)
{
    // The old connections go first, so a replaced dataset is no longer heard and binding the same
    // one twice does not double its signals.
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = dataset;
    if (!m_ds)
        return;
    connect(m_ds, &QzQueryCollection::StateChanged, this, &TQzDataSource::StateChange);
    connect(m_ds, &QzQueryCollection::DataChanged, this, &TQzDataSource::DataChange);
    connect(m_ds, &QzQueryCollection::RowChanged, this, [this](int) { emit DataChange(); });
    connect(m_ds, &QzQueryCollection::RowInserted, this, [this](int) { emit DataChange(); });
    connect(m_ds, &QzQueryCollection::RowRemoved, this, [this](int) { emit DataChange(); });
    connect(m_ds, &QzQueryCollection::CurrentChanged, this, &TQzDataSource::CurrentChange);
    connect(m_ds, &QzQueryCollection::FieldChanged, this, &TQzDataSource::FieldChange);
}
