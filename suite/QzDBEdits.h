#pragma once
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QSqlDatabase>
#include <QVariant>
#include <functional>
#include "suite/QzDataSource.h"
#include "suite/QzParams.h"

class QToolButton;
class TfmQzSearch;

// What every data-aware control shares: a field of the data source's dataset, shown on
// every change of row, mode or value, written back while the dataset is inserting or
// editing, enabled only then, and an optional validation run before the row is posted.
class QzDBControl
{
public:
    virtual ~QzDBControl() = default;
    QString DataField() const { return m_field; }
    TQzDataSource *DataSource() const { return m_src; }
    // Never editable, whatever the dataset's mode.
    void SetReadOnlyAlways(bool r) { m_readOnlyAlways = r; UpdateEnabled(); }
    bool ReadOnlyAlways() const { return m_readOnlyAlways; }

    // Shows the field's current value again and updates the enabled state.
    void Reload() { LoadFromField(); UpdateEnabled(); }
    // Called by a frame that reloads this control itself on each change of its data source's
    // data or row, before its own work: the control then leaves those two changes to it.
    void ReloadFromFrame() { m_reloadedByFrame = true; Reload(); }

    // Runs the validation; an empty text means valid.
    virtual QString Validate() { return QString(); }

    // A required field may not be left empty when the row is saved.
    void SetRequired(bool r) { m_required = r; }
    bool Required() const { return m_required; }
    // What the messages call the field: the caption set here, else the label of its form row.
    void SetCaption(const QString &c) { m_caption = c; }
    QString Caption();
    // Whether the control holds no value (nothing typed, nothing chosen).
    virtual bool IsBlank() { return isBlankValue(FieldValue()); }
    // The required check and then the validation: an empty text means valid.
    QString CheckValue();
    virtual QWidget *Widget() = 0;

    // The field's value in the dataset (null when there is no current row).
    QVariant FieldValue() const;
    // Writes the field when the dataset is inserting or editing; false otherwise.
    bool WriteField(const QVariant &v);

protected:
    void Bind(QObject *self, TQzDataSource *src, const QString &field);
    virtual void LoadFromField() = 0;
    void UpdateEnabled();
    bool m_loading = false;
    bool m_writing = false;

    static bool isBlankValue(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

private:
    QPointer<TQzDataSource> m_src;
    QString m_field;
    QString m_caption;
    bool m_readOnlyAlways = false;
    bool m_required = false;
    bool m_reloadedByFrame = false;
};

// A decimal number as the program shows it: Italian decimal comma, no thousands separator,
// up to 15 significant digits ("1234,5").
QString QzDecimalText(double v);

// Validating edit bound to a field: text, integer or decimal (shown as QzDecimalText; typed
// with a comma or a point before the decimals).
class TQzDBEdit : public QLineEdit, public QzDBControl
{
    Q_OBJECT
public:
    enum Kind { ekText, ekInteger, ekFloat };
    explicit TQzDBEdit(QWidget *parent = nullptr);

    void SetDataSource(TQzDataSource *src, const QString &field) { Bind(this, src, field); }
    void SetKind(Kind k);
    Kind EditKind() const { return m_kind; }
    // The typed text as the field's value (a typed null when empty or not a number).
    QVariant TextValue() const;

    // Validation on the typed text: return the message of a failure, or empty.
    std::function<QString(TQzDBEdit *sender, const QString &text)> OnValidate;
    QString Validate() override { return OnValidate ? OnValidate(this, text()) : QString(); }
    QWidget *Widget() override { return this; }
    bool IsBlank() override { return text().trimmed().isEmpty(); }

protected:
    void LoadFromField() override;

private:
    Kind m_kind = ekText;
};

// Check box bound to a 0/1 flag field.
class TQzDBCheckBox : public QCheckBox, public QzDBControl
{
    Q_OBJECT
public:
    explicit TQzDBCheckBox(const QString &text = QString(), QWidget *parent = nullptr);
    void SetDataSource(TQzDataSource *src, const QString &field) { Bind(this, src, field); }

    std::function<QString(TQzDBCheckBox *sender)> OnValidate;
    QString Validate() override { return OnValidate ? OnValidate(this) : QString(); }
    QWidget *Widget() override { return this; }

protected:
    void LoadFromField() override;
};

// Lookup edit: the field holds a key of a list statement ("##WHERE##"/"##ORDERBY##"), the
// edit shows the list field of that key; Enter, F8 or the button open the search dialog,
// filtered by what was typed.
class TQzDBLookupEdit : public QWidget, public QzDBControl
{
    Q_OBJECT
public:
    explicit TQzDBLookupEdit(QWidget *parent = nullptr);

    void SetDataSource(TQzDataSource *src, const QString &field) { Bind(this, src, field); }
    void SetConnection(const QSqlDatabase &db) { m_db = db; }
    // The list statement, its key column, the column shown and the column searched first.
    void SetLookup(const QString &sql, const QString &keyField, const QString &listField,
                   const QString &searchField = QString());
    QzParams &LookupParams() { return m_params; }
    QString LookupSql() const { return m_sql; }
    QString KeyField() const { return m_keyField; }
    QString ListField() const { return m_listField; }
    QString SearchField() const { return m_searchField; }
    // Typing a letter or digit opens the search at once.
    void SetTypingOpensSearch(bool on) { m_typingOpens = on; }

    QVariant KeyValue() const { return FieldValue(); }
    // Sets the key (dataset inserting or editing); false when it could not be written.
    bool SetKeyValue(const QVariant &key);
    // The list text of a key, read from the list statement.
    QString ListText(const QVariant &key) const;
    QString DisplayText() const;
    // Opens the search dialog; true when a row was chosen.
    bool OpenSearch(const QString &typed = QString());
    // Makes the search dialog when a lookup needs its own kind (default: the suite's).
    std::function<TfmQzSearch *(QWidget *parent, const QSqlDatabase &db)> SearchFormFactory;
    // Widens the search dialog to the captions and texts of its visible columns.
    static void FitSearchWidth(TfmQzSearch *dialog);

    std::function<QString(TQzDBLookupEdit *sender)> OnValidate;
    QString Validate() override { return OnValidate ? OnValidate(this) : QString(); }
    QWidget *Widget() override { return this; }

    QLineEdit *edText = nullptr;
    QToolButton *buSearch = nullptr;

signals:
    // Before the dialog opens: the host sets its caption, titles, visible and searchable columns, width.
    void ShowSearchForm(TQzDBLookupEdit *sender, TfmQzSearch *dialog);
    void KeyChanged(const QVariant &key);

protected:
    void LoadFromField() override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    QSqlDatabase connection() const;
    void loadText();
    bool m_textPending = false;   // the text was not read while out of view
    QSqlDatabase m_db;
    QString m_sql, m_keyField, m_listField, m_searchField;
    QzParams m_params;
    bool m_typingOpens = false;
};

// Every data-aware control under a widget, in creation order.
QList<QzDBControl *> QzDBControls(QWidget *root);
