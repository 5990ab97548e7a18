/*
 * Reads staff and absence data from two outside databases, Argo and SISSI, and writes staff into
 * the program's own Firebird registry. For absences, SourceKind must be set first:
 * OpenAbsenceSource picks the connection and statements by it and leaves two open queries for the
 * caller to read. For staff, the caller passes each source row to FindKnownPerson and hands the
 * result to ImportOtherSourcePerson, which writes the subject, its source link, its category row
 * and its personnel row in that order, since each later row needs the key of an earlier one.
 * Registry statements go through db(), so they share one connection and one transaction. The
 * outside databases are only queried.
 */
#include "imports/ZetmImpOtherSource.h"
#include "core/ZETmConn.h"
#include "imports/ZetuImpLog.h"
#include "suite/PYMNormalize.h"
#include "suite/QzAdoConnection.h"
#include "suite/QzAdoQuery.h"
#include "suite/QzConnectionHint.h"
#include "suite/QzError.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzPaths.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include <QSqlError>

TdmZetImpOtherSource *dmZetImpOtherSource = nullptr;

// Creates the helpers but opens nothing. The queries get no connection here: OpenAbsenceSource
// assigns one to the two absence queries each time, because the same objects serve both sources.
TdmZetImpOtherSource::TdmZetImpOtherSource(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmZetImpOtherSource"));
    SissiConnection = new TQzAdoConnection(this, QStringLiteral("SissiConnection"));
    AdoQAnagrafe = new TQzAdoQuery(this, QStringLiteral("AdoQAnagrafe"));
    AdoQcountAnagrafe = new TQzAdoQuery(this, QStringLiteral("AdoQcountAnagrafe"));
    normStr = new TPYMNormalizeString(this);
    normStr->setObjectName(QStringLiteral("normStr"));
    normStr->Alphabet = TPYMNormalizeString::_ALPHANUMERIC;
    normStr->Separator = QStringLiteral(" ");
    filtStr = new TPYMFilterString(this);
    filtStr->setObjectName(QStringLiteral("filtStr"));
    filtStr->StringOption = TPYMFilterString::xuAnsiUpperCase;
    filtStr->KeepAccent = false;
    // With spaces dropped inside each part, the one space in the name index is the separator
    // ImportOtherSourcePerson puts between surname and first name.
    filtStr->KeepSpace = false;
    ccioAna = new TPYMAnaIoccGen(this);
    ccioAna->setObjectName(QStringLiteral("ccioAna"));
    ArgoConnection = new TQzAdoConnection(this, QStringLiteral("ArgoConnection"));
    ADOQSelTsaType = new TQzAdoQuery(this, QStringLiteral("ADOQSelTsaType"));
    ADOQSelAssenze = new TQzAdoQuery(this, QStringLiteral("ADOQSelAssenze"));
}

// The connections are children of this object, and Qt deletes children after this body has run, so
// they still exist when they are closed here.
TdmZetImpOtherSource::~TdmZetImpOtherSource() { DataModuleDestroy(); }

void TdmZetImpOtherSource::DataModuleCreate() {}

void TdmZetImpOtherSource::DataModuleDestroy()
{
    ArgoConnection->Close();
    SissiConnection->Close();
}

// Registry statements, the transaction and the QzInTransaction test must all use this connection;
// a statement sent over another one would fall outside the person's unit of work.
QSqlDatabase TdmZetImpOtherSource::db() const { return dmZETConn ? dmZETConn->xqoMain() : qqoQzGlobConn(); }

void TdmZetImpOtherSource::logLine(const QString &text) const { ZetImpLogLine(text); }

// Missing, non-numeric and unreadable values all end as 0, so callers need no error handling: " 12
// " gives 12, "abc" gives 0, and a QzError while reading the global value gives 0 too.
int TdmZetImpOtherSource::InstitutionId() const
{
    try {
        bool ok = false;
        const int id = xgvmGlobalVar()->GetValues(QStringLiteral("QZUP_DwgId")).toString().trimmed().toInt(&ok);
        return ok ? id : 0;
    } catch (const QzError &) {
        return 0;
    }
}

// ---- connections ---------------------------------------------------------------------------

static QString udl(const char *file)
{
    // "FILE NAME=" makes ADO take the connection settings from the named .udl file, so server and
    // login can be changed there without touching the program.
    return QStringLiteral("FILE NAME=") + QzPaths::Resolve(QStringLiteral("ETC\\prt\\") + QString::fromLatin1(file));
}

