/*
 * Holds the datasets of the reconciliation and the rules for reading, computing and saving its
 * days. The current row of xqcQuadra is the shared state: it gives person, date and day key to the
 * detail datasets, to the handlers that complete their inserts and updates, and to the computation
 * that writes its results back into the row. BindConnection must run before the datasets are
 * opened, since it sets their connection and statements. A recalculation goes from RicalcolaGiorno
 * through CalcGiorno to storeResult, while a typed useful time goes through SetTypedUseful,
 * CalcPlus and CalcSaldo.
 */
#include "reconciliation/ZetmQuadra.h"
#include <QCoreApplication>
#include <QSqlDriver>
#include <cstdlib>
#include "core/ZETuUtil.h"
#include "reconciliation/ZetmQuadraTot.h"
#include "reconciliation/ZetuCalcGiornoDb.h"
#include "reconciliation/ZetuQuadra.h"
#include "suite/QzConnection.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"

TdmZetQuadra *dmZetQuadra = nullptr;

namespace {

// Null counts as 0 throughout this module, so callers can't tell a stored 0 from a missing value.
int intOf(const QVariant &v) { return v.isNull() ? 0 : v.toInt(); }

QVariant nullInt() { return QzTypedNull(QMetaType::Int); }

// Lets a handler leave statements on other tables untouched; blanks around the name and its case
// don't matter.
bool isTable(const QzExecInfo &info, const char *table)
{
    return info.tableName.trimmed().compare(QLatin1String(table), Qt::CaseInsensitive) == 0;
}

// A column the statement doesn't carry at all counts as null too.
bool isNullValue(const QzExecInfo &info, const char *name)
{
    const QString n = QLatin1String(name);
    return !info.values.contains(n) || info.values.value(n).isNull();
}

// Spliced into the INSERT texts as an expression, so DINSERT takes the database server's clock and
// not the workstation's.
const char *const kServerTime = "(SELECT SERVERDATE FROM PYGETSERVERTIMESTAMP)";

} // namespace

TdmZetQuadra::TdmZetQuadra(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmZetQuadra"));
    auto make = [this](const char *name) {
        auto *ds = new QzQueryCollection(this);
        ds->setObjectName(QString::fromLatin1(name));
        return ds;
    };
    xqcQuadra = make("xqcQuadra");
    xqcQuaTmb = make("xqcQuaTmb");
    xqcQuaTrn = make("xqcQuaTrn");
    xqcQGiu = make("xqcQGiu");
    xqcQuaPrfQua = make("xqcQuaPrfQua");
    xqcTotMensTsa = make("xqcTotMensTsa");
    xqcTotMensVqt = make("xqcTotMensVqt");
    xqcTotCompTsa = make("xqcTotCompTsa");
    xqcTotCompVqt = make("xqcTotCompVqt");
    xqcElencoTsa = make("xqcElencoTsa");
    // Statements and handlers only: neither constructor reads the database.
    m_tot = new TdmZetQuadraTot(this, xqcTotMensTsa, xqcTotMensVqt, xqcTotCompTsa, xqcTotCompVqt);

    // These handlers run just before a statement is executed and change its values through the
    // info reference. Day, person and key columns come from the current xqcQuadra row there, not
    // from the edited detail row.
    connect(xqcQuaTmb, &QzQueryCollection::QzBeforeExec, this, &TdmZetQuadra::xqcQuaTmbQzBeforeExec);
    connect(xqcQuaTrn, &QzQueryCollection::QzBeforeExec, this, &TdmZetQuadra::xqcQuaTrnQzBeforeExec);
    connect(xqcQGiu, &QzQueryCollection::QzBeforeExec, this, &TdmZetQuadra::xqcQGiuQzBeforeExec);
    connect(xqcQuaPrfQua, &QzQueryCollection::QzBeforeExec, this, &TdmZetQuadra::xqcQuaPrfQuaQzBeforeExec);

    // These texts aren't columns of the SELECT: xqcQuadraCalcFields fills them from the minute
    // columns and the date of each row.
    for (const char *f : {"SWEEKDAY", "OREORARIO", "PRESENZA", "LAVORATE", "UTILI", "PLUS", "SALDO"})
        xqcQuadra->AddField(QString::fromLatin1(f));
    xqcQuadra->OnCalcFields = [this](QzQueryCollection &ds, int row) { xqcQuadraCalcFields(ds, row); };
    // Prepared statements must not outlive the connection.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this]() { m_reader.reset(); });
    for (QzQueryCollection *ds : {xqcQGiu, xqcElencoTsa}) {
        ds->AddField(QStringLiteral("GIUIMPORT"));
        ds->OnCalcFields = &TdmZetQuadra::GiuImportCalcFields;
    }
    xqcQuaTmb->AddField(QStringLiteral("SVERSO"));
    xqcQuaTmb->OnCalcFields = [](QzQueryCollection &ds, int row) {
        // Only "0" is an entry, after trimming because the column may be blank-padded; a null or
        // any other value reads as USCITA.
        const bool entry = ds.Value(row, QStringLiteral("STMBQVERSO")).toString().trimmed() == QLatin1String("0");
        ds.SetCalcValue(row, QStringLiteral("SVERSO"), entry ? QStringLiteral("ENTRATA") : QStringLiteral("USCITA"));
    };
}

TdmZetQuadra::~TdmZetQuadra() = default;

// Returns the one reader kept between days, so its prepared statements are reused. A new one is
// made when there is none yet, when the connection now has another driver object, or when the
// reader's own connection was closed.
TZetDayReader &TdmZetQuadra::reader()
{
    const QSqlDatabase db = Connection();
    if (!m_reader || m_reader->Database().driver() != db.driver() || !m_reader->Database().isOpen())
        m_reader = std::make_unique<TZetDayReader>(db);
    return *m_reader;
}

void TdmZetQuadra::DataModuleCreate()
{
    m_tot->DataModuleCreate();
    // An empty name stands for the program's global connection, which Connection() looks up at
    // each call.
    BindConnection(QString());
}

