/*
 * Gives eight datasets their SQL and the rules that surround each write. The constructor creates
 * the datasets and connects the hooks; DataModuleCreate then binds the connection and builds the
 * statements, and the build ends by installing the delete and unique code checks. The datasets
 * depend on each other through their current rows: a timetable gives its key to new weeks, a week
 * to its day rows, a day row to its placed shifts and a flexibility to its bands, copied in by the
 * before-exec hooks. Writes to shifts and placements are followed by a rebuild of the real-time
 * table. The plain statements run through short-lived queries on the same connection.
 */
#include "masterdata/ZETmOrari.h"
#include "core/ZETuUtil.h"
#include "core/ZetuRealTime.h"
#include "suite/QzConnection.h"
#include "suite/QzDeleteGuard.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include "suite/QzUniqueCode.h"

// Null until code outside the class assigns it; the constructor does not register the instance
// here.
TdmZETOrari *dmZETOrari = nullptr;

namespace {

// The owner becomes the QObject parent, so the dataset is deleted together with the module and
// must not be deleted by hand.
QzQueryCollection *makeDataset(QObject *owner, const char *name)
{
    auto *ds = new QzQueryCollection(owner);
    ds->setObjectName(QString::fromLatin1(name));
    return ds;
}

// The comparison is exact and case-sensitive. With trimmed set, a table name padded with blanks
// still matches: "TPRFQUA " is accepted by a hook that passes true and passed over by one that
// passes false.
bool isTable(const QzExecInfo &info, const char *table, bool trimmed)
{
    const QString t = trimmed ? info.tableName.trimmed() : info.tableName;
    return t == QLatin1String(table);
}

// Key of a dataset's current row, 0 when it has none.
int currentKey(const QzQueryCollection *ds, const QString &field)
{
    // The state is tested before the field is read, so a closed dataset or one without a row is
    // never asked for a value. A null key also ends up as 0, which is why callers take just values
    // above 0 as a real key.
    if (!ds || !ds->Active() || ds->RecNo() < 0)
        return 0;
    return ds->FieldByName(field).toInt();
}

// Sets a value from the parent dataset's current row; a parent without a current row
// leaves the statement's own value.
void setFromParent(QzExecInfo &info, const QzQueryCollection *parent, const QString &field)
{
    const int key = currentKey(parent, field);
    // With the parent on key 7 the statement gets 7, whatever value it carried before. With 0 the
    // value already in the statement survives, so a caller can supply the key itself.
    if (key > 0)
        SetFieldValue(info, field, key);
}

// A value that reads as empty text (a null reads as empty, not as 0).
bool isBlank(const QVariant &v)
{
    // The null test has to come first, because a typed null integer converts to the text "0" and
    // would pass as filled. A real 0 is not blank, while a string of spaces is.
    return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty();
}

// Reduces a value to a plain date: a timestamp at 14:30 keeps its day and loses the time. Missing
// values and text that is no date become a null that still carries the date type, so the parameter
// stays typed as a date.
QVariant asDate(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QVariant(QMetaType(QMetaType::QDate));
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QDate d = v.toDate();
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

} // namespace

TdmZETOrari::TdmZETOrari(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmZETOrari"));
    // declaration order of the module's components
    xqcOrari = makeDataset(this, "xqcOrari");
    xqcSettimane = makeDataset(this, "xqcSettimane");
    xqcSetGio = makeDataset(this, "xqcSetGio");
    xqcTurSetGio = makeDataset(this, "xqcTurSetGio");
    xqcPrfQua = makeDataset(this, "xqcPrfQua");
    xqcTurni = makeDataset(this, "xqcTurni");
    xqcFles = makeDataset(this, "xqcFles");
    xqcFasceFless = makeDataset(this, "xqcFasceFless");

    // The connections are made here and not in BuildOrariStatements, so building the statements
    // again does not make a hook run twice. The before-exec handlers receive the info by reference
    // and change it in place, so they have to run directly, before the statement is sent.
    connect(xqcOrari, &QzQueryCollection::QzBeforeExec, this, &TdmZETOrari::xqcOrariQzBeforeExec);
    connect(xqcSettimane, &QzQueryCollection::QzBeforeExec, this, &TdmZETOrari::xqcSettimaneQzBeforeExec);
    connect(xqcSetGio, &QzQueryCollection::QzBeforeExec, this, &TdmZETOrari::xqcSetGioQzBeforeExec);
    connect(xqcTurSetGio, &QzQueryCollection::QzBeforeExec, this, &TdmZETOrari::xqcTurSetGioQzBeforeExec);
    connect(xqcTurSetGio, &QzQueryCollection::QzAfterExec, this, &TdmZETOrari::xqcTurSetGioQzAfterExec);
    connect(xqcPrfQua, &QzQueryCollection::QzBeforeExec, this, &TdmZETOrari::xqcPrfQuaQzBeforeExec);
    connect(xqcTurni, &QzQueryCollection::QzBeforeExec, this, &TdmZETOrari::xqcTurniQzBeforeExec);
    connect(xqcTurni, &QzQueryCollection::QzAfterExec, this, &TdmZETOrari::xqcTurniQzAfterExec);
    connect(xqcFasceFless, &QzQueryCollection::QzBeforeExec, this, &TdmZETOrari::xqcFasceFlessQzBeforeExec);
    // Calculated fields use a callback instead of a signal. The field it fills is added to the
    // dataset later, in BuildOrariStatements.
    xqcPrfQua->OnCalcFields = [this](QzQueryCollection &ds, int row) { xqcPrfQuaCalcFields(ds, row); };
}

void TdmZETOrari::DataModuleCreate()
{
    // Called without a name, so the module starts on the global connection. BindConnection can be
    // called again with another name; the plain statements follow, since they ask Connection() at
    // each run.
    BindConnection();
    BuildOrariStatements();
}

void TdmZETOrari::BindConnection(const QString &connectionName)
{
    // The name is kept besides being passed to the datasets, so that the plain queries and the
    // datasets work on the same connection. A dataset added to the module has to join the list
    // below as well.
    m_conn = connectionName;
    for (QzQueryCollection *ds : {xqcOrari, xqcSettimane, xqcSetGio, xqcTurSetGio, xqcPrfQua, xqcTurni, xqcFles,
                                  xqcFasceFless})
        ds->SetConnection(connectionName);
}

QSqlDatabase TdmZETOrari::Connection() const
{
    // The false argument asks for the handle without opening the connection. A name that is not
    // registered gives an invalid database object, not an exception.
    return m_conn.isEmpty() ? qqoQzGlobConn() : QSqlDatabase::database(m_conn, false);
}

// Sets each statement outright, so it can be called again. An empty statement list leaves that
// write to the provider, which is given the table name and key field for it. In the INSERT
// statements :QZGENID fills the key column, and in the profile and shift statements :QZCURRID
// selects the row to change.
void TdmZETOrari::BuildOrariStatements()
{
    auto setParams = [](QzQueryCollection *ds) {
        // Old parameters are dropped first, so names from an earlier build do not linger. Each
        // name found in the SELECT then starts as a null integer. In the child lists that null is
        // compared with a key column, which matches no row, so a list such as the weeks stays
        // empty until a parent key is set.
        ds->Params() = QzParams();
        for (const QString &p : QzSqlParamNames(ds->SelectSQL))
            ds->SetParam(p, QVariant(QMetaType(QMetaType::Int)));
    };

    // ---- timetables: update and delete through the provider
    xqcOrari->SelectSQL = QStringLiteral(
        "SELECT ORO.IOROID, ORO.SOROCOD, ORO.SORODESC, ORO.DSTART, ORO.DEND, ORO.DDELETE, ORO.DINSERT, ORO.LORODISABLE "
        "FROM TORO_ORARIO ORO WHERE ORO.DDELETE IS NULL ORDER BY ORO.LORODISABLE, ORO.SOROCOD");
    xqcOrari->InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO TORO_ORARIO (IOROID, SOROCOD, SORODESC, DSTART, DEND, LORODISABLE) "
        "VALUES (:QZGENID, :SOROCOD, :SORODESC, :DSTART, :DEND, :LORODISABLE)")};
    xqcOrari->UpdateSQL.clear();
    xqcOrari->DeleteSQL.clear();
    xqcOrari->SetTableName(QStringLiteral("TORO_ORARIO"));
    xqcOrari->SetKeyField(QStringLiteral("IOROID"));
    setParams(xqcOrari);

    // ---- weeks: update and delete through the provider
    xqcSettimane->SelectSQL = QStringLiteral(
        "SELECT SO.ISETOROID, SO.IOROID, SO.SSETORODESC, SO.ISETOROORE, SO.ISETOROSEQ FROM TSETORO_SETTIMORA SO "
        "WHERE SO.IOROID = :IOROID ORDER BY SO.ISETOROSEQ");
    // A new week starts with ISETOROORE at 0, written as a constant. Its ISETOROSEQ is not the
    // user's: xqcSettimaneQzBeforeExec replaces it with the next position.
    xqcSettimane->InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO TSETORO_SETTIMORA (ISETOROID, IOROID, SSETORODESC, ISETOROSEQ, ISETOROORE) "
        "VALUES (:QZGENID, :IOROID, :SSETORODESC, :ISETOROSEQ, 0)")};
    xqcSettimane->UpdateSQL.clear();
    xqcSettimane->DeleteSQL.clear();
    xqcSettimane->SetTableName(QStringLiteral("TSETORO_SETTIMORA"));
    xqcSettimane->SetKeyField(QStringLiteral("ISETOROID"));
    setParams(xqcSettimane);

    // ---- day rows of a week
    xqcSetGio->SelectSQL = QStringLiteral(
        "SELECT SG.ISETGIOID, SG.SSETGIODESC, SG.IGIOID, GIO.SGIOLDESC FROM TSETGIO SG "
        "LEFT JOIN TGIO_GIORNI GIO ON (GIO.IGIOID = SG.IGIOID) WHERE SG.ISETOROID = :ISETOROID ORDER BY GIO.IGIOSEQ");
    xqcSetGio->InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO TSETGIO (ISETGIOID, ISETOROID, IGIOID) VALUES (:QZGENID, :ISETOROID, :IGIOID)")};
    // A day row marked in DDELETE is not changed: the statement then simply affects no rows. Both
    // keys are filled in by xqcSetGioQzBeforeExec when there is a current row to take them from.
    xqcSetGio->UpdateSQL = QStringList{QStringLiteral(
        "UPDATE TSETGIO SET ISETOROID = :ISETOROID, IGIOID = :IGIOID WHERE ISETGIOID = :ISETGIOID AND DDELETE IS NULL")};
    xqcSetGio->DeleteSQL = QStringList{QStringLiteral("DELETE FROM TSETGIO WHERE ISETGIOID = :ISETGIOID")};
    xqcSetGio->SetTableName(QStringLiteral("TSETGIO"));
    xqcSetGio->SetKeyField(QStringLiteral("ISETGIOID"));
    setParams(xqcSetGio);

    // ---- shifts placed in a day row: delete through the provider
    xqcTurSetGio->SelectSQL = QStringLiteral(
        "SELECT TS.ITURSETGIOID, TS.ISETGIOID, TS.ITURID, TS.ITURSETGIOSEQ, TUR.STURSDESC FROM TTURSETGIO TS "
        "LEFT OUTER JOIN TTUR_TURNI TUR ON (TUR.ITURID = TS.ITURID) WHERE TS.ISETGIOID = :ISETGIOID "
        "ORDER BY TS.ITURSETGIOSEQ, TUR.IOREMININ");
    // ITURSETGIOSEQ is left out, so a new placement gets whatever the table gives that column, and
    // only the UPDATE sets it. Rows with the same position are listed by the IOREMININ of their
    // shift.
    xqcTurSetGio->InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO TTURSETGIO (ITURSETGIOID, ISETGIOID, ITURID) VALUES (:QZGENID, :ISETGIOID, :ITURID)")};
    xqcTurSetGio->UpdateSQL = QStringList{QStringLiteral(
        "UPDATE TTURSETGIO SET ISETGIOID = :ISETGIOID, ITURID = :ITURID, ITURSETGIOSEQ = :ITURSETGIOSEQ "
        "WHERE ITURSETGIOID = :ITURSETGIOID AND DDELETE IS NULL AND DEND IS NULL")};
    xqcTurSetGio->DeleteSQL.clear();
    xqcTurSetGio->SetTableName(QStringLiteral("TTURSETGIO"));
    xqcTurSetGio->SetKeyField(QStringLiteral("ITURSETGIOID"));
    setParams(xqcTurSetGio);

    // ---- reconciliation profiles
    xqcPrfQua->SelectSQL = QStringLiteral(
        "SELECT PRF.IPRFQUAID, PRF.SPRFQUADESC, PRF.SPRFCOD, PRF.LPRFQUASTRA, PRF.LPRFQUAAUTOGIU, PRF.IPRFPAUSA, "
        "PRF.IPRFQUAMISSIONI, PRF.IPRFQUAMINPERM, PRF.IPRFQUAMINSTRA, PRF.IPRFQUACSMIN, PRF.DSTART, PRF.DINSERT, "
        "PRF.DEND, PRF.IPRFQUAPLUSNEG, M0.SMINLDESC, M1.SMINLDESC AS SMINLDESC_1, PRF.LPRFTRENTASEIORA, "
        "M2.SMINLDESC AS SMINLDESC_2, PRF.IPRFQUANRMIN36ORA, PRF.LPRFSALDOADDGIU, PRF.LPRFQUANODNMIN "
        "FROM TPRFQUA PRF "
        "LEFT OUTER JOIN TMIN_MINUTI M0 ON (M0.IMINID = PRF.IPRFQUAMINSTRA) "
        "LEFT OUTER JOIN TMIN_MINUTI M1 ON (M1.IMINID = PRF.IPRFQUACSMIN) "
        "LEFT OUTER JOIN TMIN_MINUTI M2 ON (M2.IMINID = PRF.IPRFQUANRMIN36ORA) "
        "WHERE PRF.DEND IS NULL AND PRF.DDELETE IS NULL ORDER BY PRF.SPRFCOD");
    xqcPrfQua->InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO TPRFQUA (IPRFQUAID, SPRFQUADESC, SPRFCOD, LPRFQUASTRA, IPRFQUAMINSTRA, IPRFQUACSMIN, "
        "IPRFQUAPLUSNEG, LPRFTRENTASEIORA, IPRFQUANRMIN36ORA, LPRFSALDOADDGIU, LPRFQUANODNMIN) "
        "VALUES (:QZGENID, :SPRFQUADESC, :SPRFCOD, :LPRFQUASTRA, :IPRFQUAMINSTRA, :IPRFQUACSMIN, "
        ":IPRFQUAPLUSNEG, :LPRFTRENTASEIORA, :IPRFQUANRMIN36ORA, :LPRFSALDOADDGIU, :LPRFQUANODNMIN)")};
    // Writes the same columns as the INSERT above. A column that becomes editable has to be added
    // to both, or it is saved in one case and lost in the other; being in the SELECT is not
    // enough.
    xqcPrfQua->UpdateSQL = QStringList{QStringLiteral(
        "UPDATE TPRFQUA SET SPRFQUADESC = :SPRFQUADESC, SPRFCOD = :SPRFCOD, LPRFQUASTRA = :LPRFQUASTRA, "
        "IPRFQUAMINSTRA = :IPRFQUAMINSTRA, IPRFQUACSMIN = :IPRFQUACSMIN, IPRFQUAPLUSNEG = :IPRFQUAPLUSNEG, "
        "LPRFTRENTASEIORA = :LPRFTRENTASEIORA, IPRFQUANRMIN36ORA = :IPRFQUANRMIN36ORA, "
        "LPRFSALDOADDGIU = :LPRFSALDOADDGIU, LPRFQUANODNMIN = :LPRFQUANODNMIN WHERE IPRFQUAID = :QZCURRID")};
    // The DEND condition keeps a closed profile: deleting it by key affects no rows.
    xqcPrfQua->DeleteSQL = QStringList{QStringLiteral(
        "DELETE FROM TPRFQUA WHERE IPRFQUAID = :QZCURRID AND DEND IS NULL")};
    xqcPrfQua->SetTableName(QStringLiteral("TPRFQUA"));
    xqcPrfQua->SetKeyField(QStringLiteral("IPRFQUAID"));
    // No column of the SELECT has this name, so the field must be added for xqcPrfQuaCalcFields to
    // have somewhere to write its text.
    xqcPrfQua->AddField(QStringLiteral("sSTRAORDINARIO"));
    // a new profile starts with every option off rather than unset
    xqcPrfQua->OnNewRecord = [](QzQueryCollection &ds) {
        // An explicit 0 matters beyond the display: xqcPrfQuaQzBeforeExec clears IPRFQUACSMIN for
        // a LPRFQUASTRA of 0 but not for a null one.
        for (const char *f : {"LPRFQUASTRA", "LPRFTRENTASEIORA", "LPRFSALDOADDGIU", "LPRFQUANODNMIN"})
            ds.SetFieldByName(QString::fromLatin1(f), 0);
    };
    setParams(xqcPrfQua);

    // ---- shifts
    xqcTurni->SelectSQL = QStringLiteral(
        "SELECT TUR.ITURID, TUR.STURCOD, TUR.STURLDESC, TUR.STURSDESC, TUR.IOREMININ, TUR.IFLESIN, TUR.IOREMINOUT, "
        "TUR.IFLESOUT, TUR.ITSAID, TUR.ITURDURATA, TUR.ITURPRESENZA, TUR.DSTART, TUR.DINSERT, TUR.DEND, "
        "ORE0.SOREMINSDESC, ORE1.SOREMINSDESC AS SOREMINSDESC_1, ORE2.SOREMINSDESC AS SOREMINSDESC_2, "
        "FL0.SFLESCOD, FL1.SFLESCOD AS SFLESCOD_1, TSA.STSALDESC, TUR.LTURPAUSA, TUR.ITURPAUSAMIN, "
        "TUR.ITURPAUSADOPOORE, TUR.LTURPAUSASCALA, TUR.LTURCONTROLPAUSA, TUR.LTURCONTROLSERALE, TUR.LTURCONTROLNOTT, "
        "TUR.ITURGIFTAFTERMIN, TUR.ITURGIFTHOWMANYMIN, TUR.LTURGIFTINGPRFQUA "
        "FROM TTUR_TURNI TUR "
        "LEFT JOIN TOREMIN ORE0 ON (ORE0.IOREMINID = TUR.IOREMININ) "
        "LEFT JOIN TOREMIN ORE1 ON (ORE1.IOREMINID = TUR.IOREMINOUT) "
        "LEFT JOIN TOREMIN ORE2 ON (ORE2.IOREMINID = TUR.ITURDURATA) "
        "LEFT JOIN TFLES_FLESS FL0 ON (FL0.IFLESID = TUR.IFLESIN) "
        "LEFT JOIN TFLES_FLESS FL1 ON (FL1.IFLESID = TUR.IFLESOUT) "
        "LEFT JOIN TTSA_TIPOSERASS TSA ON (TSA.ITSAID = TUR.ITSAID) "
        "WHERE TUR.DEND IS NULL ORDER BY TUR.STURCOD");
    // STURLDESC is filled from :STURSDESC, so the long and short descriptions start out equal and
    // a separate long text is not stored. DINSERT is read from the server, which keeps the
    // workstation's clock out of it.
    xqcTurni->InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO TTUR_TURNI (ITURID, STURCOD, STURLDESC, STURSDESC, IOREMININ, IFLESIN, IOREMINOUT, IFLESOUT, "
        "ITSAID, ITURDURATA, ITURPRESENZA, DINSERT, LTURPAUSA, ITURPAUSAMIN, ITURPAUSADOPOORE, LTURPAUSASCALA, "
        "LTURCONTROLSERALE, LTURCONTROLNOTT, ITURGIFTAFTERMIN, ITURGIFTHOWMANYMIN, LTURGIFTINGPRFQUA, LTURCONTROLPAUSA) "
        "VALUES (:QZGENID, :STURCOD, :STURSDESC, :STURSDESC, :IOREMININ, :IFLESIN, :IOREMINOUT, :IFLESOUT, "
        ":ITSAID, :ITURDURATA, :ITURPRESENZA, (SELECT SERVERDATE FROM PYGETSERVERTIMESTAMP), :LTURPAUSA, "
        ":ITURPAUSAMIN, :ITURPAUSADOPOORE, :LTURPAUSASCALA, :LTURCONTROLSERALE, :LTURCONTROLNOTT, "
        ":ITURGIFTAFTERMIN, :ITURGIFTHOWMANYMIN, :LTURGIFTINGPRFQUA, :LTURCONTROLPAUSA)")};
    // As in the INSERT, the short description overwrites the long one, so the two stay equal after
    // each edit. DINSERT is left alone and keeps the time of creation.
    xqcTurni->UpdateSQL = QStringList{QStringLiteral(
        "UPDATE TTUR_TURNI SET STURCOD = :STURCOD, STURLDESC = :STURSDESC, STURSDESC = :STURSDESC, "
        "IOREMININ = :IOREMININ, IFLESIN = :IFLESIN, IOREMINOUT = :IOREMINOUT, IFLESOUT = :IFLESOUT, "
        "ITSAID = :ITSAID, ITURDURATA = :ITURDURATA, ITURPRESENZA = :ITURPRESENZA, LTURPAUSA = :LTURPAUSA, "
        "ITURPAUSAMIN = :ITURPAUSAMIN, ITURPAUSADOPOORE = :ITURPAUSADOPOORE, LTURPAUSASCALA = :LTURPAUSASCALA, "
        "LTURCONTROLSERALE = :LTURCONTROLSERALE, LTURCONTROLNOTT = :LTURCONTROLNOTT, "
        "ITURGIFTAFTERMIN = :ITURGIFTAFTERMIN, ITURGIFTHOWMANYMIN = :ITURGIFTHOWMANYMIN, "
        "LTURGIFTINGPRFQUA = :LTURGIFTINGPRFQUA, LTURCONTROLPAUSA = :LTURCONTROLPAUSA WHERE ITURID = :QZCURRID")};
    xqcTurni->DeleteSQL = QStringList{QStringLiteral("DELETE FROM TTUR_TURNI WHERE ITURID = :QZCURRID AND DEND IS NULL")};
    xqcTurni->SetTableName(QStringLiteral("TTUR_TURNI"));
    xqcTurni->SetKeyField(QStringLiteral("ITURID"));
    // the list sorts its description column by description, entry and exit
    xqcTurni->AddField(QStringLiteral("STURSORTDESC"));
    // Builds one text whose plain order equals the order by description, entry and exit. "Mattina"
    // with 480 and 840 becomes MATTINA, separator, 00480, separator, 00840. The upper case makes
    // the order ignore how the description was typed.
    xqcTurni->OnCalcFields = [](QzQueryCollection &ds, int row) {
        // Character 1 sorts below the printable ones, so a description comes before a longer one
        // that begins with it, whatever numbers follow.
        const QChar sep(1);
        auto minute = [&](const char *f) {
            const QVariant v = ds.Value(row, QString::fromLatin1(f));
            // Padding to five digits makes text order agree with number order: 00480 comes before
            // 01020, while 480 would come after 1020. A null gives an empty part, which sorts
            // ahead of any number.
            return v.isNull() ? QString() : QStringLiteral("%1").arg(v.toInt(), 5, 10, QLatin1Char('0'));
        };
        ds.SetCalcValue(row, QStringLiteral("STURSORTDESC"),
                        ds.Value(row, QStringLiteral("STURSDESC")).toString().toUpper() + sep + minute("IOREMININ")
                            + sep + minute("IOREMINOUT"));
    };
    // A shift without a service type stays in edit: nothing is written (the statement
    // hook below would only skip the statement).
    xqcTurni->BeforePost = [](QzQueryCollection &ds) {
        // Throwing here stops the post before a statement is prepared, so the user's input remains
        // in the edit.
        if (isBlank(ds.FieldByName(QStringLiteral("ITSAID"))))
            throw QzError(QStringLiteral("Bisogna inserire il Tipo Turno"));
    };
    setParams(xqcTurni);

    // ---- flexibilities: every write through the provider
    xqcFles->SelectSQL = QStringLiteral(
        "SELECT FLS.IFLESID, FLS.SFLESLDESC, FLS.SFLESCOD, FLS.DSTART, FLS.DEND, FLS.DINSERT, FLS.DDELETE "
        "FROM TFLES_FLESS FLS WHERE FLS.DEND IS NULL AND FLS.DDELETE IS NULL");
    xqcFles->InsertSQL.clear();
    xqcFles->UpdateSQL.clear();
    xqcFles->DeleteSQL.clear();
    xqcFles->SetTableName(QStringLiteral("TFLES_FLESS"));
    xqcFles->SetKeyField(QStringLiteral("IFLESID"));
    setParams(xqcFles);

    // ---- bands of a flexibility: update and delete through the provider
    xqcFasceFless->SelectSQL = QStringLiteral(
        "SELECT FTA.IFTAID, FTA.IFLESID, FTA.ITFLID, FTA.IFTADURATA, FTA.ITFFID, FTA.DSTART, FTA.DEND, FTA.DDELETE, "
        "FTA.DINSERT, TFL.STFLLDESC, TFF.STFFLDESC FROM TFTA_FASCEFLESS FTA "
        "LEFT OUTER JOIN TTFL_TIPOFLESS TFL ON (TFL.ITFLID = FTA.ITFLID) "
        "LEFT OUTER JOIN TTFF_TIPOFASCEF TFF ON (TFF.ITFFID = FTA.ITFFID) "
        "WHERE FTA.IFLESID = :IFLESID AND FTA.DDELETE IS NULL ORDER BY TFF.ITFFORDINE");
    // IFLESID normally comes from the current row of xqcFles, put in by xqcFasceFlessQzBeforeExec.
    xqcFasceFless->InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO TFTA_FASCEFLESS (IFTAID, ITFLID, IFLESID, IFTADURATA, ITFFID) "
        "VALUES (:QZGENID, :ITFLID, :IFLESID, :IFTADURATA, :ITFFID)")};
    xqcFasceFless->UpdateSQL.clear();
    xqcFasceFless->DeleteSQL.clear();
    xqcFasceFless->SetTableName(QStringLiteral("TFTA_FASCEFLESS"));
    xqcFasceFless->SetKeyField(QStringLiteral("IFTAID"));
    setParams(xqcFasceFless);

    // Has to follow the dataset setup, because the code above assigns xqcTurni's BeforePost
    // outright and would replace a check placed there earlier.
    InstallIntegrityChecks();

    // ---- plain statements
    quOrderSett = QStringLiteral("UPDATE TSETORO_SETTIMORA  SET ISETOROSEQ = :ISETOROSEQ WHERE ISETOROID = :ISETOROID");
    // Looks up by the displayed texts, not by keys. The conditions on GIO and TUR discard rows
    // where those joins found nothing, so a day row without a shift is not returned despite the
    // LEFT JOINs.
    quSetGioTurni = QStringLiteral(
        "SELECT SG.ISETGIOID, TS.ITURSETGIOID FROM TSETGIO SG "
        "LEFT JOIN TGIO_GIORNI GIO ON (GIO.IGIOID = SG.IGIOID) "
        "LEFT JOIN TTURSETGIO TS ON (TS.ISETGIOID = SG.ISETGIOID) "
        "LEFT JOIN TTUR_TURNI TUR ON (TUR.ITURID = TS.ITURID) "
        "WHERE GIO.SGIOLDESC = :SGIOLDESC AND TUR.STURSDESC = :STURSDESC AND SG.ISETOROID = :ISETOROID");
    // The inner join drops day rows that have no shift. Unlike the query above, this one returns
    // every shift of the weekday, with its long description.
    quGetSetGioTurni = QStringLiteral(
        "SELECT SG.ISETGIOID, SG.ISETOROID, GIO.IGIOID, TS.ITURID, TUR.STURLDESC FROM TSETGIO SG "
        "LEFT JOIN TGIO_GIORNI GIO ON (GIO.IGIOID = SG.IGIOID) "
        "LEFT JOIN TTURSETGIO TS ON (TS.ISETGIOID = SG.ISETGIOID) "
        "INNER JOIN TTUR_TURNI TUR ON (TUR.ITURID = TS.ITURID) "
        "WHERE GIO.SGIOLDESC = :SGIOLDESC AND SG.ISETOROID = :ISETOROID");
}

