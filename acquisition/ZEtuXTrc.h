/*
 * Wraps the elements of a record layout in small value types, so that callers use named getters
 * and setters instead of DOM lookups. A caller starts at the root binding, goes through Section()
 * to a field and reads its numbers there; each step builds a new binding from the child element
 * and the extended path. Bindings keep no values: getters read the DOM at each call and setters
 * write to it at once. A missing element gives a null binding, so the failure shows only when an
 * integer is read or something is written.
 */
#pragma once
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>

// Typed access to a record layout document (root `Tracciato`). The binding reads and
// writes values of a document already loaded; it never loads or saves one.
// Elements and attributes are found by exact name. Integer getters throw QzError naming
// the element when the value is missing or not a decimal integer.

class TXMLNodeBinding
{
public:
    // A default binding is null with an empty path: text reads as empty, while integer reads and
    // all writes throw.
    TXMLNodeBinding() = default;
    explicit TXMLNodeBinding(const QDomElement &e, const QString &path) : m_el(e), m_path(path) {}
    QDomElement Element() const { return m_el; }
    QString Path() const { return m_path; }
    bool IsNull() const { return m_el.isNull(); }

protected:
    QDomElement childElement(const QString &name) const;
    QDomElement ensureChild(const QString &name);
    int intChild(const QString &name) const;
    void setIntChild(const QString &name, int v);
    QString textChild(const QString &name) const;
    void setTextChild(const QString &name, const QString &v);
    QString textAttr(const QString &name) const;
    void setTextAttr(const QString &name, const QString &v);
    int intAttr(const QString &name) const;
    void setIntAttr(const QString &name, int v);
    QString childPath(const QString &name) const;

    // A handle, not a copy of the element: bindings made from the same element see each other's
    // changes.
    QDomElement m_el;
    // Used for messages only, never for lookup. It is filled even when m_el is null, so an error
    // can name what was missing, as in Tracciato/Section/Badge/Inizio.
    QString m_path;
};

// A field element: where the value lies in a record.
class TXMLFieldType : public TXMLNodeBinding
{
public:
    using TXMLNodeBinding::TXMLNodeBinding;
    // These are child elements, not attributes. Only the integer format is checked, so zero or a
    // negative number reaches the caller as it stands.
    int Abilita() const { return intChild(QStringLiteral("Abilita")); }
    int Inizio() const { return intChild(QStringLiteral("Inizio")); }
    int Lunghezza() const { return intChild(QStringLiteral("Lunghezza")); }
    // On a field element that exists, a missing child is created; on a null field the setter
    // throws.
    void SetAbilita(int v) { setIntChild(QStringLiteral("Abilita"), v); }
    void SetInizio(int v) { setIntChild(QStringLiteral("Inizio"), v); }
    void SetLunghezza(int v) { setIntChild(QStringLiteral("Lunghezza"), v); }
};

// Declares a field type with no members of its own. What it gives is a separate type: a function
// taking TXMLGiornoType does not accept a TXMLMeseType, though both still pass as TXMLFieldType.
#define ZET_XTRC_FIELD(cls) \
    class cls : public TXMLFieldType \
    { \
    public: \
        using TXMLFieldType::TXMLFieldType; \
    }; \
    using I##cls = cls;

ZET_XTRC_FIELD(TXMLNSerialeType)
ZET_XTRC_FIELD(TXMLNLocaleType)
ZET_XTRC_FIELD(TXMLCodTerminaleType)
ZET_XTRC_FIELD(TXMLStatoType)
ZET_XTRC_FIELD(TXMLCodProvDittaType)
ZET_XTRC_FIELD(TXMLBadgeType)
ZET_XTRC_FIELD(TXMLBadgemioType)
ZET_XTRC_FIELD(TXMLGiornoType)
ZET_XTRC_FIELD(TXMLMeseType)
ZET_XTRC_FIELD(TXMLAnnoType)
ZET_XTRC_FIELD(TXMLOraType)
ZET_XTRC_FIELD(TXMLMinutiType)
ZET_XTRC_FIELD(TXMLSecondiType)
#undef ZET_XTRC_FIELD

class TXMLVersoType : public TXMLFieldType
{
public:
    using TXMLFieldType::TXMLFieldType;
    // Entrata and Uscita are attributes of the field element itself, beside its Inizio and
    // Lunghezza children; an absent attribute reads the same as an empty one.
    QString Entrata() const { return textAttr(QStringLiteral("Entrata")); }
    QString Uscita() const { return textAttr(QStringLiteral("Uscita")); }
    void SetEntrata(const QString &v) { setTextAttr(QStringLiteral("Entrata"), v); }
    void SetUscita(const QString &v) { setTextAttr(QStringLiteral("Uscita"), v); }
};
using IXMLVersoType = TXMLVersoType;

