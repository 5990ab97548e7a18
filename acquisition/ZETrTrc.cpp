/*
 * Shows an XML record layout as a tree and lets the user change one value of a field. Loading
 * parses the text into a DOM document, reads the attribute order from the same text in a second
 * pass, then builds the nodes recursively. An edit goes the other way: the current node's text and
 * its parent's text name the element to change, the document is written back to text, and that
 * text is loaded again. The recorded attribute order links both directions, so it must belong to
 * the text the document was loaded from.
 */
#include "acquisition/ZETrTrc.h"
#include "acquisition/ZETdChValueTrc.h"
#include "acquisition/ZETmOrg.h"
#include "acquisition/ZEtuXTrc.h"
#include "suite/QzError.h"
#include <QAction>
#include <QDomDocument>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QTextStream>
#include <memory>

TfrZETTrc::TfrZETTrc(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frZETTrc"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    tvTrc = new QTreeWidget(this);
    tvTrc->setObjectName(QStringLiteral("tvTrc"));
    tvTrc->setHeaderHidden(true);
    tvTrc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvTrc->setContextMenuPolicy(Qt::CustomContextMenu);
    l->addWidget(tvTrc);
    acTrc = new QAction(QStringLiteral("&Modifica  Valore"), this);
    acTrc->setObjectName(QStringLiteral("acTrc"));
    pmTrc = new QMenu(this);
    pmTrc->setObjectName(QStringLiteral("pmTrc"));
    pmTrc->addAction(acTrc);
    connect(tvTrc, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmTrc->popup(tvTrc->viewport()->mapToGlobal(p)); });
    // a double click on a value opens the same editor
    connect(tvTrc, &QTreeWidget::itemDoubleClicked, acTrc, &QAction::trigger);
}

// A document given through SetDocument wins over the data module's; the result is null when there
// is neither, and callers check for that.
QDomDocument *TfrZETTrc::Document() const
{
    if (m_doc)
        return m_doc;
    return dmZETOrg ? &dmZETOrg->XMLTrc : nullptr;
}

void TfrZETTrc::Clear()
{
    tvTrc->clear();
}

int TfrZETTrc::Level(const QTreeWidgetItem *item)
{
    int level = 0;
    for (const QTreeWidgetItem *p = item ? item->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

// The tree is hidden while it is rebuilt and shown again on success and on a QzError alike. The
// document is cleared before parsing, so a failed load does not keep the previous layout.
void TfrZETTrc::LoadTrcXml(const QString &xml)
{
    tvTrc->setVisible(false);
    QDomDocument *doc = Document();
    try {
        // An empty error is thrown to share the cleanup below; it is caught here and nothing is
        // reported.
        if (!doc)
            throw QzError(QString());
        doc->clear();
        LoadTracciatoText(*doc, xml.toUtf8());
        tvTrc->clear();
        // This must come before AddTrcNode, as it also resets the element counter that the
        // recursion advances.
        readAttributeOrder(xml);
        if (!doc->documentElement().isNull())
            AddTrcNode(doc->documentElement(), nullptr);
        tvTrc->expandAll();
        if (tvTrc->topLevelItemCount() > 0)
            tvTrc->setCurrentItem(tvTrc->topLevelItem(0));
    } catch (const QzError &) {
        tvTrc->clear();
    }
    tvTrc->setVisible(true);
}

void TfrZETTrc::AddTrcNode(const QDomElement &element, QTreeWidgetItem *parent)
{
    if (element.isNull())
        return;
    // an element holding only text shows it beside its name
    bool textOnly = element.hasChildNodes();
    for (QDomNode n = element.firstChild(); !n.isNull(); n = n.nextSibling())
        if (!n.isText() && !n.isCDATASection())
            textOnly = false;
    // EditTrcValue reads this text back, splitting it at "=", so the two must change together. An
    // element without children shows its bare name.
    const QString text = textOnly ? element.tagName() + QStringLiteral(" = ") + element.text() : element.tagName();
    auto *item = parent ? new QTreeWidgetItem(parent, QStringList{text}) : new QTreeWidgetItem(tvTrc, QStringList{text});
    const QDomNamedNodeMap attrs = element.attributes();
    // the document keeps no attribute order: the order read from the text is used
    QStringList names;
    // The counter is taken before the children are visited, so elements are numbered in the order
    // of their start tags, as readAttributeOrder lists them. When the attribute counts differ, the
    // document's own order is used.
    const int index = m_nextElement++;
    if (index < m_attrOrder.size() && m_attrOrder.at(index).size() == attrs.count())
        names = m_attrOrder.at(index);
    else
        for (int i = 0; i < attrs.count(); ++i)
            names << attrs.item(i).toAttr().name();
    QList<QDomAttr> ordered;
    // attributeNode is not const, hence the copy, which still refers to the same node.
    for (const QString &n : names)
        ordered << QDomElement(element).attributeNode(n);
    for (const QDomAttr &a : ordered)
        new QTreeWidgetItem(item, QStringList{QStringLiteral("[%1 = \"%2\"]").arg(a.name(), a.value())});
    for (QDomNode n = element.firstChild(); !n.isNull(); n = n.nextSibling())
        if (n.isElement())
            AddTrcNode(n.toElement(), item);
}

void TfrZETTrc::readAttributeOrder(const QString &xml)
{
    m_attrOrder.clear();
    m_nextElement = 0;
    // The reader also stops at the first error, so the list may be shorter than the element count;
    // users of the list check the index.
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement) {
            QStringList names;
            for (const QXmlStreamAttribute &a : r.attributes())
                names << a.qualifiedName().toString();
            m_attrOrder << names;
        }
}

bool TfrZETTrc::IsValidTrcAttr(const QString &name, const QString &value)
{
    bool ok = false;
    // Text that is not an integer becomes -1, which fails each test below: "abc" is refused for
    // INIZIO while "0" passes. Names compare without regard to case, and a name not listed is
    // refused.
    int v = value.toInt(&ok);
    if (!ok)
        v = -1;
    const QString n = name.toUpper();
    if (n == QLatin1String("ABILITA"))
        return v == 0 || v == 1;
    if (n == QLatin1String("INIZIO") || n == QLatin1String("LUNGHEZZA"))
        return v >= 0;
    return false;
}

namespace
{
// Writes an element keeping its attributes in the order they were read.
void writeElement(QXmlStreamWriter &w, const QDomElement &e, const QList<QStringList> &order, int &index)
{
    w.writeStartElement(e.tagName());
    const QDomNamedNodeMap attrs = e.attributes();
    // Numbered before the children, as in AddTrcNode, so that the recorded order lines up with the
    // elements.
    const int i = index++;
    QStringList names;
    if (i < order.size() && order.at(i).size() == attrs.count())
        names = order.at(i);
    else
        for (int a = 0; a < attrs.count(); ++a)
            names << attrs.item(a).toAttr().name();
    for (const QString &n : names)
        w.writeAttribute(n, e.attribute(n));
    for (QDomNode n = e.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isElement())
            writeElement(w, n.toElement(), order, index);
        else if (n.isCDATASection())
            w.writeCDATA(n.nodeValue());
        else if (n.isText())
            w.writeCharacters(n.nodeValue());
        else if (n.isComment())
            w.writeComment(n.nodeValue());
    }
    w.writeEndElement();
}
}

