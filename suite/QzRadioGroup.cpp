/*
 * Lays out one radio button per item and uses the item's position as its button id, so the ids
 * reported are item indexes.
 */
#include "suite/QzRadioGroup.h"
#include <QAbstractButton>
#include <QHBoxLayout>
#include <QRadioButton>

TQzRadioGroup::TQzRadioGroup(const QString &caption, const QStringList &items, QWidget *parent)
    : QGroupBox(caption, parent), m_group(new QButtonGroup(this))
{
    auto *lay = new QHBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items.at(i), this);
        m_group->addButton(b, i);
        lay->addWidget(b);
    }
    lay->addStretch(1);
    connect(m_group, &QButtonGroup::idClicked, this, &TQzRadioGroup::Clicked);
}

void TQzRadioGroup::SetItemIndex(int index)
{
    // An index without a button, such as -1, leaves the choice unchanged.
    if (QAbstractButton *b = m_group->button(index))
        b->setChecked(true);
}