// Moves the whole module to another database. The minute texts and the reader come from the old
// connection, so both are dropped first; otherwise the grid would show texts, and the computation
// read days, of the previous database.
void TdmZetQuadra::BindConnection(const QString &connectionName)
{
    m_conn = connectionName;
    m_minuteTexts.clear();
    m_minuteTextsLoaded = false;
    m_reader.reset();
    for (QzQueryCollection *ds : {xqcQuadra, xqcQuaTmb, xqcQuaTrn, xqcQGiu, xqcQuaPrfQua, xqcTotMensTsa,
                                  xqcTotMensVqt, xqcTotCompTsa, xqcTotCompVqt, xqcElencoTsa})
        ds->SetConnection(connectionName);
    setStatements();
}

QSqlDatabase TdmZetQuadra::Connection() const
{
    // The false argument keeps Qt from opening a closed connection here; callers get it in its
    // present state.
    return m_conn.isEmpty() ? qqoQzGlobConn() : QSqlDatabase::database(m_conn, false);
}

void TdmZetQuadra::setStatements()
{
    // Both ends of the date range are included. The two subselects take the calendar's flags for
    // the row's own date, and FIRST 1 keeps each to a single value, which a scalar subselect
    // requires.
    xqcQuadra->SelectSQL = QStringLiteral(
        "SELECT Q.IQUGID, Q.IQUGID_P, Q.IANAID, Q.DQUGDATE, Q.IQUGOREORARIO, Q.IQUGORELAVORATE, "
        "Q.IQUGOREUTILI, Q.IQUGPLUS, Q.IQUGSALDO, Q.IQUGPRESENZA, Q.IQUGANOMALIA, Q.IQUGCNT, Q.SQUGCOMMENTO, "
        "(SELECT FIRST 1 C.IFESTIVO FROM PHOV_CALENDARIO(Q.DQUGDATE, Q.DQUGDATE) C) AS IFESTIVO, "
        "(SELECT FIRST 1 C.ISCOPE FROM PHOV_CALENDARIO(Q.DQUGDATE, Q.DQUGDATE) C) AS ISCOPE "
        "FROM TQUG_QUADGIORN Q WHERE Q.IANAID = :IANAID AND Q.DQUGDATE >= :DDATEIN "
        "AND Q.DQUGDATE <= :DDATEOUT ORDER BY Q.DQUGDATE");
    // Kept in a member because it serves twice: for posting a single row, and in SalvaGriglia for
    // writing all rows of the grid. A column added here must also be in the SELECT above, or its
    // parameter has no field to come from.
    DayRowUpdate = QStringLiteral(
        "UPDATE TQUG_QUADGIORN SET IQUGOREORARIO = :IQUGOREORARIO, IQUGORELAVORATE = :IQUGORELAVORATE, "
        "IQUGOREUTILI = :IQUGOREUTILI, IQUGPLUS = :IQUGPLUS, IQUGSALDO = :IQUGSALDO, "
        "IQUGPRESENZA = :IQUGPRESENZA, IQUGANOMALIA = :IQUGANOMALIA, SQUGCOMMENTO = :SQUGCOMMENTO "
        "WHERE IQUGID = :IQUGID");
    xqcQuadra->UpdateSQL = QStringList{DayRowUpdate};
    // Without insert and delete statements this dataset can only change day rows that already
    // exist.
    xqcQuadra->InsertSQL.clear();
    xqcQuadra->DeleteSQL.clear();
    xqcQuadra->SetTableName(QStringLiteral("TQUG_QUADGIORN"));
    xqcQuadra->SetKeyField(QStringLiteral("IQUGID"));

    // Marker rows (an exit at 0 or without a minute, an entry at 1440) are not listed. In the
    // detail reads "+ 0" on a join key or the date keeps the plan on the person's own rows
    // (badge or assignment and date, day row) instead of all the staff's rows of the date.
    xqcQuaTmb->SelectSQL = QStringLiteral(
        "SELECT T.ITMBIUQID, T.IANABDGID, T.IQUGID, T.DTMBQDATA, T.ITMBQORA, T.STMBQVERSO, T.STMBQCASUALCODE, "
        "T.ITMBID, T.DINSERT, T.DMODIFIED, B.IANAID, O.IOREMINID, O.SOREMINSDESC AS TMB "
        "FROM TANABDG B JOIN TTMBIUQ T ON T.IANABDGID = B.IANABDGID + 0 "
        "LEFT JOIN TOREMIN O ON O.IOREMINID = T.ITMBQORA "
        "WHERE B.IANAID = :IANAID AND T.DTMBQDATA = :DDATE AND T.DDELETE IS NULL "
        "AND NOT (COALESCE(TRIM(T.STMBQVERSO), '') = '1' AND COALESCE(T.ITMBQORA, 0) = 0) "
        "AND NOT (COALESCE(TRIM(T.STMBQVERSO), '') = '0' AND COALESCE(T.ITMBQORA, -1) = 1440) "
        "ORDER BY T.ITMBQORA, T.STMBQVERSO DESC");
    xqcQuaTmb->InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO TTMBIUQ (ITMBIUQID, STMBQVERSO, DTMBQDATA, ITMBQORA, IQUGID, STMBQCASUALCODE, IANABDGID, "
        "DINSERT, DMODIFIED) VALUES (:QZGENID, :STMBQVERSO, :DTMBQDATA, :ITMBQORA, :IQUGID, :STMBQCASUALCODE, "
        ":IANABDGID, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP)")};
    // Date and badge aren't in the SET list, so an edited clock-in stays on the day and badge it
    // was inserted with.
    xqcQuaTmb->UpdateSQL = QStringList{QStringLiteral(
        "UPDATE TTMBIUQ SET STMBQVERSO = :STMBQVERSO, ITMBQORA = :ITMBQORA, IQUGID = :IQUGID, "
        "STMBQCASUALCODE = :STMBQCASUALCODE, DMODIFIED = :DMODIFIED WHERE ITMBIUQID = :QZCURRID")};
    // Deleting only stamps DDELETE; the row stays in the table and the SELECT's "DDELETE IS NULL"
    // hides it. The before-execute handler also looks for that column name in an UPDATE, so the
    // name must stay in the text.
    xqcQuaTmb->DeleteSQL = QStringList{QStringLiteral(
        "UPDATE TTMBIUQ SET DDELETE = CURRENT_TIMESTAMP WHERE ITMBIUQID = :QZCURRID")};
    xqcQuaTmb->SetTableName(QStringLiteral("TTMBIUQ"));
    xqcQuaTmb->SetKeyField(QStringLiteral("ITMBIUQID"));

    xqcQuaTrn->SelectSQL = QStringLiteral(
        "SELECT Q.IQTUID, Q.IANAOROID, Q.IQUGID, Q.ITURID, Q.DQTUDATE, Q.ITSAID, Q.IOREMININ, Q.IOREMINOUT, "
        "Q.IFLESIN, Q.IFLESOUT, Q.IQTUDURATA, Q.LQTUPAUSA, Q.IQTUPAUSAMIN, Q.LQTUPAUSASCALA, "
        "Q.LQTUCONTROLPAUSA, Q.IQTUPAUSADOPOORE, Q.LQTUCONTROLSERALE, Q.DINSERT, Q.DMODIFIED, "
        "S.STSASDESC, OI.SOREMINSDESC AS OMIN, OU.SOREMINSDESC AS OMOUT, OD.SOREMINSDESC AS DURATA, "
        "FI.SFLESCOD AS FLESIN, FU.SFLESCOD AS FLESOUT "
        "FROM TANAORO A JOIN TQTU_QUADTURNI Q ON Q.IANAOROID = A.IANAOROID + 0 "
        "LEFT JOIN TTSA_TIPOSERASS S ON S.ITSAID = Q.ITSAID "
        "LEFT JOIN TOREMIN OI ON OI.IOREMINID = Q.IOREMININ "
        "LEFT JOIN TOREMIN OU ON OU.IOREMINID = Q.IOREMINOUT "
        "LEFT JOIN TOREMIN OD ON OD.IOREMINID = Q.IQTUDURATA "
        "LEFT JOIN TFLES_FLESS FI ON FI.IFLESID = Q.IFLESIN "
        "LEFT JOIN TFLES_FLESS FU ON FU.IFLESID = Q.IFLESOUT "
        "WHERE A.IANAID = :IANAID AND Q.DQTUDATE = :DDATE AND Q.DDELETE IS NULL ORDER BY Q.IOREMININ");
    // The text is built in three pieces so that the server time stands in the place of the DINSERT
    // value. The order of the values must keep matching the column list across the pieces.
    xqcQuaTrn->InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO TQTU_QUADTURNI (IQTUID, IQUGID, IANAOROID, IOREMININ, IFLESIN, IOREMINOUT, IFLESOUT, "
        "ITSAID, IQTUDURATA, IQTUPRESENZA, IQTUPLUS, IQTUCNT, DQTUDATE, DINSERT, LQTUPAUSA, IQTUPAUSAMIN, "
        "LQTUPAUSASCALA, LQTUCONTROLPAUSA, IQTUPAUSADOPOORE, LQTUCONTROLSERALE, DMODIFIED) VALUES (:QZGENID, "
        ":IQUGID, :IANAOROID, :IOREMININ, :IFLESIN, :IOREMINOUT, :IFLESOUT, :ITSAID, :IQTUDURATA, "
        ":IQTUPRESENZA, :IQTUPLUS, :IQTUCNT, :DQTUDATE, ") + QLatin1String(kServerTime) + QStringLiteral(", "
        ":LQTUPAUSA, :IQTUPAUSAMIN, :LQTUPAUSASCALA, :LQTUCONTROLPAUSA, :IQTUPAUSADOPOORE, "
        ":LQTUCONTROLSERALE, CURRENT_TIMESTAMP)")};
    xqcQuaTrn->UpdateSQL = QStringList{QStringLiteral(
        "UPDATE TQTU_QUADTURNI SET IOREMININ = :IOREMININ, IFLESIN = :IFLESIN, IOREMINOUT = :IOREMINOUT, "
        "IFLESOUT = :IFLESOUT, ITSAID = :ITSAID, IQTUDURATA = :IQTUDURATA, DQTUDATE = :DQTUDATE, "
        "LQTUPAUSA = :LQTUPAUSA, IQTUPAUSAMIN = :IQTUPAUSAMIN, LQTUPAUSASCALA = :LQTUPAUSASCALA, "
        "LQTUCONTROLPAUSA = :LQTUCONTROLPAUSA, IQTUPAUSADOPOORE = :IQTUPAUSADOPOORE, "
        "DMODIFIED = CURRENT_TIMESTAMP WHERE IQTUID = :QZCURRID")};
    // A stamped deletion as for the clock-ins, and recognised by the DDELETE name in the same way.
    xqcQuaTrn->DeleteSQL = QStringList{QStringLiteral(
        "UPDATE TQTU_QUADTURNI SET DDELETE = CURRENT_TIMESTAMP WHERE IQTUID = :QZCURRID")};
    xqcQuaTrn->SetTableName(QStringLiteral("TQTU_QUADTURNI"));
    xqcQuaTrn->SetKeyField(QStringLiteral("IQTUID"));

    xqcQGiu->SelectSQL = QStringLiteral(
        "SELECT G.IGIUID, G.IQUGID, G.ITSAID, G.SGIULDESC, G.SGIUSDESC, G.DGIUDATE, G.IOREMININ, G.IOREMINOUT, "
        "G.IGIUDURATA, G.LALLGIORNO, G.IGIUSEQ, G.DIMPORT, G.LGIUIMPORT, G.LGIUFROMCAU, S.STSASDESC, "
        "OI.SOREMINSDESC AS GIUIN, OU.SOREMINSDESC AS GIUOUT, OD.SOREMINSDESC AS DURATA "
        "FROM TGIU_GIUSTIFIC G LEFT JOIN TTSA_TIPOSERASS S ON S.ITSAID = G.ITSAID "
        "LEFT JOIN TOREMIN OI ON OI.IOREMINID = G.IOREMININ "
        "LEFT JOIN TOREMIN OU ON OU.IOREMINID = G.IOREMINOUT "
        "LEFT JOIN TOREMIN OD ON OD.IOREMINID = G.IGIUDURATA "
        "WHERE G.IQUGID = :IQUGID AND G.DGIUDATE + 0 = :DDATE AND G.DEND IS NULL ORDER BY G.IGIUSEQ");
    xqcQGiu->InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO TGIU_GIUSTIFIC (IGIUID, ITSAID, IQUGID, SGIULDESC, SGIUSDESC, IOREMININ, IOREMINOUT, "
        "IGIUDURATA, LALLGIORNO, IGIUSEQ, DGIUDATE, DINSERT) VALUES (:QZGENID, :ITSAID, :IQUGID, :SGIULDESC, "
        ":SGIUSDESC, :IOREMININ, :IOREMINOUT, :IGIUDURATA, :LALLGIORNO, :IGIUSEQ, :DGIUDATE, ")
        + QLatin1String(kServerTime) + QStringLiteral(")")};
    // The day key and the date aren't written, so an edited justification stays on its day.
    xqcQGiu->UpdateSQL = QStringList{QStringLiteral(
        "UPDATE TGIU_GIUSTIFIC SET ITSAID = :ITSAID, IOREMININ = :IOREMININ, IOREMINOUT = :IOREMINOUT, "
        "IGIUDURATA = :IGIUDURATA, LALLGIORNO = :LALLGIORNO WHERE IGIUID = :QZCURRID")};
    xqcQGiu->DeleteSQL.clear();
    xqcQGiu->SetTableName(QStringLiteral("TGIU_GIUSTIFIC"));
    xqcQGiu->SetKeyField(QStringLiteral("IGIUID"));

    xqcQuaPrfQua->SelectSQL = QStringLiteral(
        "SELECT P.IQPFID, P.IANAID, P.DQPFDATE, P.IANAPRFQUAID, P.IPRFQUAID, P.LPRFQUASTRA, P.IPRFQUAMINSTRA, "
        "P.IPRFQUACSMIN, P.IPRFQUAPLUSNEG, P.LPRFTRENTASEIORA, P.IPRFQUANRMIN36ORA, P.LPRFSALDOADDGIU, "
        "P.LPRFQUANODNMIN FROM TQPF_QUADPRFQUA P JOIN TANAPRFQUA A ON A.IANAPRFQUAID = P.IANAPRFQUAID "
        "WHERE P.IANAID = :IANAID AND P.DQPFDATE = :DQPFDATE");
    // The profile assignment is written too: without it the row would not join back.
    xqcQuaPrfQua->InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO TQPF_QUADPRFQUA (IQPFID, IANAID, IANAPRFQUAID, IPRFQUAID, LPRFQUASTRA, IPRFQUAMINSTRA, "
        "IPRFQUACSMIN, IPRFQUAPLUSNEG, LPRFTRENTASEIORA, IPRFQUANRMIN36ORA, DQPFDATE, LPRFSALDOADDGIU, "
        "LPRFQUANODNMIN) VALUES (:QZGENID, :IANAID, :IANAPRFQUAID, :IPRFQUAID, :LPRFQUASTRA, :IPRFQUAMINSTRA, "
        ":IPRFQUACSMIN, :IPRFQUAPLUSNEG, :LPRFTRENTASEIORA, :IPRFQUANRMIN36ORA, :DQPFDATE, :LPRFSALDOADDGIU, "
        ":LPRFQUANODNMIN)")};
    xqcQuaPrfQua->SetTableName(QStringLiteral("TQPF_QUADPRFQUA"));
    xqcQuaPrfQua->SetKeyField(QStringLiteral("IQPFID"));

    // Read only. Archived or ended justifications are not listed.
    xqcElencoTsa->SelectSQL = QStringLiteral(
        "SELECT G.IGIUID, G.DGIUDATE, GI.SGIOLDESC, S.STSASDESC, G.IOREMININ, OI.SOREMINSDESC, "
        "G.IOREMINOUT, OU.SOREMINSDESC AS SOREMINSDESC_1, G.IGIUDURATA, OD.SOREMINSDESC AS SOREMINSDESC_2, "
        "G.DIMPORT, G.LGIUIMPORT "
        "FROM TGIU_GIUSTIFIC G LEFT JOIN TQUG_QUADGIORN Q ON Q.IQUGID = G.IQUGID "
        "LEFT JOIN TGIO_GIORNI GI ON GI.IGIOID = EXTRACT(WEEKDAY FROM G.DGIUDATE) + 1 "
        "LEFT JOIN TTSA_TIPOSERASS S ON S.ITSAID = G.ITSAID "
        "LEFT JOIN TOREMIN OI ON OI.IOREMINID = G.IOREMININ "
        "LEFT JOIN TOREMIN OU ON OU.IOREMINID = G.IOREMINOUT "
        "LEFT JOIN TOREMIN OD ON OD.IOREMINID = G.IGIUDURATA "
        "WHERE Q.IANAID = :IANAID AND G.DGIUDATE >= :DATEIN AND G.DGIUDATE <= :DATEOUT "
        "AND G.DEND IS NULL AND G.DDELETE IS NULL ORDER BY G.DGIUDATE, S.ITSACOD, G.IGIUID");
    // Cleared lists keep the dataset without any write statement even when setStatements runs
    // again for another connection.
    xqcElencoTsa->InsertSQL.clear();
    xqcElencoTsa->UpdateSQL.clear();
    xqcElencoTsa->DeleteSQL.clear();
    xqcElencoTsa->SetTableName(QStringLiteral("TGIU_GIUSTIFIC"));
    xqcElencoTsa->SetKeyField(QStringLiteral("IGIUID"));
    // Parameters are seeded only when absent, so a person and period already chosen survive a
    // change of connection. Until they are set, the typed nulls make every comparison in the WHERE
    // clause unknown, and the list opens empty instead of failing on an unbound parameter.
    if (!xqcElencoTsa->Params().contains(QStringLiteral("IANAID")))
        xqcElencoTsa->SetParam(QStringLiteral("IANAID"), nullInt());
    for (const char *p : {"DATEIN", "DATEOUT"})
        if (!xqcElencoTsa->Params().contains(QLatin1String(p)))
            xqcElencoTsa->SetParam(QLatin1String(p), QzTypedNull(QMetaType::QDate));
}

