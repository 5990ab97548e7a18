/*
 * Sets up query collections over TTSA_TIPOSERASS, TTFL_TIPOFLESS and TORG_OROLOGI with their SQL,
 * table names and keys, and turns flag values into grid text. The constructor creates the
 * collections and calls BuildTabStatements at once, so the statements are in place before
 * BindConnection names a connection. Of the three, xqcTsa alone gets insert and update text,
 * defaults for a new row and a guard on deletion. The two static text methods use none of this
 * state and work without an instance.
 */
#include "masterdata/ZETmTab.h"
#include "suite/QzDeleteGuard.h"

// Starts null and is not assigned by the constructor, so creating a TdmZetTab does not by itself
// make this pointer usable.
TdmZetTab *dmZetTab = nullptr;

TdmZetTab::TdmZetTab(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmZetTab"));
    // Parented to this object, so Qt deletes the collections together with it.
    xqcTsa = new QzQueryCollection(this);
    xqcTsa->setObjectName(QStringLiteral("xqcTsa"));
    xqcTfl = new QzQueryCollection(this);
    xqcTfl->setObjectName(QStringLiteral("xqcTfl"));
    xqcOrologi = new QzQueryCollection(this);
    xqcOrologi->setObjectName(QStringLiteral("xqcOrologi"));
    BuildTabStatements();
}

void TdmZetTab::BindConnection(const QString &connectionName)
{
    // One name for the whole list keeps the collections on the same connection; a further
    // collection must be added here to be bound.
    for (QzQueryCollection *ds : {xqcTsa, xqcTfl, xqcOrologi})
        ds->SetConnection(connectionName);
}

