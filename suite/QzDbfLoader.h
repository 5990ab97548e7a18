#pragma once
#include <QObject>
#include "suite/QzClientDataSet.h"

// Loads a dBASE table (.dbf, versions III to 7) into its own in-memory table: character,
// numeric, float, date, logical and integer fields; memo fields give their block reference
// as text. Deleted records are left out. Text is decoded by the table's code page mark
// (437, 850, else windows-1252).
class TQzDbfLoader : public QObject
{
    Q_OBJECT
public:
    explicit TQzDbfLoader(QObject *parent = nullptr);

    // Reads the file; throws QzError when it cannot be read or is not a dBASE table.
    void LoadFromFile(const QString &fileName);
    TQzClientDataSet *DataSet() const { return m_ds; }

private:
    TQzClientDataSet *m_ds;
};