// ---- Calculated fields ------------------------------------------------------------------

QString TdmZetQuadra::MinuteText(const QVariant &minutes, bool signedText)
{
    // The whole table is read at the first request and then served from the hash, since each grid
    // row asks for six texts. BindConnection resets the flag.
    if (!m_minuteTextsLoaded) {
        // TOREMIN holds reference rows that never change while the program runs.
        QzQuery q(Connection(), QStringLiteral("SELECT IOREMINID, SOREMINSDESC FROM TOREMIN"));
        q.open();
        while (q.next())
            m_minuteTexts.insert(q.value(0).toInt(), q.value(1).toString());
        m_minuteTextsLoaded = true;
    }
    // A null shows the text of minute 0, not an empty cell.
    const int m = intOf(minutes);
    // The table is looked up by the absolute value and the sign put in front: if 90 reads "01.30",
    // then -90 gives "-01.30". A value without a row gives an empty text, never a lone minus.
    // Unsigned callers look the negative number up as it is.
    if (signedText && m < 0) {
        const auto it = m_minuteTexts.constFind(std::abs(m));
        return it == m_minuteTexts.constEnd() ? QString() : QStringLiteral("-") + *it;
    }
    return m_minuteTexts.value(m);
}

QString TdmZetQuadra::GiuImportText(const QVariant &lgiuimport)
{
    return intOf(lgiuimport) == 1 ? QStringLiteral("Si") : QString();
}