// A record others still use is not deleted, and the codes a user picks records by stay
// unique among the live rows. Set afresh each time the statements are built.
void TdmZETOrari::InstallIntegrityChecks()
{
    const QString deleteIt = QStringLiteral("impossibile eliminarlo");
    xqcOrari->QzBeforeDelete = nullptr;
    xqcOrari->BeforePost = nullptr;
    // Each entry names the table and column that refer to the record, then the wording for one use
    // and for several, with %1 for the number. DISTINCT IANAID makes that a number of employees,
    // not of assignment rows.
    QzDeleteGuard::Install(xqcOrari, QStringLiteral("Orario"), deleteIt, {
        {QStringLiteral("TANAORO"), QStringLiteral("IOROID"), QStringLiteral("assegnato a un dipendente"),
         QStringLiteral("assegnato a %1 dipendenti"), QStringLiteral("DISTINCT IANAID")},
    });
    // Only DDELETE frees a timetable's code: one with an end date is still listed by the SELECT
    // and still holds its code. Shifts, flexibilities and profiles also release theirs once DEND
    // is set, matching their own lists.
    QzUniqueCode::Install(xqcOrari, QStringLiteral("SOROCOD"), QStringLiteral("DDELETE IS NULL"),
                          QStringLiteral("Esiste già un orario con il codice \"%1\": scegliere un altro codice."));

    // BeforePost is not cleared here as it is for the other datasets, since it holds the service
    // type check that BuildOrariStatements has set; clearing it would lose that check.
    xqcTurni->QzBeforeDelete = nullptr;
    QzDeleteGuard::Install(xqcTurni, QStringLiteral("Turno"), deleteIt, {
        {QStringLiteral("TTURSETGIO"), QStringLiteral("ITURID"), QStringLiteral("presente in un giorno di un orario"),
         QStringLiteral("presente in %1 giorni di orari")},
        {QStringLiteral("TQTU_QUADTURNI"), QStringLiteral("ITURID"), QStringLiteral("usato in un giorno di quadratura"),
         QStringLiteral("usato in %1 giorni di quadratura")},
    });
    QzUniqueCode::Install(xqcTurni, QStringLiteral("STURCOD"), QStringLiteral("DEND IS NULL AND DDELETE IS NULL"),
                          QStringLiteral("Esiste già un turno con il codice \"%1\": scegliere un altro codice."));

    // the trial delete answers for the shifts and bands of a flexibility
    xqcFles->QzBeforeDelete = [this](QzQueryCollection &ds) { xqcFlesQzBeforeDelete(ds); };
    xqcFles->BeforePost = nullptr;
    QzUniqueCode::Install(xqcFles, QStringLiteral("SFLESCOD"), QStringLiteral("DEND IS NULL AND DDELETE IS NULL"),
                          QStringLiteral("Esiste già una flessibilità con il codice \"%1\": scegliere un altro codice."));

    xqcPrfQua->QzBeforeDelete = nullptr;
    xqcPrfQua->BeforePost = nullptr;
    QzDeleteGuard::Install(xqcPrfQua, QStringLiteral("Profilo"), deleteIt, {
        {QStringLiteral("TANAPRFQUA"), QStringLiteral("IPRFQUAID"), QStringLiteral("assegnato a un dipendente"),
         QStringLiteral("assegnato a %1 dipendenti"), QStringLiteral("DISTINCT IANAID")},
    });
    QzUniqueCode::Install(xqcPrfQua, QStringLiteral("SPRFCOD"), QStringLiteral("DEND IS NULL AND DDELETE IS NULL"),
                          QStringLiteral("Esiste già un profilo con il codice \"%1\": scegliere un altro codice."));
}

