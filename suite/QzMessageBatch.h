#pragma once
#include <QList>
#include <QString>
#include "suite/QzMessageDlg.h"

// Gathers the messages of a loop so that one failure is told once: each distinct text is
// shown a single time, with the number of times it happened, when the loop is over (and
// after its transaction, so no question waits with the transaction open).
class QzMessageBatch
{
public:
    void Add(const QString &text, QzMsgDlgType type = mtError);
    bool IsEmpty() const { return m_items.isEmpty(); }
    int Count(const QString &text) const;
    // The texts as they will be shown ("... (3 volte)" for a repeated one).
    QStringList Texts() const;
    // Shows each text once, then forgets them.
    void Show();

private:
    struct Item { QString text; QzMsgDlgType type; int count; };
    QList<Item> m_items;
};