// Touches only the dataset passed in, which lets xqcQGiu and xqcElencoTsa share it; both select
// LGIUIMPORT.
void TdmZetQuadra::GiuImportCalcFields(QzQueryCollection &ds, int row)
{
    ds.SetCalcValue(row, QStringLiteral("GIUIMPORT"), GiuImportText(ds.Value(row, QStringLiteral("LGIUIMPORT"))));
}

void TdmZetQuadra::xqcQuadraCalcFields(QzQueryCollection &ds, int row)
{
    const QDate day = ds.Value(row, QStringLiteral("DQUGDATE")).toDate();
    // Useful minutes, plus and balance can be negative and are asked for as signed texts below;
    // scheduled, presence and worked minutes are not.
    ds.SetCalcValue(row, QStringLiteral("SWEEKDAY"), day.isValid() ? DayName(day) : QString());
    ds.SetCalcValue(row, QStringLiteral("OREORARIO"), MinuteText(ds.Value(row, QStringLiteral("IQUGOREORARIO")), false));
    ds.SetCalcValue(row, QStringLiteral("PRESENZA"), MinuteText(ds.Value(row, QStringLiteral("IQUGPRESENZA")), false));
    ds.SetCalcValue(row, QStringLiteral("LAVORATE"), MinuteText(ds.Value(row, QStringLiteral("IQUGORELAVORATE")), false));
    ds.SetCalcValue(row, QStringLiteral("UTILI"), MinuteText(ds.Value(row, QStringLiteral("IQUGOREUTILI")), true));
    ds.SetCalcValue(row, QStringLiteral("PLUS"), MinuteText(ds.Value(row, QStringLiteral("IQUGPLUS")), true));
    ds.SetCalcValue(row, QStringLiteral("SALDO"), MinuteText(ds.Value(row, QStringLiteral("IQUGSALDO")), true));
}

