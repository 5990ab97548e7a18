#pragma once
#include <QStringList>
#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

// Two-list chooser: candidates in `lvLeft`, the chosen ones in `lvRight`, moved between
// them with the buttons in the middle or a double click. Both lists are in report style
// with the same columns; an item keeps its data (Qt::UserRole of column 0) when moved.
class TfrQzDoubleListView : public QWidget
{
    Q_OBJECT
public:
    explicit TfrQzDoubleListView(QWidget *parent = nullptr);

    QTreeWidget *lvLeft = nullptr;
    QTreeWidget *lvRight = nullptr;
    QPushButton *buMoveRight = nullptr;     // selected items to the right
    QPushButton *buMoveAllRight = nullptr;  // every item to the right
    QPushButton *buMoveLeft = nullptr;
    QPushButton *buMoveAllLeft = nullptr;
    QLabel *lbLeft = nullptr;   // titles above the lists
    QLabel *lbRight = nullptr;

    // Same columns on both lists; a width of 0 or less keeps the default.
    void SetColumns(const QStringList &titles, const QList<int> &widths = {});

    // Appends an item to a list: caption, data, then the sub-items.
    QTreeWidgetItem *AddItem(QTreeWidget *list, const QString &caption, const QVariant &data,
                             const QStringList &subItems = {});
    static QVariant ItemData(const QTreeWidgetItem *item);
    // Index of the first selected item, -1 when none is selected.
    static int ItemIndex(const QTreeWidget *list);

    // Moves the selected items (or all) of one list to the end of the other; the moved
    // items become the selection there.
    void MoveSelected(QTreeWidget *from, QTreeWidget *to);
    void MoveAll(QTreeWidget *from, QTreeWidget *to);

    // Sorts a list in ascending order by lvCompare (equal items keep their order).
    void SortList(QTreeWidget *list);

signals:
    // Items were added to, removed from, or (de)selected in the list.
    void lvLeftChange();
    void lvRightChange();

protected:
    // A click on a column header of either list; the base does nothing.
    virtual void lvColumnClick(QTreeWidget *list, int column);
    // Negative, 0 or positive; the base compares captions without regard to letter case.
    virtual int lvCompare(const QTreeWidgetItem *a, const QTreeWidgetItem *b) const;
    // Area above the lists for a derived frame's own controls.
    QVBoxLayout *TopArea() const { return m_top; }

private:
    QTreeWidget *makeList(const QString &name);
    void listChanged(QTreeWidget *list);
    void updateButtons();
    QVBoxLayout *m_top = nullptr;
};