// ---- plain statements ----------------------------------------------------------------------

void TdmZETOrari::OrderSett(int iSetOroId, int seq)
{
    // Changes the table directly and leaves the rows loaded in xqcSettimane as they are. It moves
    // a single week, so exchanging positions 2 and 3 takes two calls, one for each week.
    QzQuery q(Connection(), quOrderSett);
    q.bind(QStringLiteral("ISETOROSEQ"), seq);
    q.bind(QStringLiteral("ISETOROID"), iSetOroId);
    q.exec();
}

bool TdmZETOrari::FindSetGioTurno(const QString &sGioLDesc, const QString &sTurSDesc, int iSetOroId,
                                  int &iSetGioId, int &iTurSetGioId)
{
    QzQuery q(Connection(), quSetGioTurni);
    q.bind(QStringLiteral("SGIOLDESC"), sGioLDesc);
    q.bind(QStringLiteral("STURSDESC"), sTurSDesc);
    q.bind(QStringLiteral("ISETOROID"), iSetOroId);
    q.open();
    // Both results are zeroed before the first row is tested, so a false return never leaves the
    // caller with keys from an earlier search. Only the first match is read.
    iSetGioId = iTurSetGioId = 0;
    if (!q.next())
        return false;
    iSetGioId = q.value(0).toInt();
    iTurSetGioId = q.value(1).toInt();
    return true;
}

