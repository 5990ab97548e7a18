#pragma once
#include <QToolBox>
#include <QList>

class QListWidget;
class QListWidgetItem;
class QAction;

// Navigation bar: one header per catalogue page, large icons for its entries.
class TQzOutlookBar : public QToolBox
{
    Q_OBJECT
public:
    explicit TQzOutlookBar(QWidget *parent = nullptr);

    // Adds a header; returns its index.
    int AddHeader(const QString &caption, const QIcon &icon = QIcon());
    // Adds an item under a header that triggers the action when clicked.
    void AddItem(int header, QAction *action);
    void ClearAll();
    int HeaderCount() const { return count(); }
    QString HeaderCaption(int header) const { return itemText(header); }
    QStringList ItemCaptions(int header) const;
    QListWidget *HeaderList(int header) const;
    int ActiveHeader() const { return currentIndex(); }
    void SetActiveHeader(int header) { setCurrentIndex(header); }
    // Runs the action of an item, as a click does.
    void ClickItem(int header, int item);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void fitGrid(QListWidget *list);
    QList<QList<QAction *>> m_actions;
};
