#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include "suite/QzReportTemplate.h"

// One report of a module's report list.
struct QzReportInfo
{
    int Id = 0;
    QString Title;
    QString Group;
    QString TemplatePath;   // the template file (a resource or a file)
    QString TemplateText;   // a customised copy's own template; empty = the base's file
    int BaseId = 0;         // for a customised copy (ids from 1000000): the report it copies
    bool IsCustom() const { return Id >= 1000000; }
};

// The report list of a module: the list file that ships with the program
// (":/rpt/<code>/reports.xml") and the customised copies stored in TYRPC_RPTCUSTOM.
//
// <reports>
//   <group title="Anagrafiche">
//     <report id="8001" title="Scheda del personale" template="personale.xml"/>
//   </group>
// </reports>
//
// Template paths are relative to the list file.
class TQzReportList
{
public:
    static QString ListPath(const QString &codAppl);
    // Throws QzError for a malformed list.
    static QList<QzReportInfo> FromXml(const QString &xml, const QString &baseDir);
    // The list of the module with its customised copies (a copy whose base is unknown and
    // that has no template of its own is left out).
    static QList<QzReportInfo> Load(const QString &codAppl, const QSqlDatabase &db);
    // The report a customised copy is based on; the id itself below 1000000; 0 for a copy
    // without a row.
    static int BaseReportId(int id, const QSqlDatabase &db);
    // The report's template; throws QzError when it cannot be read.
    static QzRptTemplate LoadTemplate(const QzReportInfo &info);
};
