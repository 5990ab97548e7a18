/*
 * Keeps a typed or picked date in step with a dataset field. Typing and the calendar both change
 * the text, and the textChanged handler parses it with Date and writes the field. In the other
 * direction LoadFromField sets the text with m_loading raised, so that showing a value does not
 * write it back. Text that is not yet a date leaves the field at its former value, which is why
 * Validate must run before the row is saved.
 */
#include "suite/QzDBDateEdit.h"
#include "suite/QzImages.h"
#include <QAction>
#include <QCalendarWidget>
#include <QDateTime>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QWidgetAction>

TQzDBDateEdit::TQzDBDateEdit(QWidget *parent) : QLineEdit(parent)
{
    // Disabled until Bind finds the data source in an editing state.
    setEnabled(false);
    setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
    setMaxLength(10);
    setToolTip(QStringLiteral("Data nel formato gg/mm/aaaa; il pulsante apre il calendario"));
    auto *calendar = addAction(QzThemeIcon(QStringLiteral("view-calendar"), QStringLiteral("CALENDARIO")),
                               QLineEdit::TrailingPosition);
    calendar->setObjectName(QStringLiteral("acCalendar"));
    calendar->setToolTip(QStringLiteral("Calendario"));
    connect(calendar, &QAction::triggered, this, &TQzDBDateEdit::ShowCalendar);
    // typing stays within digits and separators
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}/?[0-9]{0,2}/?[0-9]{0,4}")), this));
    // With "1/9/" typed nothing is written; "1/9/2024" writes the date, and clearing the text
    // writes a null of date type.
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
    // "31082025" is shown as the office writes it once the user leaves the field
    connect(this, &QLineEdit::editingFinished, this, [this]() {
        const QDate d = Date();
        if (d.isValid() && text().trimmed() != d.toString(Format())) {
            // The date was already written while typing, so only its look changes here and the
            // write is held back.
            m_loading = true;
            setText(d.toString(Format()));
            m_loading = false;
        }
    });
}

// The forms are tried in turn. "01092024" fails both slash forms, has eight characters and no
// slash, and gives 1 September 2024. An impossible day such as "31/02/2024" stays invalid.
QDate TQzDBDateEdit::Date() const
{
    const QString t = text().trimmed();
    QDate d = QDate::fromString(t, Format());
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    // eight digits without separators: ddmmyyyy
    if (!d.isValid() && t.size() == 8 && !t.contains(QLatin1Char('/')))
        d = QDate::fromString(t, QStringLiteral("ddMMyyyy"));
    return d;
}

void TQzDBDateEdit::ShowCalendar()
{
    if (!isEnabled() || isReadOnly())
        return;
    QMenu popup(this);
    auto *cal = new QCalendarWidget(&popup);
    cal->setObjectName(QStringLiteral("clDate"));
    cal->setGridVisible(true);
    cal->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    cal->setFirstDayOfWeek(Qt::Monday);
    cal->setSelectedDate(Date().isValid() ? Date() : QDate::currentDate());
    auto *holder = new QWidgetAction(&popup);
    holder->setDefaultWidget(cal);
    popup.addAction(holder);
    // Capturing the local popup by reference works because exec below does not return until the
    // menu closes.
    connect(cal, &QCalendarWidget::clicked, &popup, [this, &popup](const QDate &d) {
        SetDate(d);
        popup.close();
    });
    // The clicked signal covers the mouse; a date chosen with Enter arrives through activated.
    connect(cal, &QCalendarWidget::activated, &popup, [this, &popup](const QDate &d) {
        SetDate(d);
        popup.close();
    });
    popup.exec(mapToGlobal(QPoint(0, height())));
}

// m_loading is left alone, so the new text reaches the field through textChanged; an invalid date
// empties the edit and writes null.
void TQzDBDateEdit::SetDate(const QDate &d)
{
    setText(d.isValid() ? d.toString(Format()) : QString());
}

QString TQzDBDateEdit::DateCaption()
{
    // "Inizio Validità" -> "Data di inizio validità"
    const QString c = Caption();
    // When Caption found no label it returns the field name, which is no text for a user, so the
    // plain word "Data" stands in.
    if (c.startsWith(QLatin1String("Data"), Qt::CaseInsensitive) || c == DataField())
        return c == DataField() ? QStringLiteral("Data") : c;
    return QStringLiteral("Data di ") + c.toLower();
}

// The format check comes first, so OnValidate sees only an empty or a valid date.
QString TQzDBDateEdit::Validate()
{
    if (!IsEmpty() && !Date().isValid())
        return QStringLiteral("%1 non valida: usare gg/mm/aaaa").arg(DateCaption());
    return OnValidate ? OnValidate(this) : QString();
}

void TQzDBDateEdit::LoadFromField()
{
    const QVariant v = FieldValue();
    QDate d;
    if (!v.isNull())
        d = v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    const QString t = d.isValid() ? d.toString(Format()) : QString();
    // Setting the same text again would move the cursor to the end.
    if (t == text())
        return;
    m_loading = true;
    setText(t);
    m_loading = false;
}
