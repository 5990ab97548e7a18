#include "suite/QzDBDateEdit.h"
#include <QDateTime>

TQzDBDateEdit::TQzDBDateEdit(QWidget *parent) : QLineEdit(parent)
{
    setEnabled(false);
    setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
    setMaxLength(10);
    connect(this, &QLineEdit::textChanged, this, [this]() {
        if (m_loading)
            return;
        const QDate d = Date();
        // a partly typed date is not written; the validation reports it
        if (IsEmpty())
            WriteField(QVariant(QMetaType(QMetaType::QDate)));
        else if (d.isValid())
            WriteField(d);
    });
}

QDate TQzDBDateEdit::Date() const
{
    return QDate::fromString(text().trimmed(), Format());
}

void TQzDBDateEdit::SetDate(const QDate &d)
{
    setText(d.isValid() ? d.toString(Format()) : QString());
}

QString TQzDBDateEdit::Validate()
{
    if (!IsEmpty() && !Date().isValid())
        return QStringLiteral("Data non valida");
    return OnValidate ? OnValidate(this) : QString();
}

void TQzDBDateEdit::LoadFromField()
{
    const QVariant v = FieldValue();
    QDate d;
    if (!v.isNull())
        d = v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    const QString t = d.isValid() ? d.toString(Format()) : QString();
    if (t == text())
        return;
    m_loading = true;
    setText(t);
    m_loading = false;
}
