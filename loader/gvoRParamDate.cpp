/*
 * Edits a date as dd/MM/yyyy text, with a popup calendar that writes its pick into the same text
 * box. The text is the only state: Value, Validate and the calendar parse it anew each time
 * through typedDate, while DisplayValue returns it as typed. Value does not report a bad date, so
 * Validate has to be asked to tell mistyped text from an empty box.
 */
#include "loader/gvoRParamDate.h"
#include <QCalendarWidget>
#include <QDate>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

namespace {
// Gives an invalid QDate for empty text and for impossible dates such as 31/02/2024.
QDate typedDate(const QString &text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
}
}

TfrParamDate::TfrParamDate(QWidget *owner, const QString &dataType) : TfrParam(owner, dataType)
{
    rdpData = new QWidget(this);
    rdpData->setObjectName(QStringLiteral("rdpData"));
    auto *lay = new QHBoxLayout(rdpData);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    edDate = new QLineEdit(rdpData);
    edDate->setObjectName(QStringLiteral("edDate"));
    edDate->setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
    edDate->setMaxLength(10);
    buCalendar = new QToolButton(rdpData);
    buCalendar->setObjectName(QStringLiteral("buCalendar"));
    buCalendar->setText(QStringLiteral("..."));
    buCalendar->setToolTip(QStringLiteral("Calendario"));
    buCalendar->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(buCalendar);
    auto *cal = new QCalendarWidget(menu);
    cal->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    cal->setFirstDayOfWeek(Qt::Monday);
    auto *act = new QWidgetAction(menu);
    act->setDefaultWidget(cal);
    menu->addAction(act);
    buCalendar->setMenu(menu);
    // The calendar opens on the typed date, or on today when the text is no valid date.
    connect(menu, &QMenu::aboutToShow, cal, [this, cal]() {
        const QDate d = typedDate(edDate->text());
        cal->setSelectedDate(d.isValid() ? d : QDate::currentDate());
    });
    connect(cal, &QCalendarWidget::clicked, this, [this, menu](const QDate &d) {
        edDate->setText(d.toString(QStringLiteral("dd/MM/yyyy")));
        menu->close();
        edDate->setFocus();
    });
    lay->addWidget(edDate, 1);
    lay->addWidget(buCalendar);
    rdpData->setFocusProxy(edDate);
    SetEditor(rdpData);
    // SetEditor filters only the container's own events. The text box is what really takes the
    // focus, so it needs the filter too for the label colour and the help text.
    edDate->installEventFilter(this);
    rdpData->resize(130, 24);
}

// Holds the editor at 130 by 24 instead of stretching it with the frame as the base class does.
void TfrParamDate::SizeFrame()
{
    setFixedHeight(32);
    if (rdpData)
        rdpData->setGeometry(202, 4, 130, 24);
}

QString TfrParamDate::Value() const
{
    const QDate d = typedDate(edDate->text());
    return (d.isValid() ? d : QDate(1899, 12, 30)).toString(QStringLiteral("dd/MM/yyyy"));
}

QString TfrParamDate::DisplayValue() const
{
    return edDate->text();
}

QString TfrParamDate::Validate() const
{
    if (!edDate->text().trimmed().isEmpty() && !typedDate(edDate->text()).isValid())
        return QStringLiteral("\"%1\": la data \"%2\" non è valida (gg/mm/aaaa)").arg(Name(), edDate->text().trimmed());
    return QString();
}
