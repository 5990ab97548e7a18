/*
 * Folds equal messages, by text and type, into one entry with a count, kept in order of first
 * arrival until Show puts them to the user.
 */
#include "suite/QzMessageBatch.h"

void QzMessageBatch::Add(const QString &text, QzMsgDlgType type)
{
    for (Item &i : m_items)
        if (i.text == text && i.type == type) {
            ++i.count;
            return;
        }
    m_items << Item{text, type, 1};
}

int QzMessageBatch::Count(const QString &text) const
{
    for (const Item &i : m_items)
        if (i.text == text)
            return i.count;
    return 0;
}

QStringList QzMessageBatch::Texts() const
{
    QStringList out;
    for (const Item &i : m_items)
        out << (i.count > 1 ? QStringLiteral("%1\n(%2 volte)").arg(i.text).arg(i.count) : i.text);
    return out;
}

void QzMessageBatch::Show()
{
    const QStringList texts = Texts();
    QList<Item> items = m_items;
    // Emptied before the first dialog opens, so a message added meanwhile waits for the next Show.
    m_items.clear();
    for (int n = 0; n < items.size(); ++n)
        QzMessageDlg(texts.at(n), items.at(n).type, mbOK);
}
