/*
 * Shows each header as a toolbox page holding a one-column icon list, and turns a click on an
 * entry into a trigger of its QAction. m_actions mirrors the pages: its outer index is the page
 * and its inner index the row in that page's list. AddHeader and AddItem therefore extend widget
 * and list together, and ClearAll empties both.
 */
#include "suite/QzOutlookBar.h"
#include <QAction>
#include <QListWidget>
#include <QResizeEvent>
#include <QStyle>

TQzOutlookBar::TQzOutlookBar(QWidget *parent) : QToolBox(parent)
{
    setMinimumWidth(120);
}

int TQzOutlookBar::AddHeader(const QString &caption, const QIcon &icon)
{
    auto *list = new QListWidget(this);
    list->setViewMode(QListView::IconMode);
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(false);
    list->setMovement(QListView::Static);
    list->setResizeMode(QListView::Adjust);
    list->setIconSize(QSize(32, 32));
    list->setWordWrap(true);
    list->setSpacing(2);
    list->setFrameShape(QFrame::NoFrame);
    fitGrid(list);
    const int index = addItem(list, icon, caption);
    m_actions.insert(index, {});
    // The page index is looked up at the click instead of being captured, so it is the list's
    // current place in the toolbox.
    connect(list, &QListWidget::itemClicked, this, [this, list](QListWidgetItem *item) {
        const int header = indexOf(list);
        ClickItem(header, list->row(item));
    });
    return index;
}

void TQzOutlookBar::AddItem(int header, QAction *action)
{
    QListWidget *list = HeaderList(header);
    if (!list)
        return;
    auto *item = new QListWidgetItem(action->icon(), action->text(), list);
    item->setToolTip(action->toolTip());
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The enabled state is copied to the entry once, here; ClickItem asks the action itself again
    // before triggering it.
    if (!action->isEnabled())
        item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    item->setSizeHint(QSize(list->gridSize().width() - 4, 60));
    m_actions[header] << action;
}

void TQzOutlookBar::fitGrid(QListWidget *list)
{
    // one column of items as wide as the bar, so icon and caption sit centred
    const int w = qMax(100, width() - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 8);
    // With a width of 200 and a scroll bar of 16 the cell is 200 - 16 - 8 = 176 wide and the
    // entries 172; a bar of 120 would give 96 and is held at 100.
    list->setGridSize(QSize(w, 64));
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSizeHint(QSize(w - 4, 60));
}

void TQzOutlookBar::resizeEvent(QResizeEvent *e)
{
    QToolBox::resizeEvent(e);
    for (int i = 0; i < count(); ++i)
        if (QListWidget *list = HeaderList(i))
            fitGrid(list);
}

void TQzOutlookBar::ClearAll()
{
    while (count() > 0) {
        // removeItem only takes the page out of the toolbox, so the list widget has to be deleted
        // separately. The actions are not deleted, just forgotten.
        QWidget *w = widget(0);
        removeItem(0);
        delete w;
    }
    m_actions.clear();
}

QStringList TQzOutlookBar::ItemCaptions(int header) const
{
    QStringList r;
    if (QListWidget *list = HeaderList(header))
        for (int i = 0; i < list->count(); ++i)
            r << list->item(i)->text();
    return r;
}

QListWidget *TQzOutlookBar::HeaderList(int header) const
{
    // An index outside the pages gives null, which the callers test for.
    return qobject_cast<QListWidget *>(widget(header));
}

void TQzOutlookBar::ClickItem(int header, int item)
{
    if (header < 0 || header >= m_actions.size() || item < 0 || item >= m_actions.at(header).size())
        return;
    QAction *a = m_actions.at(header).at(item);
    if (a && a->isEnabled())
        a->trigger();
}
