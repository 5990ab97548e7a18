#pragma once
#include <QDate>
#include <QLineEdit>
#include <functional>
#include "suite/QzDBEdits.h"

// Date edit bound to a date field, typed as "gg/mm/aaaa" (four-digit years; "1/9/2024" and
// "01092024" are taken too) or picked from the calendar of its button; an empty text is an empty date.
// A text that is no date fails the validation with the field's name and the format.
class TQzDBDateEdit : public QLineEdit, public QzDBControl
{
    Q_OBJECT
public:
    explicit TQzDBDateEdit(QWidget *parent = nullptr);
    void SetDataSource(TQzDataSource *src, const QString &field) { Bind(this, src, field); }

    // The typed date; invalid when the text is empty or no date.
    QDate Date() const;
    bool IsEmpty() const { return text().trimmed().isEmpty(); }
    void SetDate(const QDate &d);

    // Extra validation on a well-formed (or empty) date: the message of a failure, or empty.
    std::function<QString(TQzDBDateEdit *sender)> OnValidate;
    QString Validate() override;
    QWidget *Widget() override { return this; }

    bool IsBlank() override { return IsEmpty(); }
    static QString Format() { return QStringLiteral("dd/MM/yyyy"); }
    // Opens the calendar under the edit (only while the field can be edited).
    void ShowCalendar();
    // The field as the messages name it ("Data di inizio validità").
    QString DateCaption();

protected:
    void LoadFromField() override;
};