QString TdmZetImpOtherSource::SissiConnectionString() { return udl("SissiConn.udl"); }
QString TdmZetImpOtherSource::ArgoConnectionString() { return udl("ArgoConn.udl"); }
QString TdmZetImpOtherSource::ArgoPersConnectionString() { return udl("ArgoPersConn.udl"); }

// The reason as the office reads it: a known driver failure in Italian (its own text stays in the
// log), any other reason as it stands. hinted tells whether the log holds more.
static QString shownReason(const QString &reason, bool *hinted)
{
    const QString hint = QzConnectionHint(reason);
    // An empty hint means the failure is not a known one. In that case hinted is left as it was,
    // not reset to false, so one flag can collect the result of several calls; the caller must
    // start it at false.
    if (hint.isEmpty())
        return reason;
    *hinted = true;
    return hint;
}

// The text starts with its own line break, so it can be appended straight to a message and adds
// nothing when the message already shows the full reason.
static QString logPointer(bool hinted)
{
    return hinted ? QStringLiteral("\nDettagli nel registro ") + ZetImpLogFile() : QString();
}

// Closes any earlier connection first, so a changed description file takes effect at the next
// attempt. The driver's own text goes to the log before the message is shown, because the message
// may carry just the translated hint.
bool TdmZetImpOtherSource::ConnectSissi()
{
    SissiConnection->Close();
    SissiConnection->ConnectionString = SissiConnectionString();
    try {
        SissiConnection->Open();
        return true;
    } catch (const QzError &e) {
        logLine(QStringLiteral("Connessione sissi non riuscita: ") + e.message());
        bool hinted = false;
        const QString reason = shownReason(e.message(), &hinted);
        QzMessageDlg(QStringLiteral("Errore connessione sissi: ") + reason + logPointer(hinted), mtError, mbOK);
        return false;
    }
}

// Tries ArgoConn.udl, then ArgoPersConn.udl, on the same connection object. A failure of the first
// is only logged; the user sees a message when the second fails as well.
bool TdmZetImpOtherSource::ConnectArgo()
{
    ArgoConnection->Close();
    ArgoConnection->ConnectionString = ArgoConnectionString();
    QString firstReason;
    try {
        ArgoConnection->Open();
        return true;
    } catch (const QzError &first) {
        // The text is copied out because the exception object ends with this block, while the
        // final message still needs the reason.
        firstReason = first.message();
        logLine(QStringLiteral("Connessione argo (ArgoConn.udl) non riuscita, si prova ArgoPersConn.udl: ") + firstReason);
    }
    ArgoConnection->ConnectionString = ArgoPersConnectionString();
    try {
        ArgoConnection->Open();
        return true;
    } catch (const QzError &e) {
        logLine(QStringLiteral("Connessione argo (ArgoPersConn.udl) non riuscita: ") + e.message());
        // both descriptions are named, so the office knows neither worked
        bool hinted = false;
        const QString reason = shownReason(e.message(), &hinted);
        // Uses the same flag as the call above, so the pointer to the log appears if either of the
        // two reasons was replaced by a hint.
        const QString first = shownReason(firstReason, &hinted);
        QzMessageDlg(QStringLiteral("Errore connessione argo: ") + reason + QStringLiteral("\n(ArgoConn.udl: ") + first
                         + QLatin1Char(')') + logPointer(hinted),
                     mtError, mbOK);
        return false;
    }
}

void TdmZetImpOtherSource::DisconnectSources()
{
    ArgoConnection->Close();
    SissiConnection->Close();
}

// ---- fixed statements ----------------------------------------------------------------------

QString TdmZetImpOtherSource::ArgoStaffSql()
{
    // Gives the same column names as SissiStaffSql, but matricola and codcata_comnasc come in the
    // opposite order, so rows must be read by name, not by position. The birth date is formatted
    // as dd/mm/yyyy, the form SourceBirthDate parses. The outer joins keep persons who have no
    // personnel number or birth town.
    return QStringLiteral(
        "SELECT 'argo' AS source_type, ana.IDANAGRAFE AS source_ident, ana.COGNOME AS cognome, ana.NOME AS nome, "
        "dateformat(ana.DATANASCITA, 'dd/mm/yyyy') AS data_nascita, ana.SESSO AS sesso, "
        "ana.CODICEFISCALE AS codice_fisc, anacag.MATRICOLA AS matricola, com.CODEX AS codcata_comnasc "
        "FROM dba.ANAGRAFE ana "
        "LEFT OUTER JOIN dba.PER_SUB_ANAGRAFE anacag ON anacag.IDANAGRAFE = ana.IDANAGRAFE "
        "LEFT OUTER JOIN dba.COMUNI com ON com.COD_COMUNE = ana.COMUNE_NASCITA "
        "ORDER BY ana.COGNOME, ana.NOME");
}

