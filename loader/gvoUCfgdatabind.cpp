/*
 * Turns the configuration XML into a TXMLFerloType in one forward pass over a QXmlStreamReader.
 * parse takes the root's attributes and hands nested groups to the read functions, and the Find
 * methods later search the filled lists. Each read function is entered on a start tag and must
 * leave the reader on the matching end tag, or the caller's loop loses its nesting level. Unknown
 * elements are skipped with all their content, and failures surface as QzError.
 */
#include "loader/gvoUCfgdatabind.h"
#include "suite/QzError.h"
#include <QFile>
#include <QXmlStreamReader>

namespace {
// Works only while the reader stands on the start tag, as other tokens carry no attributes;
// callers therefore read them before moving on.
QString attr(const QXmlStreamReader &r, const char *name)
{
    return r.attributes().value(QLatin1String(name)).toString();
}

void readInfo(QXmlStreamReader &r, TXMLInfoType &info)
{
    info.Text = attr(r, "Text");
    r.skipCurrentElement();
}

// A second Info element overwrites the first, while each SourceFile adds an entry.
void readSourceList(QXmlStreamReader &r, TXMLSourceListType &l)
{
    l.DefaultDir = attr(r, "DefaultDir");
    while (r.readNextStartElement()) {
        if (r.name() == QLatin1String("Info")) {
            readInfo(r, l.Info);
        } else if (r.name() == QLatin1String("SourceFile")) {
            TXMLSourceFileType f;
            f.FileName = attr(r, "FileName");
            f.FileFormat = attr(r, "FileFormat");
            f.LocalDBFileName = attr(r, "LocalDBFileName");
            l.SourceFile << f;
            // Without this skip the next readNextStartElement would meet this element's own end
            // tag, return false and end the loop after the first file.
            r.skipCurrentElement();
        } else {
            r.skipCurrentElement();
        }
    }
}

// Tables and dialogs may be interleaved in the document; each kind keeps its own order in its own
// list.
void readMappingList(QXmlStreamReader &r, TXMLMappingListType &l)
{
    while (r.readNextStartElement()) {
        if (r.name() == QLatin1String("Info")) {
            readInfo(r, l.Info);
        } else if (r.name() == QLatin1String("MappingTable")) {
            TXMLMappingTableType t;
            t.Code = attr(r, "Code");
            t.LocalDBFileName = attr(r, "LocalDBFileName");
            t.BuildMode = attr(r, "BuildMode");
            t.InsertMode = attr(r, "InsertMode");
            t.FieldDefs = attr(r, "FieldDefs");
            t.SourceFileName = attr(r, "SourceFileName");
            t.FieldMap = attr(r, "FieldMap");
            l.MappingTable << t;
            r.skipCurrentElement();
        } else if (r.name() == QLatin1String("MappingDialog")) {
            TXMLMappingDialogType d;
            d.Code = attr(r, "Code");
            d.Title = attr(r, "Title");
            d.Table = attr(r, "Table");
            d.MandatoryMapping = attr(r, "MandatoryMapping");
            d.Columns = attr(r, "Columns");
            d.KeyField = attr(r, "KeyField");
            d.AutoMapField = attr(r, "AutoMapField");
            d.FixedCols = attr(r, "FixedCols");
            d.WriteFields = attr(r, "WriteFields");
            d.LookupDataset = attr(r, "LookupDataset");
            d.LookupTitle = attr(r, "LookupTitle");
            d.LookupColumns = attr(r, "LookupColumns");
            d.LookupKeyField = attr(r, "LookupKeyField");
            d.LookupAutoMapField = attr(r, "LookupAutoMapField");
            l.MappingDialog << d;
            r.skipCurrentElement();
        } else {
            r.skipCurrentElement();
        }
    }
}

void readGruppo(QXmlStreamReader &r, TXMLGruppoParametriType &g)
{
    g.Description = attr(r, "Description");
    while (r.readNextStartElement()) {
        if (r.name() == QLatin1String("Info")) {
            readInfo(r, g.Info);
        } else if (r.name() == QLatin1String("Parametro")) {
            TXMLParametroType p;
            p.Code = attr(r, "Code");
            p.Name = attr(r, "Name");
            p.Desc = attr(r, "Desc");
            p.DataType = attr(r, "DataType");
            p.Hidden = attr(r, "Hidden");
            p.Query = attr(r, "Query");
            p.KeyField = attr(r, "KeyField");
            p.ListField = attr(r, "ListField");
            p.Type = attr(r, "Type");
            g.Parametro << p;
            r.skipCurrentElement();
        } else {
            r.skipCurrentElement();
        }
    }
}

// The argument where only names the source in error messages.
TXMLFerloType parse(QXmlStreamReader &r, const QString &where)
{
    TXMLFerloType root;
    // A failed test can mean broken XML, no element at all or a different root element, so
    // hasError decides which message applies.
    if (!r.readNextStartElement() || r.name() != QLatin1String("Ferlo")) {
        if (r.hasError())
            throw QzError(QStringLiteral("%1: XML non valido alla riga %2: %3").arg(where).arg(r.lineNumber()).arg(r.errorString()));
        throw QzError(QStringLiteral("%1: l'elemento principale non è Ferlo").arg(where));
    }
    root.Version = attr(r, "Version");
    root.Code = attr(r, "Code");
    root.SubCode = attr(r, "SubCode");
    root.Description = attr(r, "Description");
    root.Message = attr(r, "Message");
    while (r.readNextStartElement()) {
        const auto n = r.name();
        if (n == QLatin1String("Info")) {
            readInfo(r, root.Info);
        } else if (n == QLatin1String("SourceList")) {
            readSourceList(r, root.SourceList);
        } else if (n == QLatin1String("MappingList")) {
            readMappingList(r, root.MappingList);
        } else if (n == QLatin1String("Query")) {
            TXMLQueryType q;
            q.Code = attr(r, "Code");
            // readElementText moves to the end tag itself, so no skip follows.
            // IncludeChildElements takes in the text of nested elements instead of raising an
            // error on them.
            q.Text = r.readElementText(QXmlStreamReader::IncludeChildElements);
            root.Query << q;
        } else if (n == QLatin1String("Dataset")) {
            TXMLDatasetType d;
            d.Code = attr(r, "Code");
            d.Type = attr(r, "Type");
            d.Source = attr(r, "Source");
            d.Query = attr(r, "Query");
            root.Dataset << d;
            r.skipCurrentElement();
        } else if (n == QLatin1String("GruppoParametri")) {
            TXMLGruppoParametriType g;
            readGruppo(r, g);
            root.GruppoParametri << g;
        } else {
            r.skipCurrentElement();
        }
    }
    // the rest of the document must be well formed too
    while (!r.atEnd())
        r.readNext();
    // An XML error inside a child makes readNextStartElement return false and so ends the loops
    // above quietly. This check catches that case as well, so a half-read configuration is not
    // returned.
    if (r.hasError())
        throw QzError(QStringLiteral("%1: XML non valido alla riga %2: %3").arg(where).arg(r.lineNumber()).arg(r.errorString()));
    return root;
}
}

