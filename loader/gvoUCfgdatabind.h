#pragma once
#include <QString>
#include <QVector>

// The import configuration document (root element Ferlo) read into plain structures. Every
// attribute is text; an attribute or a single child element that the document lacks reads as
// empty, a repeated element that is absent as an empty list. Repeated elements keep document order.

struct TXMLInfoType
{
    QString Text;
};

struct TXMLSourceFileType
{
    QString FileName;
    QString FileFormat;        // "dbf", "cds", anything else tab-separated text
    QString LocalDBFileName;
};

struct TXMLSourceListType
{
    QString DefaultDir;
    TXMLInfoType Info;
    QVector<TXMLSourceFileType> SourceFile;
};

struct TXMLMappingTableType
{
    QString Code;
    QString LocalDBFileName;
    QString BuildMode;         // "delbefore": rebuilt empty on every build
    QString InsertMode;        // "all": every data row appended
    QString FieldDefs;         // field=size;...
    QString SourceFileName;
    QString FieldMap;          // mappingfield=datafield;...
};

struct TXMLMappingDialogType
{
    QString Code;
    QString Title;
    QString Table;
    QString MandatoryMapping;
    QString Columns;           // caption=field:width;...
    QString KeyField;
    QString AutoMapField;
    QString FixedCols;
    QString WriteFields;       // mappingfield=lookupfield;...
    QString LookupDataset;
    QString LookupTitle;
    QString LookupColumns;
    QString LookupKeyField;
    QString LookupAutoMapField;
};

struct TXMLMappingListType
{
    TXMLInfoType Info;
    QVector<TXMLMappingTableType> MappingTable;
    QVector<TXMLMappingDialogType> MappingDialog;
};

struct TXMLQueryType
{
    QString Code;
    QString Text;              // the SQL statement
};

struct TXMLDatasetType
{
    QString Code;
    QString Type;              // "local" is refused
    QString Source;
    QString Query;
};

struct TXMLParametroType
{
    QString Code;
    QString Name;
    QString Desc;
    QString DataType;          // "string", "date", "datetime", "time", "timestamp", else integer
    QString Hidden;
    QString Query;
    QString KeyField;
    QString ListField;
    QString Type;              // "lookup", "date", else a text editor
};

struct TXMLGruppoParametriType
{
    QString Description;
    TXMLInfoType Info;
    QVector<TXMLParametroType> Parametro;
};

struct TXMLFerloType
{
    QString Version;
    QString Code;
    QString SubCode;
    QString Description;
    QString Message;
    TXMLInfoType Info;
    TXMLSourceListType SourceList;
    TXMLMappingListType MappingList;
    QVector<TXMLQueryType> Query;
    QVector<TXMLDatasetType> Dataset;
    QVector<TXMLGruppoParametriType> GruppoParametri;

    // First mapping table whose Code matches ignoring letter case; -1 when none.
    int FindMappingTable(const QString &code) const;
    // First dataset whose Code matches ignoring letter case; null when none.
    const TXMLDatasetType *FindDataset(const QString &code) const;
    // First query whose Code matches exactly (letter case counts); null when none.
    const TXMLQueryType *FindQuery(const QString &code) const;
};

// Reads the configuration file; throws QzError naming the file when it is missing or malformed.
TXMLFerloType LoadFerlo(const QString &fileName);
// The same from the document's text.
TXMLFerloType LoadFerloFromText(const QString &xml);