QString TdmZetImpOtherSource::ArgoStaffCountSql() { return QStringLiteral("SELECT count(*) AS nr FROM dba.ANAGRAFE"); }

QString TdmZetImpOtherSource::SissiStaffSql()
{
    return QStringLiteral(
        "SELECT 'sissi' AS source_type, dip.fs_dip_id AS source_ident, dip.fs_dip_cogn AS cognome, "
        "dip.fs_dip_nome AS nome, dateformat(dip.fd_dip_dnasc, 'dd/mm/yyyy') AS data_nascita, "
        "dip.fs_dip_sex AS sesso, dip.fs_dip_cod_fisc AS codice_fisc, dip.fs_dip_cnasc_id AS codcata_comnasc, "
        "dip.fs_dip_npsf_dpt AS matricola "
        "FROM tb_cnl_dip AS dip "
        "ORDER BY dip.fs_dip_cogn, dip.fs_dip_nome");
}

QString TdmZetImpOtherSource::SissiStaffCountSql() { return QStringLiteral("SELECT count(*) AS nr FROM tb_cnl_dip"); }

QString TdmZetImpOtherSource::ArgoAbsenceSql()
{
    // Joins whole-day absences and hourly permits into one list. The added 5000000 keeps the two
    // id ranges apart as long as absence ids stay below it: absence 12 stays 12, permit 12 becomes
    // 5000012. An absence qualifies when it starts by the last day and ends on or after the first:
    // for 10 to 20 March, one from 5 to 12 March is read and one from 21 March is not. A permit
    // has a single date, returned as both start and end.
    return QStringLiteral(
        "SELECT ass.IDANAGRAFE, ass.IDASSENZA AS IdTsa, ass.ID_TIPO_ASSENZA, ass.DATA_INIZIO, ass.DATA_FINE, "
        "NULL AS ORE, NULL AS MIN, ana.COGNOME, ana.NOME, dateformat(ana.DATANASCITA, 'yyyy-mm-dd') AS data_nascita "
        "FROM dba.PER_ASSENZE ass "
        "INNER JOIN dba.PER_TABELLA_ASSENZE tipoass ON tipoass.ID_TIPO_ASSENZA = ass.ID_TIPO_ASSENZA "
        "INNER JOIN dba.ANAGRAFE ana ON ana.IDANAGRAFE = ass.IDANAGRAFE "
        "WHERE ass.DATA_INIZIO <= :DEND AND ass.DATA_FINE >= :DSTART "
        "UNION "
        "SELECT per.IDANAGRAFE, 5000000 + per.IDPERMESSO AS IdTsa, per.ID_TIPO_ASSENZA, per.DATA AS DATA_INIZIO, "
        "per.DATA AS DATA_FINE, COALESCE(per.ORE, 0) AS ORE, COALESCE(per.MINUTI, 0) AS MIN, ana.COGNOME, ana.NOME, "
        "dateformat(ana.DATANASCITA, 'yyyy-mm-dd') AS data_nascita "
        "FROM dba.PER_PERMESSI per "
        "INNER JOIN dba.PER_TABELLA_ASSENZE tipoass ON tipoass.ID_TIPO_ASSENZA = per.ID_TIPO_ASSENZA "
        "INNER JOIN dba.ANAGRAFE ana ON ana.IDANAGRAFE = per.IDANAGRAFE "
        "WHERE per.DATA BETWEEN :DSTART2 AND :DEND2");
}

