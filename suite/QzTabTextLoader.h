#pragma once
#include <QObject>
#include <QVector>
#include <functional>
#include "suite/QzClientDataSet.h"

// Loads a delimited text file (one record a line) into its own in-memory table. The fields
// are defined from the first rows examined: as many as the longest of those rows has, text,
// as wide as their longest value, named from the title row or, without one, FIELD1, FIELD2...
// A later row with more values gets further fields; no value is ever cut.
class TQzTabTextLoader : public QObject
{
    Q_OBJECT
public:
    explicit TQzTabTextLoader(QObject *parent = nullptr);

    int Separator = 9;         // character code of the field separator
    int RowsToDefine = 5;      // rows examined to define the fields
    int FirstValidRow = 0;     // 0-based line of the first data row
    int TitleRow = -1;         // 0-based line holding the field names; -1: none

    // Called once the fields are defined, before any row is read; may change the definitions.
    std::function<void(QVector<QzFieldDef> &)> OnAfterDefineFields;

    // Reads the file; throws QzError when it cannot be read.
    void LoadFromFile(const QString &fileName);
    TQzClientDataSet *DataSet() const { return m_ds; }

    // Name of the field at a 0-based position when the file has no title row.
    static QString DefaultFieldName(int index);

private:
    TQzClientDataSet *m_ds;
};