QList<TZetSetGioTurno> TdmZETOrari::GetSetGioTurni(const QString &sGioLDesc, int iSetOroId)
{
    QzQuery q(Connection(), quGetSetGioTurni);
    q.bind(QStringLiteral("SGIOLDESC"), sGioLDesc);
    q.bind(QStringLiteral("ISETOROID"), iSetOroId);
    q.open();
    QList<TZetSetGioTurno> rows;
    // Null columns are read as 0 or as an empty text, and a weekday without shifts gives an empty
    // list.
    while (q.next()) {
        TZetSetGioTurno r;
        r.ISETGIOID = q.value(0).toInt();
        r.ISETOROID = q.value(1).toInt();
        r.IGIOID = q.value(2).toInt();
        r.ITURID = q.value(3).toInt();
        r.STURLDESC = q.value(4).toString();
        rows << r;
    }
    return rows;
}

bool TdmZETOrari::IsDayShiftFree(int iGioId, int iTurId)
{
    // the procedure's query lives only for this call, whatever happens
    QzQuery q(Connection(), QStringLiteral("EXECUTE PROCEDURE PZET_ORARI (:IOROID, :ISETOROID, :IGIOID, :ITURID)"));
    // The timetable and week are taken from the current rows of their datasets, so both must stand
    // on the intended row before the call; only the weekday and the shift are passed in.
    q.bind(QStringLiteral("IOROID"), xqcOrari->FieldByName(QStringLiteral("IOROID")));
    q.bind(QStringLiteral("ISETOROID"), xqcSettimane->FieldByName(QStringLiteral("ISETOROID")));
    q.bind(QStringLiteral("IGIOID"), iGioId);
    q.bind(QStringLiteral("ITURID"), iTurId);
    q.exec();
    // The first column is taken as a count of existing placements: 0 means free, 1 or more means
    // taken. A call that returns no row counts as 0 and so as free.
    const int numRec = q.next() ? q.value(0).toInt() : 0;
    return numRec < 1;
}

