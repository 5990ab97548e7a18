#pragma once
#include <QDomElement>
#include <QStringList>
#include <QWidget>
#include <functional>

class QAction;
class QDomDocument;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

// A record layout document shown as a tree: one node per element and attribute. The
// popup entry changes one value of a field element.
class TfrZETTrc : public QWidget
{
    Q_OBJECT
public:
    explicit TfrZETTrc(QWidget *parent = nullptr);

    QTreeWidget *tvTrc = nullptr;
    QMenu *pmTrc = nullptr;
    QAction *acTrc = nullptr;

    // The document the tree shows (default: the clocks data module's layout document).
    void SetDocument(QDomDocument *doc) { m_doc = doc; }
    QDomDocument *Document() const;

    // Loads the text into the document and rebuilds the tree; text that is not
    // well-formed leaves the tree empty.
    void LoadTrcXml(const QString &xml);
    void AddTrcNode(const QDomElement &element, QTreeWidgetItem *parent);
    void Clear();
    // 0 when done or nothing to do, -100000 when the value is refused.
    int EditTrcValue();
    static bool IsValidTrcAttr(const QString &name, const QString &value);
    // Level of a node: the root is 0.
    static int Level(const QTreeWidgetItem *item);

    // Whether the last EditTrcValue changed the document.
    bool Changed() const { return m_changed; }
    // The document as stored: the root element's text, no declaration.
    QString DocumentXml() const;

    // Asks for the value: true with the typed text when confirmed (tests replace it).
    std::function<bool(const QString &parent, const QString &child, QString &value)> PromptValue;

private:
    void readAttributeOrder(const QString &xml);
    bool promptValue(const QString &parent, const QString &child, QString &value);
    QDomDocument *m_doc = nullptr;
    bool m_changed = false;
    QList<QStringList> m_attrOrder;   // attribute names of each element, in document order
    int m_nextElement = 0;
};
