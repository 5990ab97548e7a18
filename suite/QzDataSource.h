#pragma once
#include <QObject>
#include <QPointer>
#include "suite/QzQueryCollection.h"

// Sits between a dataset and the controls bound to it: reports the editing mode
// (0 browsing, 1 inserting, 2 editing) and passes on its changes.
class TQzDataSource : public QObject
{
    Q_OBJECT
public:
    explicit TQzDataSource(QObject *parent = nullptr) : QObject(parent) {}
    explicit TQzDataSource(QzQueryCollection *dataset, QObject *parent = nullptr);

    void SetDataSet(QzQueryCollection *dataset);
    QzQueryCollection *DataSet() const { return m_ds; }
    int State() const { return m_ds ? int(m_ds->state()) : 0; }

signals:
    void StateChange(int state);
    void DataChange();
    void CurrentChange(int row);
    void FieldChange(const QString &name);

private:
    QPointer<QzQueryCollection> m_ds;
};