// ---- statement hooks -----------------------------------------------------------------------

void TdmZETOrari::xqcOrariQzBeforeExec(QzExecInfo &info)
{
    if (info.kind != QzExecInfo::Insert || !isTable(info, "TORO_ORARIO", true))
        return;
    // A value missing from the statement comes back as an invalid variant, which asDate turns into
    // a null date. Both parameters are therefore set on each insert, with no time part.
    SetFieldValue(info, QStringLiteral("DSTART"), asDate(info.values.value(QStringLiteral("DSTART"))));
    SetFieldValue(info, QStringLiteral("DEND"), asDate(info.values.value(QStringLiteral("DEND"))));
}

// Takes the highest position from the loaded list and from the table, then adds one. With 1, 2 and
// 4 in the list and 5 as the highest in the table the result is 6; gaps such as 3 are not filled.
// With no weeks at all, MAX gives null, which reads as 0, and the first week gets 1.
int TdmZETOrari::NextWeekSeq(const QVariant &iOroId) const
{
    int highest = 0;
    for (int r = 0; r < xqcSettimane->RecordCount(); ++r)
        highest = qMax(highest, xqcSettimane->Value(r, QStringLiteral("ISETOROSEQ")).toInt());
    // A timetable without a key cannot have stored weeks, so then the list alone decides.
    if (!iOroId.isNull() && iOroId.toInt() > 0) {
        // weeks not (or no longer) in the list hold their positions too
        QzQuery q(Connection(), QStringLiteral("SELECT MAX(ISETOROSEQ) FROM TSETORO_SETTIMORA WHERE IOROID = :IOROID"));
        q.bind(QStringLiteral("IOROID"), iOroId.toInt());
        highest = qMax(highest, q.scalar(0).toInt());
    }
    return highest + 1;
}

