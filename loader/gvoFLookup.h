#pragma once
#include <functional>
#include "suite/QzForms.h"

class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TQzClientDataSet;
class TQzDBGrid;

// Searchable list from which the user picks the row a mapping copies. The search edit filters
// the current column's text (words starting with, or containing, the typed text); the list is
// sorted by the current column.
class TfmLookup : public TfmQzDialog
{
    Q_OBJECT
public:
    explicit TfmLookup(QWidget *parent = nullptr);

    QWidget *paSearch = nullptr;
    QLineEdit *edFind = nullptr;
    QWidget *paGrid = nullptr;
    TQzDBGrid *grX = nullptr;
    QGroupBox *rgSearchMode = nullptr;
    QRadioButton *rbStartsWith = nullptr;
    QRadioButton *rbContains = nullptr;
    QAction *acSelect = nullptr;
    QAction *acAbort = nullptr;

    // Arranges the grid at once; a missing field or a width that is no number throws
    // EGvoHardException "ArrangeCols FAULT --> ...".
    void SetColumns(const QString &columns);
    void SetDataSet(TQzClientDataSet *ds);
    TQzClientDataSet *DataSet() const { return m_ds; }
    void SetKeyField(const QString &f) { m_keyField = f; }
    QString KeyField() const { return m_keyField; }
    void SetCaption(const QString &c) { setWindowTitle(c); }
    void SetReload(std::function<void()> reload) { m_reload = std::move(reload); }
    void SetInitialFocus(QWidget *w) { m_initialFocus = w; }
    QWidget *InitialFocus() const { return m_initialFocus; }

    // 0 "Parole che iniziano per...", 1 "Parole che contengono...".
    int SearchMode() const;
    void SetSearchMode(int mode);
    // Filters by the search text on the current column (Enter in the search edit).
    void Search();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void ArrangeCols();
    void applySortIndex();
    void focusGrid();
    void flashFind();
    bool handleKey(QObject *o, QKeyEvent *k);

    TQzClientDataSet *m_ds = nullptr;
    QString m_columns;
    QString m_keyField;
    std::function<void()> m_reload;
    QWidget *m_initialFocus = nullptr;
};