// ---- Before-execute rules -----------------------------------------------------------------

void TdmZetQuadra::currentDay(QDate &date, int &ianaid, int &iqugid) const
{
    // The outputs are reset first, so without a current day callers get an invalid date and zeros,
    // which dateValue and keyValue turn into nulls.
    date = QDate();
    ianaid = 0;
    iqugid = 0;
    // An empty dataset still has a current record while a row is being inserted or edited, so it
    // is refused only in browse state.
    if (!xqcQuadra->Active() || (xqcQuadra->IsEmpty() && xqcQuadra->state() == QzQueryCollection::dsBrowse))
        return;
    date = xqcQuadra->FieldByName(QStringLiteral("DQUGDATE")).toDate();
    ianaid = intOf(xqcQuadra->FieldByName(QStringLiteral("IANAID")));
    iqugid = intOf(xqcQuadra->FieldByName(QStringLiteral("IQUGID")));
}

static QVariant dateValue(const QDate &d) { return d.isValid() ? QVariant(d) : QzTypedNull(QMetaType::QDate); }
// Ids of 0 or less mean "none found" and are written as null, so that no row points to a key 0.
static QVariant keyValue(int id) { return id > 0 ? QVariant(id) : nullInt(); }

void TdmZetQuadra::xqcQuaTmbQzBeforeExec(QzExecInfo &info)
{
    if (!isTable(info, "TTMBIUQ"))
        return;
    // A clock-in without a time is stored at minute 0. As an exit it then matches the marker
    // condition of the SELECT and isn't listed.
    if (isNullValue(info, "ITMBQORA"))
        SetFieldValue(info, QStringLiteral("ITMBQORA"), 0);
    QDate D;
    int P = 0, Q = 0;
    currentDay(D, P, Q);
    // The direction is always the one chosen in the clock-ins frame.
    const QVariant verso = xqcQuaTmb->Params().value(QStringLiteral("STMBQVERSO"));
    // An insert gets its day, date, badge and direction here. An update gets only direction and
    // day row, and one that mentions DDELETE is a deletion and passes unchanged.
    if (info.kind == QzExecInfo::Insert) {
        SetFieldValue(info, QStringLiteral("IQUGID"), keyValue(Q));
        SetFieldValue(info, QStringLiteral("DTMBQDATA"), dateValue(D));
        // The badge the person held on that day ties the clock-in to the person.
        if (P > 0)
            SetFieldValue(info, QStringLiteral("IANABDGID"), keyValue(PersonBadgeId(P, D, Connection())));
        SetFieldValue(info, QStringLiteral("STMBQVERSO"), verso);
    } else if (info.kind == QzExecInfo::Update && !info.sql.contains(QLatin1String("DDELETE"), Qt::CaseInsensitive)) {
        SetFieldValue(info, QStringLiteral("STMBQVERSO"), verso);
        SetFieldValue(info, QStringLiteral("IQUGID"), keyValue(Q));
    }
}