void TdmZETOrari::xqcSettimaneQzBeforeExec(QzExecInfo &info)
{
    if (info.kind != QzExecInfo::Insert || !isTable(info, "TSETORO_SETTIMORA", true))
        return;
    const int iOroId = currentKey(xqcOrari, QStringLiteral("IOROID"));
    if (iOroId > 0)
        SetFieldValue(info, QStringLiteral("IOROID"), iOroId);
    // The timetable key is settled before this line because the position is computed for the
    // IOROID held in the same statement. In the other order, the search could run for a different
    // timetable or for none.
    SetFieldValue(info, QStringLiteral("ISETOROSEQ"), NextWeekSeq(info.values.value(QStringLiteral("IOROID"))));
}

void TdmZETOrari::xqcSetGioQzBeforeExec(QzExecInfo &info)
{
    if (info.kind == QzExecInfo::Insert && isTable(info, "TSETGIO", false)) {
        setFromParent(info, xqcSettimane, QStringLiteral("ISETOROID"));
    } else if (info.kind == QzExecInfo::Update && isTable(info, "TSETGIO", false)) {
        // The UPDATE writes ISETOROID as well, so an edited day row is attached to the current
        // week. The next line supplies the row's own key, on which the WHERE clause depends.
        setFromParent(info, xqcSettimane, QStringLiteral("ISETOROID"));
        setFromParent(info, xqcSetGio, QStringLiteral("ISETGIOID"));
    } else if (info.kind == QzExecInfo::Delete) {
        // The DELETE statement needs nothing but the key of the current day row, and unlike the
        // other branches this one does not look at the table name.
        setFromParent(info, xqcSetGio, QStringLiteral("ISETGIOID"));
    }
}

