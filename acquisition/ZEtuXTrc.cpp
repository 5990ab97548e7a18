/*
 * Reads and writes the values of a layout document on top of Qt's DOM. LoadTracciatoText parses
 * the bytes, GetTracciato checks the root and wraps it, and the wrappers then work down the tree
 * by child name, carrying a path for error messages. QDom handles share their nodes, so a write
 * through a wrapper changes the document itself.
 */
#include "acquisition/ZEtuXTrc.h"
#include "suite/QzError.h"

namespace
{
// Decimal integer of an element or attribute text, as the layout files write them.
bool parseInt(const QString &text, int &out)
{
    // Blanks around the number are accepted, so " 12 " gives 12; empty text, "12a" or a value
    // beyond the int range returns false and leaves out untouched.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok)
        out = v;
    return ok;
}
}

QString TXMLNodeBinding::childPath(const QString &name) const
{
    return m_path.isEmpty() ? name : m_path + QLatin1Char('/') + name;
}

QDomElement TXMLNodeBinding::childElement(const QString &name) const
{
    if (m_el.isNull())
        return QDomElement();
    return m_el.firstChildElement(name);
}

// Creates one level at most: a missing child is appended, but a binding that is itself null
// throws, since there is no element to append to.
QDomElement TXMLNodeBinding::ensureChild(const QString &name)
{
    if (m_el.isNull())
        throw QzError(QStringLiteral("Tracciato: elemento %1 mancante").arg(m_path));
    QDomElement c = m_el.firstChildElement(name);
    if (c.isNull()) {
        c = m_el.ownerDocument().createElement(name);
        m_el.appendChild(c);
    }
    return c;
}

int TXMLNodeBinding::intChild(const QString &name) const
{
    const QDomElement c = childElement(name);
    if (c.isNull())
        throw QzError(QStringLiteral("Tracciato: elemento %1 mancante").arg(childPath(name)));
    int v = 0;
    if (!parseInt(c.text(), v))
        throw QzError(QStringLiteral("Tracciato: valore \"%1\" dell'elemento %2 non è un numero intero")
                          .arg(c.text(), childPath(name)));
    return v;
}

void TXMLNodeBinding::setIntChild(const QString &name, int v)
{
    setTextChild(name, QString::number(v));
}

// A missing element reads as an empty string, unlike intChild, which throws.
QString TXMLNodeBinding::textChild(const QString &name) const
{
    return childElement(name).text();
}

void TXMLNodeBinding::setTextChild(const QString &name, const QString &v)
{
    QDomElement c = ensureChild(name);
    // Old content has to go first because text() joins all the text below the element: adding "12"
    // after an old "5" would read back as 512.
    while (c.hasChildNodes())
        c.removeChild(c.firstChild());
    c.appendChild(c.ownerDocument().createTextNode(v));
}

QString TXMLNodeBinding::textAttr(const QString &name) const
{
    return m_el.isNull() ? QString() : m_el.attribute(name);
}

void TXMLNodeBinding::setTextAttr(const QString &name, const QString &v)
{
    if (m_el.isNull())
        throw QzError(QStringLiteral("Tracciato: elemento %1 mancante").arg(m_path));
    m_el.setAttribute(name, v);
}

int TXMLNodeBinding::intAttr(const QString &name) const
{
    // Errors mark an attribute with @, as in Tracciato/@LRiga.
    const QString where = m_path + QStringLiteral("/@") + name;
    if (m_el.isNull() || !m_el.hasAttribute(name))
        throw QzError(QStringLiteral("Tracciato: attributo %1 mancante").arg(where));
    int v = 0;
    const QString text = m_el.attribute(name);
    if (!parseInt(text, v))
        throw QzError(QStringLiteral("Tracciato: valore \"%1\" dell'attributo %2 non è un numero intero")
                          .arg(text, where));
    return v;
}

void TXMLNodeBinding::setIntAttr(const QString &name, int v)
{
    setTextAttr(name, QString::number(v));
}

const QStringList &TXMLSectionType::FieldNames()
{
    // A new field needs an entry here as well as its accessor in TXMLSectionType. CR and LF are
    // absent because they are plain integers, not field elements.
    static const QStringList names{
        QStringLiteral("NSeriale"), QStringLiteral("NLocale"), QStringLiteral("CodTerminale"),
        QStringLiteral("Stato"), QStringLiteral("CodProvDitta"), QStringLiteral("Badge"),
        QStringLiteral("Badgemio"), QStringLiteral("Verso"), QStringLiteral("CodCausale"),
        QStringLiteral("Giorno"), QStringLiteral("Mese"), QStringLiteral("Anno"),
        QStringLiteral("Ora"), QStringLiteral("Minuti"), QStringLiteral("Secondi")};
    return names;
}

TXMLTracciatoType GetTracciato(const QDomDocument &doc)
{
    const QDomElement root = doc.documentElement();
    // The tag is compared case-sensitively. An empty document has a null root and is rejected too,
    // with an empty name in the message.
    if (root.isNull() || root.tagName() != QStringLiteral("Tracciato"))
        throw QzError(QStringLiteral("Il documento non è un tracciato record (elemento radice \"%1\" invece di Tracciato)")
                          .arg(root.tagName()));
    return TXMLTracciatoType(root, QStringLiteral("Tracciato"));
}

void LoadTracciatoText(QDomDocument &doc, const QByteArray &xml)
{
    QString err;
    int line = 0;
    int col = 0;
    if (!doc.setContent(xml, &err, &line, &col)) {
        // Leaves a null document after a failure, so the caller cannot go on with part of a
        // layout.
        doc.clear();
        throw QzError(QStringLiteral("Tracciato record non valido: %1 (riga %2, colonna %3)")
                          .arg(err).arg(line).arg(col));
    }
}
