/*
 * Builds a module's report list and opens the template behind an entry. Load finds the XML list
 * through ListPath, has FromXml turn it into entries, then appends the customised copies read from
 * the database, each filled in from the entry it is based on. LoadTemplate later works from such
 * an entry alone, taking its stored template text first and its template path otherwise. Nothing
 * is kept between calls.
 */
#include "suite/QzReportList.h"
#include "suite/QzError.h"
#include "suite/QzSql.h"
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

QString TQzReportList::ListPath(const QString &codAppl)
{
    return QStringLiteral(":/rpt/%1/reports.xml").arg(codAppl.toUpper());
}

// Reads reports that stand directly under the root, which get an empty group, or inside a group
// element; other elements are skipped. One bad or repeated id rejects the whole list.
QList<QzReportInfo> TQzReportList::FromXml(const QString &xml, const QString &baseDir)
{
    QDomDocument doc;
    QString err;
    int line = 0, col = 0;
    if (!doc.setContent(xml, &err, &line, &col))
        throw QzError(QStringLiteral("Elenco delle stampe non valido (riga %1): %2").arg(line).arg(err));
    QList<QzReportInfo> out;
    const QDomElement root = doc.documentElement();
    auto readReport = [&](const QDomElement &r, const QString &group) {
        QzReportInfo info;
        bool ok = false;
        info.Id = r.attribute(QStringLiteral("id")).toInt(&ok);
        // A missing or non-numeric id fails the conversion, so it ends here just like zero or a
        // negative number.
        if (!ok || info.Id <= 0)
            throw QzError(QStringLiteral("Elenco delle stampe non valido (riga %1): codice \"%2\" non valido")
                              .arg(r.lineNumber()).arg(r.attribute(QStringLiteral("id"))));
        for (const QzReportInfo &o : out)
            if (o.Id == info.Id)
                throw QzError(QStringLiteral("Elenco delle stampe non valido: il codice %1 è ripetuto").arg(info.Id));
        info.Title = r.attribute(QStringLiteral("title"));
        info.Group = group;
        const QString t = r.attribute(QStringLiteral("template"));
        // With baseDir ":/rpt/X", "personale.xml" becomes ":/rpt/X/personale.xml".
        info.TemplatePath = QDir::isAbsolutePath(t) ? t : baseDir + QLatin1Char('/') + t;
        out << info;
    };
    for (QDomElement g = root.firstChildElement(); !g.isNull(); g = g.nextSiblingElement()) {
        if (g.tagName() == QLatin1String("group")) {
            for (QDomElement r = g.firstChildElement(QStringLiteral("report")); !r.isNull();
                 r = r.nextSiblingElement(QStringLiteral("report")))
                readReport(r, g.attribute(QStringLiteral("title")));
        } else if (g.tagName() == QLatin1String("report")) {
            readReport(g, QString());
        }
    }
    return out;
}

QList<QzReportInfo> TQzReportList::Load(const QString &codAppl, const QSqlDatabase &db)
{
    QList<QzReportInfo> list;
    const QString path = ListPath(codAppl);
    QFile f(path);
    // If the file can't be opened the list stays empty, and only copies with their own template
    // can still be added.
    if (f.open(QIODevice::ReadOnly))
        list = FromXml(QString::fromUtf8(f.readAll()), QFileInfo(path).path());
    if (!db.isValid() || !db.isOpen())
        return list;
    QzQuery q(db, QStringLiteral("SELECT IYRPCID, IYRPTID, SYRPCDESC, BYRPCTEMPLATE FROM TYRPC_RPTCUSTOM "
                                 "WHERE IYRPCID >= 1000000 ORDER BY IYRPCID"));
    q.open();
    while (q.next()) {
        QzReportInfo info;
        info.Id = q.value(0).toInt();
        info.BaseId = q.value(1).toInt();
        info.TemplateText = q.value(3).toString();
        const QzReportInfo *base = nullptr;
        // Customised entries are passed over, so a copy never takes another copy as its base. The
        // pointer leads into list and must not be used after the append below, which may move the
        // entries.
        for (const QzReportInfo &b : list)
            if (b.Id == info.BaseId && !b.IsCustom())
                base = &b;
        if (!base && info.TemplateText.trimmed().isEmpty())
            continue;
        info.Title = q.value(2).toString().trimmed();
        if (base) {
            info.Group = base->Group;
            // The base's path is kept even when the copy has its own text; LoadTemplate falls back
            // to it when that text is blank.
            info.TemplatePath = base->TemplatePath;
            if (info.Title.isEmpty())
                info.Title = base->Title + QStringLiteral(" (personalizzata)");
        }
        if (info.Title.isEmpty())
            info.Title = QStringLiteral("Stampa personalizzata %1").arg(info.Id);
        list << info;
    }
    return list;
}

int TQzReportList::BaseReportId(int id, const QSqlDatabase &db)
{
    // Ids up to 999999 are answered without touching the database.
    if (id < 1000000)
        return id;
    QzQuery q(db, QStringLiteral("SELECT IYRPTID FROM TYRPC_RPTCUSTOM WHERE IYRPCID = :IYRPCID"));
    q.bind(QStringLiteral("IYRPCID"), id);
    return q.scalar(0).toInt();
}

QzRptTemplate TQzReportList::LoadTemplate(const QzReportInfo &info)
{
    if (!info.TemplateText.trimmed().isEmpty())
        return QzRptTemplate::FromXml(info.TemplateText);
    if (info.TemplatePath.isEmpty())
        throw QzError(QStringLiteral("La stampa \"%1\" non ha un modello").arg(info.Title));
    QzRptTemplate t = QzRptTemplate::FromFile(info.TemplatePath);
    if (t.title.isEmpty())
        t.title = info.Title;
    return t;
}