QString TfrZETTrc::DocumentXml() const
{
    QDomDocument *doc = Document();
    if (!doc || doc->documentElement().isNull())
        return QString();
    QString out;
    QXmlStreamWriter w(&out);
    // A local counter starts at 0 for each call, so writing leaves m_nextElement alone.
    int index = 0;
    writeElement(w, doc->documentElement(), m_attrOrder, index);
    return out;
}

bool TfrZETTrc::promptValue(const QString &parent, const QString &child, QString &value)
{
    // When the hook is set it replaces the dialog entirely. On cancel the dialog path leaves value
    // unchanged.
    if (PromptValue)
        return PromptValue(parent, child, value);
    auto dlg = std::make_unique<TfmZETChValueTrc>(this);
    dlg->edParent->setText(parent);
    dlg->edChild->setText(child);
    dlg->edValue->setText(value);
    dlg->edValue->selectAll();
    if (dlg->exec() != QDialog::Accepted)
        return false;
    value = dlg->edValue->text();
    return true;
}

// The result 0 covers both a change and nothing to do, so Changed() is needed to tell them apart.
// With "INIZIO = 5" selected under "CAMPO", child is "INIZIO" and parent is "CAMPO", and the
// element is found as section, CAMPO, INIZIO.
int TfrZETTrc::EditTrcValue()
{
    m_changed = false;
    QDomDocument *doc = Document();
    QTreeWidgetItem *node = tvTrc->currentItem();
    if (!doc || !node)
        return 0;
    TXMLTracciatoType trc;
    try {
        trc = GetTracciato(*doc);
    } catch (const QzError &) {
        return 0;
    }
    const QString text = node->text(0);
    if (text.isEmpty())
        return 0;
    const int eq = int(text.indexOf(QLatin1Char('=')));
    // An attribute node such as [A = "1"] yields "[A", which matches no element, so attributes end
    // in a return of 0 before the prompt.
    const QString child = (eq >= 0 ? text.left(eq) : text).trimmed();
    if (!node->parent())
        return 0;
    const QString parent = node->parent()->text(0).trimmed();
    if (parent.isEmpty() || parent.contains(QLatin1Char('=')))
        return 0;
    const QDomElement section = trc.Section().Element();
    if (section.isNull())
        return 0;
    QDomElement field = section.firstChildElement(parent);
    if (field.isNull())
        return 0;
    QDomElement value = field.firstChildElement(child);
    if (value.isNull())
        return 0;
    QString typed = value.text();
    if (!promptValue(parent, child, typed))
        return 0;
    // looked up again: the document may have been reloaded while the dialog was open
    field = section.firstChildElement(parent);
    value = field.isNull() ? QDomElement() : field.firstChildElement(child);
    if (value.isNull())
        return 0;
    // A refused value returns before the document is touched, and m_changed stays false.
    if (!IsValidTrcAttr(child, typed.trimmed()))
        return -100000;
    // The old children are all removed so that the new text node becomes the element's whole
    // content.
    while (value.hasChildNodes())
        value.removeChild(value.firstChild());
    value.appendChild(doc->createTextNode(typed));
    const QString xml = DocumentXml();
    // Reloading rebuilds the tree and the document, so node, field and value must not be used
    // after this; the current item moves to the root.
    LoadTrcXml(xml);
    m_changed = true;
    return 0;
}