void TdmZETOrari::xqcTurSetGioQzBeforeExec(QzExecInfo &info)
{
    // There is no branch for deletes because xqcTurSetGio has no DELETE statement of its own: the
    // provider handles them by key field.
    if (info.kind == QzExecInfo::Insert && isTable(info, "TTURSETGIO", false)) {
        setFromParent(info, xqcSetGio, QStringLiteral("ISETGIOID"));
    } else if (info.kind == QzExecInfo::Update && isTable(info, "TTURSETGIO", false)) {
        setFromParent(info, xqcSetGio, QStringLiteral("ISETGIOID"));
        setFromParent(info, xqcTurSetGio, QStringLiteral("ITURSETGIOID"));
    }
}

void TdmZETOrari::xqcTurSetGioQzAfterExec(const QzExecInfo &)
{
    // The kind of statement is not tested, so inserts, updates and deletes of a placement all lead
    // to a rebuild.
    rebuildRealTime();
}

void TdmZETOrari::xqcPrfQuaQzBeforeExec(QzExecInfo &info)
{
    if ((info.kind != QzExecInfo::Insert && info.kind != QzExecInfo::Update) || !isTable(info, "TPRFQUA", true))
        return;
    const QVariant stra = info.values.value(QStringLiteral("LPRFQUASTRA"));
    // Only an explicit 0 clears the dependent value: a profile saved with the flag at 0 and
    // IPRFQUACSMIN at 15 is stored with null there. A null flag, or a statement that does not
    // carry it, leaves IPRFQUACSMIN as entered.
    if (!stra.isNull() && stra.toInt() == 0)
        SetFieldValue(info, QStringLiteral("IPRFQUACSMIN"), QVariant(QMetaType(QMetaType::Int)));
}

