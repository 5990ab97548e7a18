/*
 * Builds the two-list chooser and moves items between its lists. The buttons and double clicks all
 * end in MoveSelected, which hands the items themselves from one tree to the other, so texts and
 * data travel along untouched. Changes to a list's content or selection come together in
 * listChanged, which sets the buttons and then emits that list's signal. Sorting happens only when
 * SortList is called, in the order lvCompare gives.
 */
#include "suite/QzDoubleListView.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

TfrQzDoubleListView::TfrQzDoubleListView(QWidget *parent) : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_top = new QVBoxLayout;
    m_top->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_top);

    auto *row = new QHBoxLayout;
    outer->addLayout(row, 1);

    auto *left = new QVBoxLayout;
    lbLeft = new QLabel(QStringLiteral("Disponibili"), this);
    lbLeft->setObjectName(QStringLiteral("lbLeft"));
    lvLeft = makeList(QStringLiteral("lvLeft"));
    left->addWidget(lbLeft);
    left->addWidget(lvLeft, 1);
    row->addLayout(left, 1);

    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    // Each call appends its button to the middle column, so the order of the four calls below is
    // the order on screen.
    auto button = [this, middle](const char *name, const QString &text, const QString &tip) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setFixedWidth(40);
        middle->addWidget(b);
        return b;
    };
    buMoveRight = button("buMoveRight", QStringLiteral(">"), QStringLiteral("Aggiungi i selezionati"));
    buMoveAllRight = button("buMoveAllRight", QStringLiteral(">>"), QStringLiteral("Aggiungi tutti"));
    buMoveLeft = button("buMoveLeft", QStringLiteral("<"), QStringLiteral("Togli i selezionati"));
    buMoveAllLeft = button("buMoveAllLeft", QStringLiteral("<<"), QStringLiteral("Togli tutti"));
    middle->addStretch(1);
    row->addLayout(middle);

    auto *right = new QVBoxLayout;
    lbRight = new QLabel(QStringLiteral("Selezionati"), this);
    lbRight->setObjectName(QStringLiteral("lbRight"));
    lvRight = makeList(QStringLiteral("lvRight"));
    right->addWidget(lbRight);
    right->addWidget(lvRight, 1);
    row->addLayout(right, 1);

    connect(buMoveRight, &QPushButton::clicked, this, [this]() { MoveSelected(lvLeft, lvRight); });
    connect(buMoveAllRight, &QPushButton::clicked, this, [this]() { MoveAll(lvLeft, lvRight); });
    connect(buMoveLeft, &QPushButton::clicked, this, [this]() { MoveSelected(lvRight, lvLeft); });
    connect(buMoveAllLeft, &QPushButton::clicked, this, [this]() { MoveAll(lvRight, lvLeft); });
    // A double click moves whatever is selected at that moment, exactly as the button does.
    connect(lvLeft, &QTreeWidget::itemDoubleClicked, this, [this]() { MoveSelected(lvLeft, lvRight); });
    connect(lvRight, &QTreeWidget::itemDoubleClicked, this, [this]() { MoveSelected(lvRight, lvLeft); });
    // Both lists are still empty here, so all four buttons start disabled.
    updateButtons();
}

QTreeWidget *TfrQzDoubleListView::makeList(const QString &name)
{
    auto *lv = new QTreeWidget(this);
    lv->setObjectName(name);
    lv->setRootIsDecorated(false);
    lv->setItemsExpandable(false);
    lv->setUniformRowHeights(true);
    lv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lv->setSortingEnabled(false);  // the frame sorts by its own comparison
    lv->header()->setSectionsClickable(true);
    lv->header()->setSortIndicatorShown(false);
    connect(lv->header(), &QHeaderView::sectionClicked, this, [this, lv](int column) { lvColumnClick(lv, column); });
    // Covers selection changes made by the user or by code; adding and moving items call
    // listChanged themselves.
    connect(lv, &QTreeWidget::itemSelectionChanged, this, [this, lv]() { listChanged(lv); });
    return lv;
}

void TfrQzDoubleListView::SetColumns(const QStringList &titles, const QList<int> &widths)
{
    for (QTreeWidget *lv : {lvLeft, lvRight}) {
        lv->setColumnCount(titles.size());
        lv->setHeaderLabels(titles);
        // The shorter of the two lists sets the limit: with three titles and two widths the third
        // column keeps its default.
        for (int i = 0; i < widths.size() && i < titles.size(); ++i)
            if (widths.at(i) > 0)
                lv->setColumnWidth(i, widths.at(i));
    }
}