QString TdmZetImpOtherSource::SissiAbsenceSql()
{
    // Returns the columns of ArgoAbsenceSql under the same names and in the same order, with NULL
    // for the row id, hours and minutes. The birth date differs in form: dd/mm/yyyy here,
    // yyyy-mm-dd from Argo, so a reader of both must know the source.
    return QStringLiteral(
        "SELECT ass.fs_assdip_dip_id AS IDANAGRAFE, NULL AS IdTsa, ass.fs_assdip_assen AS ID_TIPO_ASSENZA, "
        "ass.fd_assdip_dt_ini AS DATA_INIZIO, ass.fd_assdip_dt_end AS DATA_FINE, NULL AS ORE, NULL AS MIN, "
        "dip.fs_dip_cogn AS COGNOME, dip.fs_dip_nome AS NOME, dateformat(dip.fd_dip_dnasc, 'dd/mm/yyyy') AS data_nascita "
        "FROM tb_per_assdip ass "
        "INNER JOIN tb_cnl_dip AS dip ON dip.fs_dip_id = ass.fs_assdip_dip_id "
        "WHERE ass.fd_assdip_dt_ini <= :DEND AND ass.fd_assdip_dt_end >= :DSTART");
}

QString TdmZetImpOtherSource::ArgoAbsenceTypeSql()
{
    return QStringLiteral(
        "SELECT tipoass.ID_TIPO_ASSENZA, tipoass.COD_MINISTERIALE, tipoass.DESCRIZIONE, tipoass.ORARIA_GIORNALIERA "
        "FROM dba.PER_TABELLA_ASSENZE tipoass ORDER BY ID_TIPO_ASSENZA");
}

QString TdmZetImpOtherSource::SissiAbsenceTypeSql()
{
    // The code is selected twice to fill both the id and the ministerial code position of
    // ArgoAbsenceTypeSql, so each statement yields four columns with the description third.
    return QStringLiteral("SELECT fs_assen_cod, fs_assen_cod, fs_assen_desc, fs_assen_c_tot FROM tb_per_assen");
}

// ---- absences ------------------------------------------------------------------------------
// An absence is read when it touches the period, as the personnel module's are: the import
// takes the days inside the period.

bool TdmZetImpOtherSource::OpenAbsenceSource(const QDate &DStart, const QDate &DEnd)
{
    // The queries are reused from one import to the next, and a filter left from the last one
    // would hide rows of the new period.
    for (TQzAdoQuery *q : {ADOQSelAssenze, ADOQSelTsaType}) {
        q->SetFiltered(false);
        q->SetFilter(QString());
    }
    // Dates are passed as ISO text, year first, so that day and month cannot be swapped on the way
    // to the source.
    const QString from = DStart.toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = DEnd.toString(QStringLiteral("yyyy-MM-dd"));
    const bool argo = SourceKind == QLatin1String("argo");
    const QString kind = argo ? QStringLiteral("argo") : QStringLiteral("sissi");
    // The connect routine has already shown the technical reason; the message below adds what it
    // means for the import.
    if (argo ? !ConnectArgo() : !ConnectSissi()) {
        if (argo)
            QzMessageDlg(QStringLiteral("APERTURA CONNESSIONE CON SORGENTE DATI ARGO FALLITA: IMPOSSIBILE PROCEDERE.\n\n"
                                        "Controllare se il programma del personale Argo è aperto,"),
                         mtError, mbOK);
        else
            QzMessageDlg(QStringLiteral("APERTURA CONNESSIONE CON SORGENTE DATI SISSI FALLITA: IMPOSSIBILE PROCEDERE."),
                         mtError, mbOK);
        return false;
    }
    TQzAdoConnection *conn = argo ? ArgoConnection : SissiConnection;
    try {
        // Both queries are closed before their text and connection change, as they may still be
        // open on the other source.
        ADOQSelAssenze->Close();
        ADOQSelTsaType->Close();
        ADOQSelAssenze->SQL = argo ? ArgoAbsenceSql() : SissiAbsenceSql();
        ADOQSelAssenze->Connection = conn;
        // Clearing matters when the source changes: SissiAbsenceSql has no DSTART2 or DEND2, and
        // values from an earlier Argo run must not stay behind.
        ADOQSelAssenze->Parameters.clear();
        ADOQSelAssenze->Parameters.set(QStringLiteral("DSTART"), from);
        ADOQSelAssenze->Parameters.set(QStringLiteral("DEND"), to);
        if (argo) {
            // The permit half of the Argo statement has its own placeholder names, which take the
            // same two dates.
            ADOQSelAssenze->Parameters.set(QStringLiteral("DSTART2"), from);
            ADOQSelAssenze->Parameters.set(QStringLiteral("DEND2"), to);
        }
        ADOQSelAssenze->Open();
        ADOQSelTsaType->SQL = argo ? ArgoAbsenceTypeSql() : SissiAbsenceTypeSql();
        ADOQSelTsaType->Connection = conn;
        ADOQSelTsaType->Open();
    } catch (const QzError &e) {
        // If the type query fails, the absence query may already be open; closing both means the
        // caller is not left with half a source. The connection itself stays open until
        // DisconnectSources, the next connect or destruction.
        ADOQSelAssenze->Close();
        ADOQSelTsaType->Close();
        logLine(QStringLiteral("Lettura delle assenze da %1 non riuscita: %2").arg(kind, e.message()));
        if (argo)
            QzMessageDlg(QStringLiteral("Errore nella lettura delle assenze da argo: ") + e.message(), mtError, mbOK);
        else
            QzShowMessage(e.message());
        return false;
    }
    return ADOQSelAssenze->Active() && ADOQSelTsaType->Active();
}

