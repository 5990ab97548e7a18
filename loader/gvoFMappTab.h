#pragma once
#include <QPair>
#include <QRect>
#include <QVector>
#include <functional>
#include "suite/QzForms.h"

class QLabel;
class QPushButton;
class TfmLookup;
class TQzClientDataSet;
class TQzDBGrid;

// The rows of one mapping table, coloured by how and when they were mapped. Enter (or F8)
// maps the current row through the lookup list, Delete clears its mapping.
class TfmMappTab : public TfmQzDialog
{
    Q_OBJECT
public:
    explicit TfmMappTab(QWidget *parent = nullptr);
    ~TfmMappTab() override;

    QWidget *paGrid = nullptr;
    TQzDBGrid *grX = nullptr;
    QWidget *paHelp = nullptr;
    QWidget *paLegend = nullptr;
    QPushButton *buOk = nullptr;
    QPushButton *buBreak = nullptr;
    TfmLookup *Lookup() const { return m_lookup; }

    void SetCode(const QString &c) { m_code = c; }
    QString Code() const { return m_code; }
    void SetCaption(const QString &c) { setWindowTitle(c); }
    void SetMapDataSet(TQzClientDataSet *ds);
    TQzClientDataSet *MapDataSet() const { return m_ds; }
    void SetRunId(const QString &id) { m_runId = id; }
    QString RunId() const { return m_runId; }
    // Arranges the grid at once; a missing field or a width that is no number throws.
    void SetColumns(const QString &columns);
    void SetWriteFields(const QString &pairs);
    const QVector<QPair<QString, QString>> &WriteFields() const { return m_writeFields; }
    void SetKeyField(const QString &f) { m_keyField = f; }
    QString KeyField() const { return m_keyField; }
    void SetFixedCols(int n);

    void SetLookupColumns(const QString &columns);
    void SetLookupDataSet(TQzClientDataSet *ds);
    void SetLookupKeyField(const QString &f);
    void SetLookupTitle(const QString &t);
    void SetLookupReload(std::function<void()> reload);

    // Copies the lookup's current row into the write fields and marks the row with the letter
    // and the run id; a row that cannot be written is left as it was.
    void SetMapping(const QString &flagLetter);
    // Empties the write fields of the current row (its mark stays).
    void ClearMapping();
    // Lets the user choose the current row's mapping in the lookup list.
    void MapCurrentRow();
    bool BreakRequested() const { return m_break; }

    // Colour of a grid cell by the row's mark (an invalid colour: the grid's own).
    QColor CellColor(int row, int column) const;

    // How the lookup list is shown (tests replace it); answers the dialog's result.
    std::function<int(QDialog *)> ExecLookup;

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void ArrangeCols();

    QString m_code;
    QString m_runId;
    QString m_columns;
    QString m_keyField;
    QVector<QPair<QString, QString>> m_writeFields;
    TQzClientDataSet *m_ds = nullptr;
    TfmLookup *m_lookup = nullptr;
    bool m_break = false;
};