void TdmZetQuadra::xqcQuaTrnQzBeforeExec(QzExecInfo &info)
{
    if (!isTable(info, "TQTU_QUADTURNI"))
        return;
    if (info.kind != QzExecInfo::Insert && info.kind != QzExecInfo::Update)
        return;
    // The stamped deletion binds just the key, so there is nothing to complete.
    if (info.kind == QzExecInfo::Update && info.sql.contains(QLatin1String("DDELETE"), Qt::CaseInsensitive))
        return;
    QDate D;
    int P = 0, Q = 0;
    currentDay(D, P, Q);
    SetFieldValue(info, QStringLiteral("IQUGID"), keyValue(Q));
    SetFieldValue(info, QStringLiteral("DQTUDATE"), dateValue(D));
    // The SELECT reaches shifts through the person's assignment, so the one valid on the day must
    // be stored for the new shift to show up again.
    if (P > 0)
        SetFieldValue(info, QStringLiteral("IANAOROID"), keyValue(AssignmentAtDate(P, D, Connection())));
}

void TdmZetQuadra::xqcQGiuQzBeforeExec(QzExecInfo &info)
{
    if (!isTable(info, "TGIU_GIUSTIFIC"))
        return;
    // A missing or null flag counts as not all day.
    const bool allDay = intOf(info.values.value(QStringLiteral("LALLGIORNO"))) == 1;
    if (info.kind == QzExecInfo::Insert) {
        QDate D;
        int P = 0, Q = 0;
        currentDay(D, P, Q);
        SetFieldValue(info, QStringLiteral("IQUGID"), keyValue(Q));
        SetFieldValue(info, QStringLiteral("DGIUDATE"), dateValue(D));
        // An all-day justification has no entry or exit time, so both are nulled whatever was
        // typed, while its duration stays as given. A timed one keeps its times and gets duration
        // 0 when none was entered.
        if (allDay) {
            SetFieldValue(info, QStringLiteral("IOREMININ"), nullInt());
            SetFieldValue(info, QStringLiteral("IOREMINOUT"), nullInt());
        } else if (isNullValue(info, "IGIUDURATA")) {
            SetFieldValue(info, QStringLiteral("IGIUDURATA"), 0);
        }
    } else if (info.kind == QzExecInfo::Update) {
        if (allDay) {
            SetFieldValue(info, QStringLiteral("IOREMININ"), nullInt());
            SetFieldValue(info, QStringLiteral("IOREMINOUT"), nullInt());
            SetFieldValue(info, QStringLiteral("LALLGIORNO"), 1);
        } else {
            // The flag is written as a plain 0, so a null left by the editor doesn't reach the
            // table.
            SetFieldValue(info, QStringLiteral("LALLGIORNO"), 0);
            if (isNullValue(info, "IGIUDURATA"))
                SetFieldValue(info, QStringLiteral("IGIUDURATA"), 0);
        }
    }
}

void TdmZetQuadra::xqcQuaPrfQuaQzBeforeExec(QzExecInfo &info)
{
    if (!isTable(info, "TQPF_QUADPRFQUA") || info.kind != QzExecInfo::Insert)
        return;
    QDate D;
    int P = 0, Q = 0;
    currentDay(D, P, Q);
    // Date and person are the two columns by which the SELECT finds the row again, so both are
    // taken from the current day.
    SetFieldValue(info, QStringLiteral("DQPFDATE"), dateValue(D));
    SetFieldValue(info, QStringLiteral("IANAID"), keyValue(P));
}

// ---- Day computation --------------------------------------------------------------------

void TdmZetQuadra::RicalcolaGiorno(QzQueryCollection *dataset)
{
    // Without an argument the day grid is meant. CalcGiorno always works on the current row of
    // xqcQuadra, so that is the row that must be current and in edit.
    QzQueryCollection *ds = dataset ? dataset : xqcQuadra;
    // The day's reads, the computation's writes and the row's update in one transaction of
    // their own (when the caller holds none): a fresh snapshot for the reads, one commit
    // instead of one per write, and nothing half saved when a statement fails.
    const QSqlDatabase db = Connection();
    TQzTransaction tr(db);
    // False when the caller already holds a transaction; the commit below is then left to the
    // caller, which also learns of a failure through the rethrown exception.
    const bool own = tr.StartTransaction();
    // The row must be in edit before CalcGiorno sets its fields, and Post comes last so that all
    // results go out in one UPDATE.
    ds->Edit();
    try {
        CalcGiorno();
        ds->Post();
    } catch (...) {
        // The row shows its stored values again; the reads and writes are rolled back.
        ds->Cancel();
        throw;
    }
    if (own && !tr.Commit())
        throw QzError(QStringLiteral("Impossibile salvare il ricalcolo del giorno"));
}

