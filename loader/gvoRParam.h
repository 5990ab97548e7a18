#pragma once
#include <QWidget>

class QFrame;
class QLabel;
class QPlainTextEdit;

// One parameter of a parameter group: its label and an editor, 32 pixels high. While its
// editor has the focus the label turns blue and the dialog's help memo shows the description.
class TfrParam : public QWidget
{
    Q_OBJECT
public:
    TfrParam(QWidget *owner, const QString &dataType);

    QLabel *laParam = nullptr;
    QFrame *Bevel1 = nullptr;

    void SetCode(const QString &c) { m_code = c; }
    QString Code() const { return m_code; }
    void SetName(const QString &n);
    QString Name() const { return m_name; }
    void SetDescription(const QString &d) { m_desc = d; }
    QString Description() const { return m_desc; }
    // "true" in any letter case hides the frame; its value is still collected.
    void SetHidden(const QString &h);
    bool IsHiddenParam() const { return m_hidden == QLatin1String("true"); }
    QString DataType() const { return m_dataType; }
    void SetPosition(int p) { m_position = p; }
    int Position() const { return m_position; }
    void SetHelpDisplay(QPlainTextEdit *memo) { m_help = memo; }
    virtual void SetKeyField(const QString &f) { m_keyField = f; }
    virtual void SetListField(const QString &f) { m_listField = f; }
    QString KeyField() const { return m_keyField; }
    QString ListField() const { return m_listField; }
    QWidget *Editor() const { return m_editor; }

    // Frame height 32 and the editor stretched to the frame's right edge less 15.
    virtual void SizeFrame();
    // The value stored for the parameter, and the text the log summary shows.
    virtual QString Value() const = 0;
    virtual QString DisplayValue() const = 0;
    // A message when the entered value cannot be used; empty when it can.
    virtual QString Validate() const { return QString(); }

protected:
    void SetEditor(QWidget *editor);
    bool eventFilter(QObject *o, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    QString m_code, m_name, m_desc, m_hidden, m_dataType, m_keyField, m_listField;
    int m_position = 0;
    QWidget *m_editor = nullptr;
    QPlainTextEdit *m_help = nullptr;
};