QTreeWidgetItem *TfrQzDoubleListView::AddItem(QTreeWidget *list, const QString &caption, const QVariant &data,
                                              const QStringList &subItems)
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, caption);
    item->setData(0, Qt::UserRole, data);
    // Column 0 holds the caption, so sub-item 0 goes to column 1, sub-item 1 to column 2, and so
    // on.
    for (int i = 0; i < subItems.size(); ++i)
        item->setText(i + 1, subItems.at(i));
    list->addTopLevelItem(item);
    // Adding an item leaves the selection as it was, so no selection signal would enable the "all"
    // button; it has to be reported here.
    listChanged(list);
    return item;
}

QVariant TfrQzDoubleListView::ItemData(const QTreeWidgetItem *item)
{
    return item ? item->data(0, Qt::UserRole) : QVariant();
}

int TfrQzDoubleListView::ItemIndex(const QTreeWidget *list)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->isSelected())
            return i;
    return -1;
}

void TfrQzDoubleListView::MoveSelected(QTreeWidget *from, QTreeWidget *to)
{
    // The items are collected first, in list order, because taking one out shifts the indexes of
    // those after it.
    QList<QTreeWidgetItem *> moving;
    for (int i = 0; i < from->topLevelItemCount(); ++i)
        if (from->topLevelItem(i)->isSelected())
            moving << from->topLevelItem(i);
    if (moving.isEmpty())
        return;
    // Without the blockers the selection signals of both trees would call listChanged in the
    // middle of the move. They last to the end of the method, but the frame's own signals still go
    // out, since only the trees are blocked.
    const QSignalBlocker bf(from), bt(to);
    to->clearSelection();
    for (QTreeWidgetItem *item : moving) {
        // Taking the item out gives up the old tree's ownership and adding it passes that to the
        // new one. The selection can be set only afterwards, because it belongs to the tree and
        // not to the item.
        from->takeTopLevelItem(from->indexOfTopLevelItem(item));
        to->addTopLevelItem(item);
        item->setSelected(true);
    }
    // NoUpdate makes the first moved item current without disturbing the selection just built.
    to->setCurrentItem(moving.first(), 0, QItemSelectionModel::NoUpdate);
    listChanged(from);
    listChanged(to);
}

void TfrQzDoubleListView::MoveAll(QTreeWidget *from, QTreeWidget *to)
{
    if (from->topLevelItemCount() == 0)
        return;
    {
        // The block ends before MoveSelected starts, which then reports the outcome once for each
        // list.
        const QSignalBlocker bf(from);
        from->selectAll();
    }
    MoveSelected(from, to);
}

// The list ends with the same items and the same selection, so neither listChanged nor a change
// signal is needed.
void TfrQzDoubleListView::SortList(QTreeWidget *list)
{
    QList<QTreeWidgetItem *> items;
    QList<QTreeWidgetItem *> selected;
    // Emptying the tree loses both the current item and the selection, so both are remembered and
    // put back after the sort.
    QTreeWidgetItem *current = list->currentItem();
    {
        const QSignalBlocker block(list);
        while (list->topLevelItemCount() > 0) {
            QTreeWidgetItem *item = list->topLevelItem(0);
            // This has to be asked before the item is taken out: a detached item no longer counts
            // as selected.
            if (item->isSelected())
                selected << item;
            items << list->takeTopLevelItem(0);
        }
        // An override of lvCompare must be consistent, so that a before b and b before c also puts
        // a before c; std::stable_sort relies on it.
        std::stable_sort(items.begin(), items.end(),
                         [this](const QTreeWidgetItem *a, const QTreeWidgetItem *b) { return lvCompare(a, b) < 0; });
        list->addTopLevelItems(items);
        for (QTreeWidgetItem *item : selected)
            item->setSelected(true);
        if (current)
            list->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    }
}

void TfrQzDoubleListView::lvColumnClick(QTreeWidget *, int) {}

int TfrQzDoubleListView::lvCompare(const QTreeWidgetItem *a, const QTreeWidgetItem *b) const
{
    return QString::compare(a->text(0), b->text(0), Qt::CaseInsensitive);
}

void TfrQzDoubleListView::listChanged(QTreeWidget *list)
{
    updateButtons();
    // Whatever is not lvLeft is reported as the right list.
    if (list == lvLeft)
        emit lvLeftChange();
    else
        emit lvRightChange();
}

void TfrQzDoubleListView::updateButtons()
{
    // Moving single items needs a selection, while moving all needs only a list that is not empty.
    buMoveRight->setEnabled(ItemIndex(lvLeft) >= 0);
    buMoveAllRight->setEnabled(lvLeft->topLevelItemCount() > 0);
    buMoveLeft->setEnabled(ItemIndex(lvRight) >= 0);
    buMoveAllLeft->setEnabled(lvRight->topLevelItemCount() > 0);
}