// ---- staff import --------------------------------------------------------------------------

QDate TdmZetImpOtherSource::SourceBirthDate(const QString &text)
{
    const QString t = text.trimmed();
    // The second form accepts single digits, so "5/3/1980" is read as 5 March 1980. An impossible
    // date such as "31/02/1980" fails both and falls through to the placeholder, as does
    // year-first text.
    for (const char *f : {"dd/MM/yyyy", "d/M/yyyy"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return QDate(1900, 1, 1);
}

// The link is tried before the name because it still holds after a surname or birth date was
// corrected on either side. When several rows fit, the lowest key wins, so repeated runs give the
// same answer.
void TdmZetImpOtherSource::FindKnownPerson(const QString &sourceIdent, const QString &sourceType, const QString &cognome,
                                           const QString &nome, const QString &dataNascita, QString &matchKind,
                                           int &idAna) const
{
    // The results are cleared first, so a caller reusing its variables in a loop does not carry
    // over the previous person's match.
    matchKind.clear();
    idAna = 0;
    QzQuery link(db(), QStringLiteral("SELECT FIRST 1 IANAID FROM TANAZSG_TALMEROSISARG "
                                      "WHERE SSIDSOURCEIDENT = :IDENT AND SSOURCETYPE = :KIND ORDER BY IANAZSGID"));
    link.bind(QStringLiteral("IDENT"), sourceIdent).bind(QStringLiteral("KIND"), sourceType);
    const QVariant linked = link.scalar();
    if (!linked.isNull() && !linked.toString().isEmpty()) {
        matchKind = QStringLiteral("FoundInMappingtable");
        idAna = linked.toInt();
        return;
    }
    QzQuery ana(db(), QStringLiteral("SELECT FIRST 1 IANAID FROM TANA_ANAGRAFICHE "
                                     "WHERE SANACOGNOME = :COGNOME AND SANANOME = :NOME AND DANANASCITA = :NASCITA "
                                     "ORDER BY IANAID"));
    // The names are compared as passed, without trimming or normalising. An unreadable birth date
    // is searched as 1 January 1900, the value ImportOtherSourcePerson stores in that case, so
    // such a person can be found again.
    ana.bind(QStringLiteral("COGNOME"), cognome).bind(QStringLiteral("NOME"), nome);
    ana.bind(QStringLiteral("NASCITA"), SourceBirthDate(dataNascita));
    const QVariant found = ana.scalar();
    if (!found.isNull()) {
        matchKind = QStringLiteral("foundInAna");
        idAna = found.toInt();
    }
}

int TdmZetImpOtherSource::drawKey(const QString &table) const
{
    QzQuery q(db(), QStringLiteral("SELECT L_ICNTID FROM PYSETGETID(:T, 0)"));
    q.bind(QStringLiteral("T"), table);
    // A missing result counts as 0 and is refused below, so no row is written with an unusable
    // key.
    const int key = q.scalar(0).toInt();
    if (key <= 0)
        throw QzError(QStringLiteral("Nessuna chiave nuova per %1").arg(table));
    return key;
}

// GiaPresente equal to "No" inserts a new subject; any other text updates the subject IdAna, and
// MatchKind then decides how much is overwritten. The values are meant to come from
// FindKnownPerson. The notice reports personnel rows left alone, which does not stop the rest from
// being saved.
QString TdmZetImpOtherSource::ImportOtherSourcePerson(const QString &Cognome, const QString &Nome, const QString &DataNascita,
                                                      const QString &CodiceFisc, const QString &CodCataComNasc,
                                                      const QString &Sesso, const QString &SourceIdent,
                                                      const QString &SourceType, const QString &Matricola,
                                                      const QString &GiaPresente, const QString &MatchKind, int IdAna)
{
    // The normalised names feed just the control code and the index; the name columns receive the
    // texts as passed.
    const QString cognomeNorm = normStr->NormalizeString(Cognome.trimmed());
    const QString nomeNorm = normStr->NormalizeString(Nome.trimmed());
    const QDate birth = SourceBirthDate(DataNascita);
    // The generator takes its input from these fields, so all three must be set for this person
    // before Generate, or the code would mix in the previous person's data.
    ccioAna->Cognome = cognomeNorm;
    ccioAna->Nome = nomeNorm;
    ccioAna->DataNascita = birth;
    const int ctrlCode = ccioAna->Generate();
    const QString index = filtStr->filterString(cognomeNorm) + QLatin1Char(' ') + filtStr->filterString(nomeNorm);
    // With a null code the subselect on SSRPCCODCATA finds no row, so ISRPCID is stored as null
    // instead of failing the statement.
    const QVariant codCata = CodCataComNasc.isEmpty() ? QzTypedNull(QMetaType::QString) : QVariant(CodCataComNasc);

    // one person is one unit of work: a failing statement leaves nothing of that person
    TQzTransaction tr(db());
    // Must be asked before StartTransaction. If the caller already has a transaction open, this
    // method neither starts nor commits one, and after an exception the undoing is up to that
    // caller.
    const bool joined = QzInTransaction(db());
    if (!joined && !tr.StartTransaction())
        throw QzError(QStringLiteral("Impossibile avviare la transazione sul database"));

    int key = -1;
    if (GiaPresente == QLatin1String("No")) {
        // the key is drawn first, so two persons of the same name and birth date stay two
        key = drawKey(QStringLiteral("TANA_ANAGRAFICHE"));
        // DIMPORT takes the server's time and DMODIFIED stays null until a later import updates
        // the row. A sex or town code without a match gives a null reference, not an error.
        QzQuery ins(db(), QStringLiteral(
            "INSERT INTO TANA_ANAGRAFICHE (IANAID, IVOMID, SANACODFISCALE, SANACOGNOME, SANANOME, SANACOGNOMENOMEIDX, "
            "DANANASCITA, ISRPCID, IIOCTRLCODE, DIMPORT, DMODIFIED, ISEXID) "
            "VALUES (:IANAID, 1, :CODFISC, :COGNOME, :NOME, :IDX, :NASCITA, "
            "(SELECT FIRST 1 ISRPCID FROM TSRPC WHERE SSRPCCODCATA = :CODCATA ORDER BY ISRPCID), :CTRL, "
            "(SELECT SERVERDATE FROM PYGETSERVERTIMESTAMP), NULL, "
            "(SELECT FIRST 1 ISEXID FROM TSEX_SESSO WHERE SSEXSDESC = :SESSO ORDER BY ISEXID))"));
        ins.bind(QStringLiteral("IANAID"), key).bind(QStringLiteral("CODFISC"), CodiceFisc);
        ins.bind(QStringLiteral("COGNOME"), Cognome).bind(QStringLiteral("NOME"), Nome).bind(QStringLiteral("IDX"), index);
        ins.bind(QStringLiteral("NASCITA"), birth).bind(QStringLiteral("CODCATA"), codCata);
        ins.bind(QStringLiteral("CTRL"), ctrlCode).bind(QStringLiteral("SESSO"), Sesso);
        ins.exec();
        LinkSourceIdent(key, SourceIdent, SourceType);
    } else {
        key = IdAna;
        QString sql;
        if (MatchKind == QLatin1String("foundInAna")) {
            // Recording the link now lets the next import recognise this person by its source id,
            // even if the name has changed by then.
            LinkSourceIdent(key, SourceIdent, SourceType);
            sql = QStringLiteral(
                "UPDATE TANA_ANAGRAFICHE SET IVOMID = 1, SANACODFISCALE = :CODFISC, "
                "ISRPCID = (SELECT FIRST 1 ISRPCID FROM TSRPC WHERE SSRPCCODCATA = :CODCATA ORDER BY ISRPCID), "
                "DMODIFIED = (SELECT SERVERDATE FROM PYGETSERVERTIMESTAMP), "
                "ISEXID = (SELECT FIRST 1 ISEXID FROM TSEX_SESSO WHERE SSEXSDESC = :SESSO ORDER BY ISEXID) "
                "WHERE IANAID = :IANAID");
        } else {
            // A person known by its link may have a new name or birth date in the source, so these
            // are overwritten, and the index and control code computed from them must change in
            // the same statement. The foundInAna text above leaves them out, as they were what
            // matched.
            sql = QStringLiteral(
                "UPDATE TANA_ANAGRAFICHE SET IVOMID = 1, SANACODFISCALE = :CODFISC, SANANOME = :NOME, "
                "SANACOGNOME = :COGNOME, SANACOGNOMENOMEIDX = :IDX, DANANASCITA = :NASCITA, "
                "ISRPCID = (SELECT FIRST 1 ISRPCID FROM TSRPC WHERE SSRPCCODCATA = :CODCATA ORDER BY ISRPCID), "
                "IIOCTRLCODE = :CTRL, DMODIFIED = (SELECT SERVERDATE FROM PYGETSERVERTIMESTAMP), "
                "ISEXID = (SELECT FIRST 1 ISEXID FROM TSEX_SESSO WHERE SSEXSDESC = :SESSO ORDER BY ISEXID) "
                "WHERE IANAID = :IANAID");
        }
        // One set of values serves both statements, although the foundInAna text has no
        // placeholder for names, index, birth date or control code. A placeholder added to either
        // text needs its value bound here.
        QzQuery upd(db(), sql);
        upd.bind(QStringLiteral("IANAID"), key).bind(QStringLiteral("CODFISC"), CodiceFisc);
        upd.bind(QStringLiteral("COGNOME"), Cognome).bind(QStringLiteral("NOME"), Nome).bind(QStringLiteral("IDX"), index);
        upd.bind(QStringLiteral("NASCITA"), birth).bind(QStringLiteral("CODCATA"), codCata);
        upd.bind(QStringLiteral("CTRL"), ctrlCode).bind(QStringLiteral("SESSO"), Sesso);
        upd.exec();
        // No row changed means IdAna is not in the registry, for instance 0 passed with
        // GiaPresente other than "No". Throwing before the commit keeps a link inserted above from
        // being saved on its own.
        if (upd.numRowsAffected() == 0)
            throw QzError(QStringLiteral("Soggetto %1 non trovato nell'anagrafica").arg(key));
    }

    QString notice;
    int anaCagId = 0;
    // The personnel row hangs on the category row, not on the subject, so it needs the key this
    // call hands back.
    if (key != -1 && EnsureStaffCategoryRow(key, Matricola, anaCagId) && anaCagId > 0) {
        const QString who = QStringLiteral("%1 %2 nato il %3").arg(Cognome.trimmed(), Nome.trimmed(), DataNascita);
        switch (EnsurePersonnelRow(anaCagId)) {
        case PersonnelRowOtherInstitution:
            notice = who + QStringLiteral(": la scheda del personale esistente è di un'altra istituzione ed è stata lasciata invariata.");
            break;
        case PersonnelRowNotFollowed:
            notice = who + QStringLiteral(": la scheda del personale esistente non è attiva per le presenze ed è stata lasciata invariata.");
            break;
        default:
            break;
        }
    }
    // Reached just when every step succeeded; a transaction joined from the caller is left open
    // for the caller to commit.
    if (!joined && !tr.Commit())
        throw QzError(QStringLiteral("Salvataggio non riuscito: ") + db().lastError().text().trimmed());
    return notice;
}

bool TdmZetImpOtherSource::LinkSourceIdent(int IanaId, const QString &SourceIdent, const QString &SourceType)
{
    // Test and insert are one statement, selecting from Firebird's one-row table RDB$DATABASE, so
    // an existing link gives zero rows affected instead of a duplicate. The casts give the
    // parameters a type, which Firebird cannot infer in a select list. The subject is part of the
    // test, so one source person can be linked to two subjects; FindKnownPerson then takes the
    // older key.
    QzQuery q(db(), QStringLiteral(
        "INSERT INTO TANAZSG_TALMEROSISARG (IANAZSGID, IANAID, SSIDSOURCEIDENT, SSOURCETYPE) "
        "SELECT (SELECT L_ICNTID FROM PYSETGETID('TANAZSG_TALMEROSISARG', 0)), CAST(:IANAID AS INTEGER), "
        "CAST(:IDENT AS VARCHAR(50)), CAST(:KIND AS VARCHAR(10)) FROM RDB$DATABASE "
        "WHERE NOT EXISTS (SELECT 1 FROM TANAZSG_TALMEROSISARG z WHERE z.IANAID = :IANAID "
        "AND z.SSIDSOURCEIDENT = :IDENT AND z.SSOURCETYPE = :KIND)"));
    q.bind(QStringLiteral("IANAID"), IanaId).bind(QStringLiteral("IDENT"), SourceIdent).bind(QStringLiteral("KIND"), SourceType);
    q.exec();
    return q.numRowsAffected() > 0;
}

// Looks for the subject's row with ICAGID 3 and adds one starting today by the server's date if
// there is none. AnaCagId receives the key of the found or new row.
bool TdmZetImpOtherSource::EnsureStaffCategoryRow(int IanaId, const QString &Matricola, int &AnaCagId)
{
    AnaCagId = -1;
    QzQuery find(db(), QStringLiteral("SELECT FIRST 1 IANACAGID FROM TANACAG WHERE IANAID = :IANAID AND ICAGID = 3 "
                                      "ORDER BY IANACAGID"));
    find.bind(QStringLiteral("IANAID"), IanaId);
    const int existing = find.scalar(0).toInt();
    if (existing < 1) {
        const int key = drawKey(QStringLiteral("TANACAG"));
        QzQuery ins(db(), QStringLiteral("INSERT INTO TANACAG (IANACAGID, SANACAGCODE, IANAID, ICAGID, DSTART) "
                                         "VALUES (:IANACAGID, :CODE, :IANAID, 3, "
                                         "(SELECT CAST(SERVERDATE AS DATE) FROM PYGETSERVERTIMESTAMP))"));
        ins.bind(QStringLiteral("IANACAGID"), key).bind(QStringLiteral("CODE"), Matricola).bind(QStringLiteral("IANAID"), IanaId);
        ins.exec();
        AnaCagId = key;
    } else {
        // a source without a personnel number does not blank the one the registry has
        QzQuery upd(db(), QStringLiteral("UPDATE TANACAG SET SANACAGCODE = :CODE WHERE IANACAGID = :IANACAGID "
                                         "AND (CAST(:CODE AS VARCHAR(20)) <> '' OR SANACAGCODE IS NULL)"));
        upd.bind(QStringLiteral("CODE"), Matricola).bind(QStringLiteral("IANACAGID"), existing);
        // Zero rows changed is a normal outcome here, unlike in the update of the subject: it
        // means the stored number was kept.
        upd.exec();
        AnaCagId = existing;
    }
    return true;
}

// Adds a row for the working institution if the category row has none, and otherwise just
// classifies the first one. With institution 12, a row of 15 gives PersonnelRowOtherInstitution, a
// row of 12 with ISTABTALMEROID 0 gives PersonnelRowNotFollowed, and a row of 12 with 1 gives
// PersonnelRowPresent.
TdmZetImpOtherSource::TPersonnelRowState TdmZetImpOtherSource::EnsurePersonnelRow(int AnaCagId)
{
    QzQuery find(db(), QStringLiteral("SELECT FIRST 1 IANAPERID, IDWGID, ISTABTALMEROID FROM TANAPER_PERSONALE "
                                      "WHERE IANACAGID = :IANACAGID ORDER BY IANAPERID"));
    find.bind(QStringLiteral("IANACAGID"), AnaCagId);
    find.open();
    const int institution = InstitutionId();
    if (find.next()) {
        // The institution is tested before the flag, so a row failing both tests is reported as
        // another institution's. Values are read by position and depend on the column order of the
        // SELECT above.
        if (find.value(1).isNull() || find.value(1).toInt() != institution)
            return PersonnelRowOtherInstitution;
        if (find.value(2).isNull() || find.value(2).toInt() != 1)
            return PersonnelRowNotFollowed;
        return PersonnelRowPresent;
    }
    // The flag is written as 1, so a later import for the same institution finds this row as
    // PersonnelRowPresent and adds no second one.
    QzQuery ins(db(), QStringLiteral("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, IDWGID, ISTABTALMEROID) "
                                     "VALUES ((SELECT L_ICNTID FROM PYSETGETID('TANAPER_PERSONALE', 0)), :IANACAGID, :IDWGID, 1)"));
    ins.bind(QStringLiteral("IANACAGID"), AnaCagId).bind(QStringLiteral("IDWGID"), institution);
    ins.exec();
    return PersonnelRowAdded;
}