void TdmZetTab::BuildTabStatements()
{
    // The left joins keep a type whose ITGSID or IPREASSID matches no row; the joined text is then
    // null. Setting DEND or DDELETE takes a type off the list.
    xqcTsa->SelectSQL = QStringLiteral(
        "SELECT TSA.ITSAID, TSA.ITSACOD, TSA.STSALDESC, TSA.STSASDESC, TGS.STGSSDESC, TSA.ITGSID, "
        "TSA.IPREASSID, TSA.LTSAGIUAUTO, TSA.LTSAFITTIZIA, TSA.DSTART, TSA.DEND, TSA.DINSERT, TSA.ILOCKED, "
        "TSA.LTSAIGNORPRFQUA, TSA.LTSAISFERIE, TSA.LTSAPLUSMINSALDO, PREASS.SPRESASSSDESC, TSA.ITSAMAXDURATA, "
        "TSA.LTSAISFESTB, TSA.LTSAISFERIEIMP, TSA.LTSAISFETBIMP "
        "FROM TTSA_TIPOSERASS TSA "
        "LEFT JOIN TTGS_TIPOGEST TGS ON (TGS.ITGSID = TSA.ITGSID) "
        "LEFT JOIN TPREASS_PRESEASSE PREASS ON (PREASS.IPREASSID = TSA.IPREASSID) "
        "WHERE TSA.DDELETE IS NULL AND TSA.DEND IS NULL "
        "ORDER BY TSA.ITSACOD, TSA.IPREASSID");
    // The one description bound here fills both STSALDESC and STSASDESC. DINSERT is read from the
    // database, so the client's clock plays no part.
    xqcTsa->InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSALDESC, STSASDESC, ITGSID, IPREASSID, LTSAFITTIZIA, "
        "DINSERT, LTSAIGNORPRFQUA, LTSAISFERIE, LTSAPLUSMINSALDO, ITSAMAXDURATA, LTSAISFESTB, LTSAISFERIEIMP, "
        "LTSAISFETBIMP) VALUES (:QZGENID, :ITSACOD, :STSALDESC, :STSALDESC, :ITGSID, :IPREASSID, :LTSAFITTIZIA, "
        "(SELECT SERVERDATE FROM PYGETSERVERTIMESTAMP), :LTSAIGNORPRFQUA, :LTSAISFERIE, :LTSAPLUSMINSALDO, "
        ":ITSAMAXDURATA, :LTSAISFESTB, :LTSAISFERIEIMP, :LTSAISFETBIMP)")};
    // LTSAGIUAUTO, ILOCKED, DSTART and DEND are selected above but written neither here nor by the
    // insert.
    xqcTsa->UpdateSQL = QStringList{QStringLiteral(
        "UPDATE TTSA_TIPOSERASS SET ITSACOD = :ITSACOD, STSALDESC = :STSALDESC, STSASDESC = :STSALDESC, "
        "ITGSID = :ITGSID, IPREASSID = :IPREASSID, LTSAFITTIZIA = :LTSAFITTIZIA, LTSAIGNORPRFQUA = :LTSAIGNORPRFQUA, "
        "LTSAISFERIE = :LTSAISFERIE, LTSAPLUSMINSALDO = :LTSAPLUSMINSALDO, ITSAMAXDURATA = :ITSAMAXDURATA, "
        "LTSAISFESTB = :LTSAISFESTB, LTSAISFERIEIMP = :LTSAISFERIEIMP, LTSAISFETBIMP = :LTSAISFETBIMP "
        "WHERE ITSAID = :QZCURRID")};
    // No delete statement: deletes go to the table by its key.
    xqcTsa->DeleteSQL.clear();
    xqcTsa->SetTableName(QStringLiteral("TTSA_TIPOSERASS"));
    xqcTsa->SetKeyField(QStringLiteral("ITSAID"));
    // A new type starts with every flag cleared rather than null.
    xqcTsa->OnNewRecord = [](QzQueryCollection &ds) {
        // These are the flags the insert statement binds; a flag added there needs its default
        // here too.
        for (const char *f : {"LTSAFITTIZIA", "LTSAIGNORPRFQUA", "LTSAISFERIE", "LTSAPLUSMINSALDO",
                              "LTSAISFESTB", "LTSAISFERIEIMP", "LTSAISFETBIMP"})
            ds.SetFieldByName(QString::fromLatin1(f), 0);
    };

    // A type that shifts or justifications still use is not deleted.
    xqcTsa->QzBeforeDelete = nullptr;
    // Each entry names a table, the column holding the type's key, and the texts for one use and
    // for several.
    QzDeleteGuard::Install(xqcTsa, QStringLiteral("Tipologia"), QStringLiteral("impossibile eliminarla"), {
        {QStringLiteral("TTUR_TURNI"), QStringLiteral("ITSAID"), QStringLiteral("usata da un turno"),
         QStringLiteral("usata da %1 turni")},
        {QStringLiteral("TGIU_GIUSTIFIC"), QStringLiteral("ITSAID"), QStringLiteral("usata da un giustificativo"),
         QStringLiteral("usata da %1 giustificativi")},
    });

    xqcTfl->SelectSQL = QStringLiteral(
        "SELECT TFL.ITFLID, TFL.STFLLDESC, TFL.STFLSDESC, TFL.ILOCKED FROM TTFL_TIPOFLESS TFL ORDER BY TFL.ITFLID");
    xqcTfl->SetTableName(QStringLiteral("TTFL_TIPOFLESS"));
    xqcTfl->SetKeyField(QStringLiteral("ITFLID"));

    // Every model, ended and archived ones included.
    xqcOrologi->SelectSQL = QStringLiteral(
        "SELECT ORG.IORGID, ORG.SORGMOD, ORG.SORGMARCA, ORG.BORGTRC, ORG.DSTART, ORG.DEND, ORG.DDELETE, ORG.ILOCKED "
        "FROM TORG_OROLOGI ORG");
    xqcOrologi->SetTableName(QStringLiteral("TORG_OROLOGI"));
    xqcOrologi->SetKeyField(QStringLiteral("IORGID"));
}

bool TdmZetTab::FlagText(const QString &field, const QVariant &value, QString &text)
{
    const QString f = field.toUpper();
    // For a field outside these three, text is left untouched, so the caller must look at the
    // result first.
    if (f != QLatin1String("LTSAFITTIZIA") && f != QLatin1String("LTSAIGNORPRFQUA") && f != QLatin1String("LTSAISFERIE"))
        return false;
    // Only the value 1 gives "Si": 0, 2 and null all give "No".
    text = (!value.isNull() && value.toInt() == 1) ? QStringLiteral("Si") : QStringLiteral("No");
    return true;
}

QVariant TdmZetTab::TsaFormatter(const QString &field, const QVariant &value, int role)
{
    if (role != Qt::DisplayRole)
        return QVariant();
    QString text;
    return FlagText(field, value, text) ? QVariant(text) : QVariant();
}