void TdmZetQuadra::storeResult(const TZetDayResult &r)
{
    xqcQuadra->SetFieldByName(QStringLiteral("IQUGOREORARIO"), r.scheduled);
    xqcQuadra->SetFieldByName(QStringLiteral("IQUGANOMALIA"), r.anomaly);
    // Presence and worked minutes are replaced only when the computation really set them;
    // otherwise the row keeps its stored values. The other results are always written.
    if (r.presenceSet)
        xqcQuadra->SetFieldByName(QStringLiteral("IQUGPRESENZA"), r.presence);
    if (r.workedSet)
        xqcQuadra->SetFieldByName(QStringLiteral("IQUGORELAVORATE"), r.worked);
    xqcQuadra->SetFieldByName(QStringLiteral("IQUGOREUTILI"), r.useful);
    xqcQuadra->SetFieldByName(QStringLiteral("IQUGPLUS"), r.plus);
    xqcQuadra->SetFieldByName(QStringLiteral("IQUGSALDO"), r.saldo);
}

void TdmZetQuadra::CalcGiorno()
{
    const QVariant day = xqcQuadra->FieldByName(QStringLiteral("DQUGDATE"));
    // Without a valid date there is nothing to compute: the weekday text is emptied and the stored
    // minutes stay.
    if (day.isNull() || !day.toDate().isValid()) {
        xqcQuadra->SetFieldByName(QStringLiteral("SWEEKDAY"), QString());
        return;
    }
    const int P = intOf(xqcQuadra->FieldByName(QStringLiteral("IANAID")));
    const int Q = intOf(xqcQuadra->FieldByName(QStringLiteral("IQUGID")));
    // CalcDayInDb reads the day and may write to the database as well, which is why
    // RicalcolaGiorno has the transaction open by now.
    storeResult(CalcDayInDb(reader(), P, day.toDate(), Q));
}

int TdmZetQuadra::CalcMinutiNotturni(const QStringList &entries, const QStringList &exits, int giftStep,
                                     int giftAmount)
{
    int start = 0, end = 0;
    // The band is read at each call and its limits handed on with the entry and exit lists; the
    // counting itself is done in ComputeNightBonus.
    ReadNightBand(start, end);
    return ComputeNightBonus(entries, exits, start, end, giftStep, giftAmount);
}

void TdmZetQuadra::CalcPlus(int useful, int scheduled)
{
    // With neither useful nor scheduled minutes the mode is 0 and the parameter isn't looked up. A
    // day with 0 useful and 480 scheduled minutes does use the parameter.
    const int mode = (useful == 0 && scheduled == 0) ? 0 : reader().QuaParam();
    xqcQuadra->SetFieldByName(QStringLiteral("IQUGPLUS"), ComputePlus(useful, scheduled, mode));
}

// Gathers the inputs of the balance, lets ComputeSaldo decide, then carries out its result: a
// justification of type 12 when one is asked for, and the balance in the row. Plus must already be
// final, since it decides both.
void TdmZetQuadra::CalcSaldo(int plus, bool ignoring, const QDate &date, int plusToBalance, int ignoringMinutes,
                             int iqugid, int type12Deducted)
{
    const QSqlDatabase db = Connection();
    const int P = intOf(xqcQuadra->FieldByName(QStringLiteral("IANAID")));
    TZetSaldoInput in;
    in.plus = plus;
    in.ignoring = ignoring;
    in.plusToBalance = plusToBalance;
    in.ignoringMinutes = ignoringMinutes;
    in.profile = ReadDayProfile(P, date, db);
    in.type12Minutes = Type12JustificationMinutes(iqugid, date, db);
    in.type12Deducted = type12Deducted;
    // The query runs only when plus and the profile's N are both positive; in the other cases the
    // flag is simply true. With plus 30 and N 0 it is true at once, while with plus 30 and N above
    // 0 the count of the day's type 12 rows decides.
    in.type12Exists = !(plus > 0 && in.profile.N > 0) || CountDayJustificationsOfType(P, 12, date, db) > 0;
    const TZetSaldoResult r = ComputeSaldo(in);
    // This writes a row to the database at once, unlike the balance below, which waits in the
    // dataset until the row is posted.
    if (r.type12Insert > 0)
        InsertType12Justification(P, iqugid, r.type12Insert, date, db);
    xqcQuadra->SetFieldByName(QStringLiteral("IQUGSALDO"), r.saldo);
}

// Applies a useful time typed by hand and derives plus and balance from it, without recomputing
// the useful minutes. It neither starts nor posts the edit of the row; that stays with the caller.
void TdmZetQuadra::SetTypedUseful(int useful)
{
    const QDate date = xqcQuadra->FieldByName(QStringLiteral("DQUGDATE")).toDate();
    const int P = intOf(xqcQuadra->FieldByName(QStringLiteral("IANAID")));
    const int Q = intOf(xqcQuadra->FieldByName(QStringLiteral("IQUGID")));
    xqcQuadra->SetFieldByName(QStringLiteral("IQUGOREUTILI"), useful);
    // Without a date the typed value is kept, but plus and balance can't be derived.
    if (!date.isValid())
        return;
    // The day's justifications summed again; the computation of the same day tells how much
    // of its 36th-hour minutes the useful minutes it shows already lack.
    const TZetDayValues v = reader().Read(P, date, Q);
    // ComputeDay is run only for this one number; its other results are dropped so that they don't
    // replace the typed value.
    const int deducted = ComputeDay(v).type12Deducted;
    const TZetDayJustifications &J = v.justifications;
    const bool ignoring = J.hasProfileIgnoringTypes;
    // CalcPlus must come first: the next call takes the new plus from the row's IQUGPLUS field.
    CalcPlus(useful, intOf(xqcQuadra->FieldByName(QStringLiteral("IQUGOREORARIO"))));
    CalcSaldo(intOf(xqcQuadra->FieldByName(QStringLiteral("IQUGPLUS"))), ignoring, date, J.plusMinusBalance,
              ignoring ? J.profileIgnoringMinutes : 0, Q, deducted);
}