class TXMLCodCausaleType : public TXMLFieldType
{
public:
    using TXMLFieldType::TXMLFieldType;
    QString CausaleNulla() const { return textAttr(QStringLiteral("CausaleNulla")); }
    void SetCausaleNulla(const QString &v) { setTextAttr(QStringLiteral("CausaleNulla"), v); }
};
using IXMLCodCausaleType = TXMLCodCausaleType;

class TXMLSectionType : public TXMLNodeBinding
{
public:
    using TXMLNodeBinding::TXMLNodeBinding;
    // The field element names, in their declared order.
    static const QStringList &FieldNames();

    // The accessors do not check that the element exists; test IsNull() on the result before
    // reading numbers from a field that may be absent.
    TXMLNSerialeType NSeriale() const { return field<TXMLNSerialeType>(QStringLiteral("NSeriale")); }
    TXMLNLocaleType NLocale() const { return field<TXMLNLocaleType>(QStringLiteral("NLocale")); }
    TXMLCodTerminaleType CodTerminale() const { return field<TXMLCodTerminaleType>(QStringLiteral("CodTerminale")); }
    TXMLStatoType Stato() const { return field<TXMLStatoType>(QStringLiteral("Stato")); }
    TXMLCodProvDittaType CodProvDitta() const { return field<TXMLCodProvDittaType>(QStringLiteral("CodProvDitta")); }
    TXMLBadgeType Badge() const { return field<TXMLBadgeType>(QStringLiteral("Badge")); }
    TXMLBadgemioType Badgemio() const { return field<TXMLBadgemioType>(QStringLiteral("Badgemio")); }
    TXMLVersoType Verso() const { return field<TXMLVersoType>(QStringLiteral("Verso")); }
    TXMLCodCausaleType CodCausale() const { return field<TXMLCodCausaleType>(QStringLiteral("CodCausale")); }
    TXMLGiornoType Giorno() const { return field<TXMLGiornoType>(QStringLiteral("Giorno")); }
    TXMLMeseType Mese() const { return field<TXMLMeseType>(QStringLiteral("Mese")); }
    TXMLAnnoType Anno() const { return field<TXMLAnnoType>(QStringLiteral("Anno")); }
    TXMLOraType Ora() const { return field<TXMLOraType>(QStringLiteral("Ora")); }
    TXMLMinutiType Minuti() const { return field<TXMLMinutiType>(QStringLiteral("Minuti")); }
    TXMLSecondiType Secondi() const { return field<TXMLSecondiType>(QStringLiteral("Secondi")); }
    int CR() const { return intChild(QStringLiteral("CR")); }
    int LF() const { return intChild(QStringLiteral("LF")); }
    void SetCR(int v) { setIntChild(QStringLiteral("CR"), v); }
    void SetLF(int v) { setIntChild(QStringLiteral("LF"), v); }

    // Any field element by name (generic access for the layout editor).
    TXMLFieldType Field(const QString &name) const { return field<TXMLFieldType>(name); }

private:
    // Builds the wrapper for a direct child. In a section at Tracciato/Section, field("Badge")
    // gets the path Tracciato/Section/Badge whether or not the element is there. T must offer the
    // inherited (element, path) constructor.
    template <class T> T field(const QString &name) const { return T(childElement(name), childPath(name)); }
};
using IXMLSectionType = TXMLSectionType;

class TXMLTracciatoType : public TXMLNodeBinding
{
public:
    using TXMLNodeBinding::TXMLNodeBinding;
    QString Data() const { return textAttr(QStringLiteral("Data")); }
    QString Author() const { return textAttr(QStringLiteral("Author")); }
    // Throws when the attribute is absent, whereas Data and Author then give an empty string.
    int LRiga() const { return intAttr(QStringLiteral("LRiga")); }
    QString Description() const { return textChild(QStringLiteral("Description")); }
    QString Annotation() const { return textChild(QStringLiteral("Annotation")); }
    TXMLSectionType Section() const
    {
        // Takes the first Section element; any later ones are ignored.
        return TXMLSectionType(childElement(QStringLiteral("Section")), childPath(QStringLiteral("Section")));
    }
    void SetData(const QString &v) { setTextAttr(QStringLiteral("Data"), v); }
    void SetAuthor(const QString &v) { setTextAttr(QStringLiteral("Author"), v); }
    void SetLRiga(int v) { setIntAttr(QStringLiteral("LRiga"), v); }
    // Description and Annotation are elements, so setting one creates it if needed and replaces
    // its whole content.
    void SetDescription(const QString &v) { setTextChild(QStringLiteral("Description"), v); }
    void SetAnnotation(const QString &v) { setTextChild(QStringLiteral("Annotation"), v); }
};
using IXMLTracciatoType = TXMLTracciatoType;

// The binding of the document's root; throws QzError when the root is not `Tracciato`.
TXMLTracciatoType GetTracciato(const QDomDocument &doc);

// Loads layout text (bytes as stored) into doc; throws QzError with the parser's message
// and position when it is not well-formed.
void LoadTracciatoText(QDomDocument &doc, const QByteArray &xml);