// The result is a position in MappingList.MappingTable and holds only while that list is not
// rearranged.
int TXMLFerloType::FindMappingTable(const QString &code) const
{
    for (int i = 0; i < MappingList.MappingTable.size(); ++i)
        if (MappingList.MappingTable.at(i).Code.compare(code, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The pointer leads into this object's own Dataset list, so it ends with the structure or when the
// list changes.
const TXMLDatasetType *TXMLFerloType::FindDataset(const QString &code) const
{
    for (const auto &d : Dataset)
        if (d.Code.compare(code, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

// The pointer is bound to the Query list in the same way as the one from FindDataset.
const TXMLQueryType *TXMLFerloType::FindQuery(const QString &code) const
{
    for (const auto &q : Query)
        if (q.Code == code)
            return &q;
    return nullptr;
}

TXMLFerloType LoadFerlo(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw QzError(QStringLiteral("Impossibile aprire il file di configurazione %1").arg(fileName));
    // The reader takes raw bytes from the device and works out the encoding from the document. The
    // file must stay open until parse returns, and closes by itself on return or throw.
    QXmlStreamReader r(&f);
    return parse(r, fileName);
}

TXMLFerloType LoadFerloFromText(const QString &xml)
{
    QXmlStreamReader r(xml);
    return parse(r, QStringLiteral("Configurazione"));
}