void TdmZETOrari::xqcPrfQuaCalcFields(QzQueryCollection &ds, int row)
{
    // a profile that never set the flag has no overtime
    const QVariant stra = ds.Value(row, QStringLiteral("LPRFQUASTRA"));
    // Null and 0 read the same in the list, although the statement hook above tells them apart. A
    // value other than 0 or 1 sets no text.
    if (stra.isNull() || stra.toInt() == 0)
        ds.SetCalcValue(row, QStringLiteral("sSTRAORDINARIO"), QStringLiteral("DISABILITATO"));
    else if (stra.toInt() == 1)
        ds.SetCalcValue(row, QStringLiteral("sSTRAORDINARIO"), QStringLiteral("ABILITATO"));
}

void TdmZETOrari::xqcTurniQzBeforeExec(QzExecInfo &info)
{
    if (info.kind != QzExecInfo::Insert && info.kind != QzExecInfo::Update)
        return;
    // Second barrier after BeforePost, for a statement that gets this far without a service type.
    // A missing value counts as blank too, so an update must carry ITSAID even if it did not
    // change, or it is stopped.
    if (isBlank(info.values.value(QStringLiteral("ITSAID")))) {
        info.proceed = false;
        QzMessageDlg(QStringLiteral("Bisogna inserire il Tipo Turno"), mtError, mbOK);
    }
}

void TdmZETOrari::xqcTurniQzAfterExec(const QzExecInfo &)
{
    rebuildRealTime();
}

void TdmZETOrari::xqcFlesQzBeforeDelete(QzQueryCollection &ds)
{
    // The transaction and the trial use the connection of the dataset being deleted from, so the
    // trial sees the same data as the real delete.
    const QSqlDatabase db = ds.Connection();
    TQzTransaction tr(db);
    // a trial delete, undone at once: inside a caller's transaction only back to its savepoint
    tr.BeginOrThrow(QStringLiteral("Controllo dei record collegati"));
    const bool deletable = DeleteFlexBand(ds, db, 0);
    // Undone whatever the outcome, since the real delete follows separately. It also comes before
    // the message, so the trial's changes are not held while the user reads it.
    tr.Rollback();
    if (!deletable) {
        QzShowMessage(QStringLiteral(" Non e' possibile effettuare tale operazione perchè esistono dei record collegati"));
        // The message has already told the reason; the exception is what keeps the real delete
        // from following.
        throw QzAbort();
    }
}

void TdmZETOrari::xqcFasceFlessQzBeforeExec(QzExecInfo &info)
{
    if ((info.kind != QzExecInfo::Insert && info.kind != QzExecInfo::Update) || !isTable(info, "TFTA_FASCEFLESS", true))
        return;
    const int iFlesId = currentKey(xqcFles, QStringLiteral("IFLESID"));
    // Applies to inserts and updates alike, so a saved band belongs to the flexibility that is
    // current at that moment. Without a current one, the statement keeps its own IFLESID.
    if (iFlesId > 0)
        SetFieldValue(info, QStringLiteral("IFLESID"), iFlesId);
}

// Shared by the after-exec hooks of xqcTurni and xqcTurSetGio. Writes to weeks and day rows do not
// come through here, as those datasets have no such hook.
void TdmZETOrari::rebuildRealTime()
{
    // The shift or placement is saved already: a failed rebuild keeps the previous table
    // and is told, it does not undo the save.
    RebuildRealTimeTableAndTell(Connection());
}