// ---- Details of the current day ---------------------------------------------------------

void TdmZetQuadra::bindDetail(QzQueryCollection *ds, const QDate &D, int P, int Q)
{
    if (ds == xqcQGiu) {
        ds->SetParam(QStringLiteral("IQUGID"), Q);
        ds->SetParam(QStringLiteral("DDATE"), D);
    } else if (ds == xqcQuaPrfQua) {
        ds->SetParam(QStringLiteral("IANAID"), P);
        ds->SetParam(QStringLiteral("DQPFDATE"), D);
    } else {
        ds->SetParam(QStringLiteral("IANAID"), P);
        ds->SetParam(QStringLiteral("DDATE"), D);
    }
}

void TdmZetQuadra::OpenDayDetails()
{
    QDate D;
    int P = 0, Q = 0;
    currentDay(D, P, Q);
    const QList<QzQueryCollection *> details{xqcQuaTrn, xqcQuaTmb, xqcQGiu, xqcQuaPrfQua};
    // All four are closed before the checks, so a missing day or hidden details never leave the
    // previous day's rows on view.
    for (QzQueryCollection *ds : details)
        ds->Close();
    if (!D.isValid() || m_detailsHidden)
        return;
    // One transaction for the reads (or the caller's): one start and commit instead of one
    // per dataset, which is most of a reload's cost on an embedded database.
    TQzTransaction tr(Connection());
    const bool own = tr.StartTransaction();
    for (QzQueryCollection *ds : details) {
        // The datasets out of view get their parameters too, but only the shown one is opened;
        // with none chosen, all four are.
        bindDetail(ds, D, P, Q);
        // A tab out of view is read when it is shown.
        if (!m_shownDetail || ds == m_shownDetail)
            ds->Open();
    }
    if (own)
        tr.Commit();
}

void TdmZetQuadra::ShowDayDetail(QzQueryCollection *dataset)
{
    // A null dataset is stored as well and means "no particular tab": the next OpenDayDetails then
    // opens all four.
    m_shownDetail = dataset;
    m_detailsHidden = false;
    // An active dataset already holds the current day, because OpenDayDetails closes them all when
    // it loads another one.
    if (!dataset || dataset->Active())
        return;
    QDate D;
    int P = 0, Q = 0;
    currentDay(D, P, Q);
    if (!D.isValid())
        return;
    bindDetail(dataset, D, P, Q);
    dataset->Open();
}

void TdmZetQuadra::HideDayDetails()
{
    // Only the flag changes here. Open datasets stay open until the next OpenDayDetails, which
    // closes them and stops; ShowDayDetail lifts the flag.
    m_detailsHidden = true;
}

void TdmZetQuadra::MarkManualIntervention(int itmbiuqid)
{
    if (itmbiuqid <= 0)
        return;
    // DMODIFIED marks a clock-in that differs from the rows of TTMB_TIMBRATURE. If a row with the
    // same badge, date, minute, direction and code exists, the mark is cleared; otherwise an
    // earlier mark is kept or the current time set. An entry recorded at 480 and changed to 485
    // gets the mark, and loses it when set back to 480. The COALESCE calls make null equal to 0 or
    // to an empty text.
    QzQuery q(Connection(), QStringLiteral(
        "UPDATE TTMBIUQ T SET DMODIFIED = CASE WHEN EXISTS (SELECT 1 FROM TTMB_TIMBRATURE R "
        "WHERE R.IANABDGID = T.IANABDGID AND R.DTMBQDATA = T.DTMBQDATA "
        "AND COALESCE(R.ITMBQORA, 0) = COALESCE(T.ITMBQORA, 0) "
        "AND COALESCE(TRIM(R.STMBQVERSO), '') = COALESCE(TRIM(T.STMBQVERSO), '') "
        "AND COALESCE(TRIM(R.STMBQCASUALCODE), '') = COALESCE(TRIM(T.STMBQCASUALCODE), '')) "
        "THEN NULL ELSE COALESCE(T.DMODIFIED, CURRENT_TIMESTAMP) END "
        "WHERE T.ITMBIUQID = :ITMBIUQID AND T.DDELETE IS NULL"));
    q.bind(QStringLiteral("ITMBIUQID"), itmbiuqid);
    q.exec();
}

// ---- Saving the grid ----------------------------------------------------------------------

bool TdmZetQuadra::SalvaGriglia()
{
    // Stays false, with nothing written, when no transaction of its own could be started; a failed
    // write or commit throws instead.
    bool saved = false;
    const QSqlDatabase db = Connection();
    TQzTransaction tr(db);
    // No grid repaint while the loop walks the rows; the rows are the same afterwards, only
    // the current row moved (each report reloads the day tabs).
    const bool blocked = xqcQuadra->blockSignals(true);
    // Restores the previous blocking state, which may have been on already, then reports the row
    // where the loop ended, so that views and day tabs follow it. It runs on success and on
    // failure alike, or the grid would stay silent after an error.
    auto reattach = [&]() {
        xqcQuadra->blockSignals(blocked);
        emit xqcQuadra->CurrentChanged(xqcQuadra->RecNo());
    };
    try {
        if (tr.StartTransaction()) {
            WriteDayRows(*xqcQuadra, DayRowUpdate, db);
            if (!tr.Commit())
                throw QzError(QStringLiteral("Salvataggio della griglia non riuscito."));
            saved = true;
        }
    } catch (...) {
        reattach();
        throw;
    }
    reattach();
    return saved;
}

TZetSaveResult TdmZetQuadra::SaveQuadratura(const TZetSaveCheck &allowed)
{
    // The leading :: is needed because this member hides the free function of the same name. The
    // module is passed twice: as itself for the datasets and as TZetQuadTotals for the totals to
    // be saved.
    return ::SaveQuadratura(*this, static_cast<const TZetQuadTotals &>(*this), allowed);
}
