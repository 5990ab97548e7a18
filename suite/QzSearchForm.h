#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QVariant>
#include "suite/QzForms.h"
#include "suite/QzParams.h"

class QComboBox;
class QLineEdit;
class QStandardItemModel;
class QTableView;

// Search dialog over a statement with "##WHERE##" (and optionally "##ORDERBY##"): the user
// types a text, chooses a searchable column, and OK answers the chosen row's key. The typed
// text is always a bound parameter.
class TfmQzSearch : public TfmQzOkCancDlg
{
    Q_OBJECT
public:
    struct Column
    {
        QString field;       // result column name
        QString searchName;  // expression used in conditions (default: field)
        QString title;
        bool visible = true;
        bool searchable = true;
        int width = -1;      // pixels, -1: the grid's default
    };

    explicit TfmQzSearch(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase());

    // Sets the statement and reads its columns (throws QzError on a faulty statement).
    void SetSql(const QString &sql, const QzParams &params = QzParams());
    void SetKeyField(const QString &field) { m_keyField = field; }
    QString KeyField() const { return m_keyField; }

    int ColumnCount() const { return m_columns.size(); }
    const Column &ColumnAt(int i) const { return m_columns.at(i); }
    int ColumnIndex(const QString &field) const;
    void SetColumnTitle(int i, const QString &title);
    void SetColumnVisible(int i, bool visible);
    void SetColumnSearchable(int i, bool searchable);
    void SetColumnSearchName(int i, const QString &expr);
    void SetColumnWidth(int i, int width);
    void SetFormWidth(int width);
    // The dialog grows to its visible columns and to a usable search box (never shrinks);
    // the first rows read size the columns without a width of their own.
    void FitToColumns();
    // The column searched first (by field name).
    void SetSearchField(const QString &field);

    void SetSearchText(const QString &text);
    QString SearchText() const;
    // Runs the statement with the typed text on the chosen column (throws QzError).
    void Search();
    int RowCount() const;
    bool SelectRow(int row);
    int SelectedRow() const;
    QVariant SelectedKey() const { return SelectedValue(m_keyField); }
    QVariant SelectedValue(const QString &field) const;

    QLineEdit *edSearch = nullptr;
    QComboBox *cbField = nullptr;
    QTableView *grSearch = nullptr;

    void setVisible(bool visible) override;

protected:
    bool CanClose() override;
    void showEvent(QShowEvent *e) override;

private:
    void applyColumns();
    void fillFieldCombo();
    void searchSafely();

    QSqlDatabase m_db;
    QString m_sql;
    QzParams m_params;
    QString m_keyField;
    QString m_searchField;
    QList<Column> m_columns;
    QList<QList<QVariant>> m_rows;
    QStandardItemModel *m_model = nullptr;
    bool m_searched = false;
};
