/*
 * Imports absences and holidays for the chosen staff as justification rows, one per day. The two
 * import methods share one path for each person: find the keys of the source rows, read each
 * period, let passesExisting pick its days, then hand the plan to writePlan, which calls writeDay
 * for each day inside one transaction. Questions come before the transaction opens, so no database
 * lock waits on a dialog. Source kind, period, staff and option flags must be set before an import
 * method is called. A QzError in one person's work goes to failed and the loop moves to the next
 * person.
 */
#include "imports/ZetuImportAss.h"
#include "imports/ZetmImpOtherSource.h"
#include "loader/gvoMModAtt.h"
#include "reconciliation/ZetuQuadra.h"
#include "suite/QzAdoQuery.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzPaths.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include <QSqlError>

namespace {

QString shortDate(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// Makes a text literal for the filter expressions below: an apostrophe is doubled so that it does
// not end the literal, and L'Aquila becomes 'L''Aquila'.
QString quoted(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

QString textOf(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

} // namespace

TZetImportAssRun::TZetImportAssRun(const QSqlDatabase &db, TdmZetImpOtherSource *source)
    : m_db(db), m_source(source)
{
}

// The line enters the log before OnLine runs, so a handler that asks for LastLogLine already gets
// this one.
void TZetImportAssRun::AddLog(const QString &line)
{
    m_log << line;
    if (OnLine)
        OnLine(line);
}

// OnAsk, when set, replaces the dialog altogether. In the dialog, an answer other than Yes counts
// as a refusal.
bool TZetImportAssRun::ask(const QString &text) const
{
    if (OnAsk)
        return OnAsk(text);
    return QzMessageDlg(text, mtConfirmation, mbYesNo, 0, mbNo) == mrYes;
}

QString TZetImportAssRun::MappingArchiveCode(const QString &kind)
{
    if (kind == QLatin1String("pv"))
        return QStringLiteral("ZET_ASS");
    if (kind == QLatin1String("argo"))
        return QStringLiteral("ZET_ASSARG");
    // Any kind other than "pv" and "argo" ends here, which matches how SourceKind is read in the
    // import methods.
    return QStringLiteral("ZET_ASSSIS");
}

QString TZetImportAssRun::MappingLocalFile(const QString &kind)
{
    QString name = QStringLiteral("FERLO_ZET~MAPPA_TAG_SISSI.xml");
    if (kind == QLatin1String("pv"))
        name = QStringLiteral("FERLO_ZET~MAPPA_TAG.xml");
    else if (kind == QLatin1String("argo"))
        name = QStringLiteral("FERLO_ZET~MAPPA_TAG_ARGO.xml");
    // the data-loading framework's working copy of the mapping
    return TdmModAtt::DbLocalDir() + name;
}

// Keeps the first entry of each ianaid in the order of Staff, so the caption shown in questions
// and failures is that of the first badge chosen.
QList<TZetImportAssPerson> TZetImportAssRun::distinctStaff() const
{
    // a person chosen through two badges is imported once
    QList<TZetImportAssPerson> out;
    QSet<int> seen;
    for (const TZetImportAssPerson &p : Staff)
        if (!seen.contains(p.ianaid)) {
            seen.insert(p.ianaid);
            out << p;
        }
    return out;
}

// Logs each failure, but lists a person once. If both the absence and the holiday import fail for
// the same person, the log has both reasons while FailedCount grows by one.
void TZetImportAssRun::failed(const TZetImportAssPerson &p, const QString &reason)
{
    AddLog(QStringLiteral("ERRORE: importazione non riuscita per ") + p.caption + QStringLiteral(": ") + reason);
    AddLog(QStringLiteral("Nessun giustificativo di questa fase è stato salvato per il dipendente; "
                          "l'importazione prosegue con il dipendente successivo."));
    if (!m_failedIds.contains(p.ianaid)) {
        m_failedIds.insert(p.ianaid);
        m_failures << p.caption + QStringLiteral(": ") + reason;
    }
}

// ---- lookups ---------------------------------------------------------------------------------

void TZetImportAssRun::FindPersonnelAbsences(int ianaid, int itagid, QStringList &keys) const
{
    QzQuery q(m_db, QStringLiteral(
        "SELECT A.IASPID FROM TASP_ASSENZEPER A INNER JOIN TANACAG C ON C.IANACAGID = A.IANACAGID "
        "WHERE C.IANAID = :IANAID AND A.ITAGID = :ITAGID AND A.DASPDATAINIZIO <= :PEND "
        "AND A.DASPDATAFINE >= :PSTART ORDER BY A.DASPDATAINIZIO, A.IASPID"));
    q.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("ITAGID"), itagid);
    q.bind(QStringLiteral("PSTART"), PeriodStart).bind(QStringLiteral("PEND"), PeriodEnd);
    q.open();
    while (q.next())
        keys << q.value(0).toString();
}

// Uses the same overlap test as FindPersonnelAbsences, but without a type, since these rows come
// from the holiday table.
void TZetImportAssRun::FindPersonnelHolidays(int ianaid, QStringList &keys) const
{
    QzQuery q(m_db, QStringLiteral(
        "SELECT F.IFEPID FROM TFEP_FERIEPERS F INNER JOIN TANACAG C ON C.IANACAGID = F.IANACAGID "
        "WHERE C.IANAID = :IANAID AND F.DFEPDATAINIZIO <= :PEND AND F.DFEPDATAFINE >= :PSTART "
        "ORDER BY F.DFEPDATAINIZIO, F.IFEPID"));
    q.bind(QStringLiteral("IANAID"), ianaid);
    q.bind(QStringLiteral("PSTART"), PeriodStart).bind(QStringLiteral("PEND"), PeriodEnd);
    q.open();
    while (q.next())
        keys << q.value(0).toString();
}

QString TZetImportAssRun::TagCode(int itagid) const
{
    QzQuery q(m_db, QStringLiteral("SELECT STAGCOD FROM TTAG_TIPIASSPER WHERE ITAGID = :ITAGID"));
    q.bind(QStringLiteral("ITAGID"), itagid);
    return textOf(q.scalar());
}

QString TZetImportAssRun::TagDescription(int itagid) const
{
    QzQuery q(m_db, QStringLiteral("SELECT STAGDESC FROM TTAG_TIPIASSPER WHERE ITAGID = :ITAGID"));
    q.bind(QStringLiteral("ITAGID"), itagid);
    return textOf(q.scalar());
}

// For SISSI the type is already identified by its code, which comes back unchanged. Argo
// identifies it by a number, so the ministry code is looked up in the source's type list; an
// unknown number gives an empty text.
QString TZetImportAssRun::SourceTypeCode(int typeId, const QString &typeCode) const
{
    if (!isArgo())
        return typeCode;
    TQzAdoQuery *t = m_source->ADOQSelTsaType;
    // A filter left on this shared dataset would hide types from the scan.
    t->SetFiltered(false);
    for (int r = 0; r < t->RecordCount(); ++r)
        if (textOf(t->Value(r, QStringLiteral("ID_TIPO_ASSENZA"))).trimmed() == QString::number(typeId))
            return textOf(t->Value(r, QStringLiteral("COD_MINISTERIALE")));
    return QString();
}

// Scans the type list as SourceTypeCode does, but for both sources: by number in Argo and by code
// in SISSI, each with its own column names. No match gives an empty text.
QString TZetImportAssRun::SourceTypeDescription(int typeId, const QString &typeCode) const
{
    TQzAdoQuery *t = m_source->ADOQSelTsaType;
    t->SetFiltered(false);
    const QString key = isArgo() ? QString::number(typeId) : typeCode;
    const QString keyField = isArgo() ? QStringLiteral("ID_TIPO_ASSENZA") : QStringLiteral("fs_assen_cod");
    const QString descField = isArgo() ? QStringLiteral("DESCRIZIONE") : QStringLiteral("fs_assen_desc");
    for (int r = 0; r < t->RecordCount(); ++r)
        if (textOf(t->Value(r, keyField)).trimmed() == key)
            return textOf(t->Value(r, descField));
    return QString();
}

// Longest duration allowed for the type, in the same minutes as the justification. A missing or
// null value gives 0, which writeDay takes as no limit.
int TZetImportAssRun::cap(int itsaid) const
{
    QzQuery q(m_db, QStringLiteral("SELECT ITSAMAXDURATA FROM TTSA_TIPOSERASS WHERE ITSAID = :ITSAID"));
    q.bind(QStringLiteral("ITSAID"), itsaid);
    return q.scalar(0).toInt();
}

// Asks the calendar procedure for one single day, passing it as both ends of the range. A calendar
// row counts when its scope is 0 or shares a bit with the person's: scope 6 meets a row of scope
// 2, but not one of scope 1.
int TZetImportAssRun::holidayOfDay(const QDate &day, int scope) const
{
    QzQuery q(m_db, QStringLiteral(
        "SELECT FIRST 1 C.IFESTIVO FROM PHOV_CALENDARIO(:DDAY, :DDAY) C "
        "WHERE C.ISCOPE = 0 OR BIN_AND(C.ISCOPE, :ISCOPE) > 0"));
    q.bind(QStringLiteral("DDAY"), day).bind(QStringLiteral("ISCOPE"), scope);
    return q.scalar(0).toInt();
}

// ---- finding the person in Argo and SISSI ----------------------------------------------------

void TZetImportAssRun::findSourcePerson(int ianaid, QString &personIdent, bool &linkToStore, QString &surname,
                                        QString &name, QDate &birth)
{
    linkToStore = false;
    QzQuery link(m_db, QStringLiteral("SELECT FIRST 1 SSIDSOURCEIDENT FROM TANAZSG_TALMEROSISARG "
                                      "WHERE IANAID = :IANAID AND SSOURCETYPE = :KIND ORDER BY IANAZSGID"));
    link.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("KIND"), SourceKind);
    personIdent = textOf(link.scalar());

    // Read even when a link exists, because the callers hand these values to noAbsenceMessage if
    // the identifier is empty.
    QzQuery ana(m_db, QStringLiteral("SELECT SANACOGNOME, SANANOME, DANANASCITA FROM TANA_ANAGRAFICHE WHERE IANAID = :IANAID"));
    ana.bind(QStringLiteral("IANAID"), ianaid);
    ana.open();
    if (ana.next()) {
        surname = textOf(ana.value(0));
        name = textOf(ana.value(1));
        birth = ana.value(2).toDate();
    }
    if (!personIdent.isEmpty())
        return;
    TQzAdoQuery *a = m_source->ADOQSelAssenze;
    // The filter compares the birth date as text, so it must be written in the format used for
    // each source: 1 February 1980 is 1980-02-01 for Argo and 01/02/1980 for SISSI.
    const QString born = birth.toString(isArgo() ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("dd/MM/yyyy"));
    a->SetFiltered(false);
    a->SetFilter(QStringLiteral("COGNOME=%1 AND NOME=%2 AND data_nascita=%3").arg(quoted(surname), quoted(name), quoted(born)));
    a->SetFiltered(true);
    a->First();
    if (!a->Eof())
        personIdent = textOf(a->FieldByName(QStringLiteral("IDANAGRAFE"))).trimmed();
    linkToStore = !personIdent.isEmpty();
}

// Called when the person could not be resolved in the source. The same text is not logged twice in
// a row, and a separator goes before it unless the log already ends with one.
void TZetImportAssRun::noAbsenceMessage(const QString &type, const QString &surname, const QString &name,
                                        const QDate &birth)
{
    const QString text = QStringLiteral("Nessuna assenza con codice ") + type + QStringLiteral("  trovata nel programma personale ")
                         + SourceKind + QStringLiteral(" per ") + surname + QLatin1Char(' ') + name + QStringLiteral(" nato il ")
                         + shortDate(birth) + QStringLiteral(" nel periodo selezionato");
    if (LastLogLine() == text)
        return;
    if (LastLogLine() != Separator())
        AddLog(Separator());
    AddLog(text);
}

// Leaves keys untouched when the person is not resolved, so the caller then has no periods to
// read. Otherwise it collects the IdTsa of each row of the type; the period is not tested here but
// is passed on when ImportAbsencesOfStaff reads the rows.
void TZetImportAssRun::FindArgoAbsences(int ianaid, int typeId, QStringList &keys, QString &personIdent,
                                        bool &linkToStore)
{
    QString surname, name;
    QDate birth;
    findSourcePerson(ianaid, personIdent, linkToStore, surname, name, birth);
    if (personIdent.isEmpty()) {
        noAbsenceMessage(QString::number(typeId), surname, name, birth);
        return;
    }
    TQzAdoQuery *a = m_source->ADOQSelAssenze;
    // The dataset still carries the filter by name if findSourcePerson had to search, so it is
    // switched off before the new one is set.
    a->SetFiltered(false);
    a->SetFilter(QStringLiteral("IDANAGRAFE=%1 AND ID_TIPO_ASSENZA=%2").arg(quoted(personIdent), quoted(QString::number(typeId))));
    a->SetFiltered(true);
    for (a->First(); !a->Eof(); a->Next())
        keys << textOf(a->FieldByName(QStringLiteral("IdTsa"))).trimmed();
}

// Works like FindArgoAbsences, except that the dates are returned as text with the keys, because
// the caller computes SISSI periods from them and not from a row key.
void TZetImportAssRun::FindSissiAbsences(int ianaid, const QString &typeCode, QStringList &keys, QStringList &startTexts,
                                         QStringList &endTexts, QString &personIdent, bool &linkToStore)
{
    QString surname, name;
    QDate birth;
    findSourcePerson(ianaid, personIdent, linkToStore, surname, name, birth);
    if (personIdent.isEmpty()) {
        noAbsenceMessage(typeCode, surname, name, birth);
        return;
    }
    TQzAdoQuery *a = m_source->ADOQSelAssenze;
    a->SetFiltered(false);
    a->SetFilter(QStringLiteral("IDANAGRAFE=%1 AND ID_TIPO_ASSENZA=%2").arg(quoted(personIdent), quoted(typeCode)));
    a->SetFiltered(true);
    for (a->First(); !a->Eof(); a->Next()) {
        // A placeholder that gives each row an entry in keys. The caller loops over keys and uses
        // the same index in startTexts and endTexts, so the three lists must grow together.
        keys << QStringLiteral("Nothing");
        startTexts << textOf(a->FieldByName(QStringLiteral("DATA_INIZIO")));
        endTexts << textOf(a->FieldByName(QStringLiteral("DATA_FINE")));
    }
}

// ---- the days ----------------------------------------------------------------------------------

bool TZetImportAssRun::passesExisting(const TZetImportAssPerson &p, const QList<int> &types, const QDate &day,
                                      const QSet<QDate> &planned) const
{
    // The database count cannot see days planned but not yet written, hence the second test: with
    // periods 1 to 5 and 4 to 8, days 4 and 5 are caught when the second period is read.
    for (int type : types) {
        // a day this call already plans for the person counts as having one
        if (CountDayJustificationsOfType(p.ianaid, type, day, m_db) <= 0 && !planned.contains(day))
            continue;
        if (NoImp)
            return false;
        if (!ask(QStringLiteral("Esiste già un giustificativo per il giorno ") + shortDate(day)
                 + QStringLiteral(" per il soggetto anagrafico ") + p.caption
                 + QStringLiteral("\nVuoi aggiungere lo stesso il giustificativo?")))
            return false;
    }
    return true;
}

// Writes one justification row, or answers false when the day has no day row or the holiday and
// shift rules refuse it. It must run inside the transaction of writePlan, so that a later failure
// also undoes this row.
bool TZetImportAssRun::writeDay(int ianaid, const QDate &day, int itsaid, bool wholeDay, int minutes, int scope,
                                bool holidayRules)
{
    const int iqugid = FindDayRowId(ianaid, day, m_db);
    if (iqugid <= 0) {
        AddLog(QStringLiteral("Giorno ") + shortDate(day)
               + QStringLiteral(": nessuna giornata di quadratura valida, giustificativo non inserito"));
        return false;
    }
    // The shifts are copied before the scheduled minutes are read below; both the whole-day
    // duration and the test for planned work depend on those minutes.
    CopyDayShiftsFromRotation(ianaid, day, m_db);
    int duration = wholeDay ? ScheduledMinutesOfDay(ianaid, day, m_db) : minutes;
    // The limit can only shorten the duration: 480 minutes with a limit of 360 are stored as 360,
    // while a limit of 0 leaves 480.
    const int maxDuration = cap(itsaid);
    if (maxDuration > 0 && maxDuration < duration)
        duration = maxDuration;
    const bool holiday = holidayOfDay(day, scope) == 1;
    const int planned = ScheduledMinutesOfDay(ianaid, day, m_db);
    bool write;
    // A calendar holiday is refused unless Domenica is set. With it set, an absence is written
    // there even without planned minutes, while an imported holiday (holidayRules) falls through
    // to the last rule. That rule, which also covers ordinary days, wants planned minutes or
    // ComprNoTurno.
    if (holiday && !Domenica)
        write = false;
    else if (holiday && !holidayRules)
        write = true;
    else
        write = planned > 0 || ComprNoTurno;
    if (!write)
        return false;
    QzQuery ins(m_db, QStringLiteral(
        "INSERT INTO TGIU_GIUSTIFIC (IGIUID, ITSAID, IQUGID, IGIUDURATA, LALLGIORNO, DGIUDATE, DIMPORT, LGIUIMPORT) "
        "VALUES ((SELECT L_ICNTID FROM PYSETGETID('TGIU_GIUSTIFIC', 0)), :ITSAID, :IQUGID, :IGIUDURATA, :LALLGIORNO, "
        ":DGIUDATE, (SELECT SERVERDATE FROM PYGETSERVERTIMESTAMP), 1)"));
    ins.bind(QStringLiteral("ITSAID"), itsaid).bind(QStringLiteral("IQUGID"), iqugid);
    ins.bind(QStringLiteral("IGIUDURATA"), duration);
    // A part-day justification stores NULL here, not 0; the typed null keeps the parameter an
    // integer for the driver.
    ins.bind(QStringLiteral("LALLGIORNO"), wholeDay ? QVariant(1) : QzTypedNull(QMetaType::Int));
    ins.bind(QStringLiteral("DGIUDATE"), day);
    ins.exec();
    return true;
}

// Holds the single write transaction of a person's call. Leaving by an exception skips Commit, so
// neither the days nor the work done by first is kept.
int TZetImportAssRun::writePlan(int ianaid, const QList<Absence> &plan, int scope, bool holidayRules,
                                const std::function<int(const Absence &, int)> &typeOf,
                                const std::function<void()> &first)
{
    TQzTransaction tr(m_db);
    if (!tr.StartTransaction())
        throw QzError(QStringLiteral("impossibile avviare la transazione sul database"));
    // Runs inside the transaction and even when no period has days, so a link can be stored on its
    // own.
    if (first)
        first();
    int written = 0;
    for (const Absence &a : plan) {
        if (a.days.isEmpty())
            continue;
        // Comes before the days of the period because writeDay looks up a day row for each date
        // and skips the day when there is none.
        FillQuadra(ianaid, a.start, a.end, m_db);
        // A period without hours and minutes means whole days, whose duration writeDay takes from
        // the schedule. Otherwise 2 hours and 30 minutes become 150 minutes on each day.
        const bool wholeDay = a.hours == 0 && a.minutes == 0;
        // Counts written days, not calendar days: a refused day leaves n unchanged, so the next
        // date is offered with the same number.
        int n = 1;
        for (const QDate &d : a.days)
            if (writeDay(ianaid, d, typeOf(a, n), wholeDay, a.hours * 60 + a.minutes, scope, holidayRules)) {
                ++n;
                ++written;
            }
    }
    if (!tr.Commit())
        throw QzError(QStringLiteral("salvataggio non riuscito: ") + m_db.lastError().text().trimmed());
    return written;
}

// ---- absences ----------------------------------------------------------------------------------

bool TZetImportAssRun::ImportAbsencesOfStaff(int TsaId, int SourceTypeId, const QString &SissiTypeCode)
{
    const bool pv = SourceKind == QLatin1String("pv");
    for (const TZetImportAssPerson &p : distinctStaff()) {
        try {
            QString personIdent;
            bool linkToStore = false;
            const int scope = ContractScopeOfPerson(p.ianaid, m_db);
            QStringList keys, starts, ends;
            if (pv)
                FindPersonnelAbsences(p.ianaid, SourceTypeId, keys);
            else if (isArgo())
                FindArgoAbsences(p.ianaid, SourceTypeId, keys, personIdent, linkToStore);
            else
                FindSissiAbsences(p.ianaid, SissiTypeCode, keys, starts, ends, personIdent, linkToStore);
            if (!keys.isEmpty()) {
                AddLog(Separator());
                AddLog(pv ? QStringLiteral("Importazione delle Assenze dal Personale PRATOVERDE")
                          : QStringLiteral("Importazione dei servizi/assenze dal Personale ") + SourceKind.toUpper());
                AddLog(QStringLiteral("Assenze di ") + PersonName(p.ianaid, m_db));
            }
            // read and ask first; write afterwards in one transaction
            QList<Absence> plan;
            QSet<QDate> planned;
            for (int j = 0; j < keys.size(); ++j) {
                Absence a;
                if (pv)
                    ReadPersonnelAbsence(keys.at(j).toInt(), a.start, a.end, a.hours, a.minutes, PeriodStart, PeriodEnd,
                                         false, m_db);
                else if (isArgo())
                    FilterSourceAbsences(m_source->ADOQSelAssenze, keys.at(j).toInt(), a.start, a.end, a.hours, a.minutes,
                                         PeriodStart, PeriodEnd, personIdent);
                else
                    SourceAbsenceDates(starts.at(j), ends.at(j), a.start, a.end, a.hours, a.minutes, PeriodStart, PeriodEnd);
                const QString code = pv ? TagCode(SourceTypeId) : SourceTypeCode(SourceTypeId, SissiTypeCode);
                const QString desc = pv ? TagDescription(SourceTypeId) : SourceTypeDescription(SourceTypeId, SissiTypeCode);
                AddLog(QStringLiteral("Cod Assenza: ") + code + QStringLiteral(" - Descr.:") + desc + QStringLiteral(" dal: ")
                       + shortDate(a.start) + QStringLiteral(" al:") + shortDate(a.end));
                for (QDate d = a.start; d <= a.end; d = d.addDays(1)) {
                    // A refused day is left out while the rest of the period goes on, so an
                    // absence may be written with gaps.
                    if (!passesExisting(p, {TsaId}, d, planned))
                        continue;
                    a.days << d;
                    planned.insert(d);
                }
                plan << a;
            }
            // A person matched by name goes on to writePlan even with no days to write, so that
            // the link is stored and the next run finds the person without searching by name.
            if (planned.isEmpty() && !linkToStore)
                continue;

            // One type serves the whole call, so the day number is ignored here, unlike in
            // ImportHolidays.
            const int written = writePlan(p.ianaid, plan, scope, false, [TsaId](const Absence &, int) { return TsaId; },
                                          [&]() {
                                              if (linkToStore)
                                                  m_source->LinkSourceIdent(p.ianaid, personIdent, SourceKind);
                                          });
            // Added after writePlan has returned, hence after the commit, so the total leaves out
            // days that were rolled back.
            AbsenceDays += written;
        } catch (const QzError &e) {
            failed(p, e.message());
        }
    }
    return true;
}

// ---- holidays ----------------------------------------------------------------------------------

int TZetImportAssRun::resolveType(const char *flagColumn, const QString &descriptionCondition,
                                  const QString &description, int code)
{
    const QString live = QStringLiteral(" AND DEND IS NULL AND DDELETE IS NULL ORDER BY ITSAID");
    QzQuery flagged(m_db, QStringLiteral("SELECT FIRST 1 ITSAID FROM TTSA_TIPOSERASS WHERE %1 = 1").arg(QLatin1String(flagColumn))
                              + live);
    int id = flagged.scalar(0).toInt();
    if (id > 0)
        return id;
    QzQuery named(m_db, QStringLiteral("SELECT FIRST 1 ITSAID FROM TTSA_TIPOSERASS WHERE ") + descriptionCondition + live);
    id = named.scalar(0).toInt();
    if (id > 0)
        return id;
    // codes stay unique among live types: a code in use moves the new type to the next free one
    QzQuery used(m_db, QStringLiteral("SELECT ITSACOD FROM TTSA_TIPOSERASS WHERE ITSACOD >= :C AND DEND IS NULL "
                                      "AND DDELETE IS NULL ORDER BY ITSACOD"));
    used.bind(QStringLiteral("C"), code);
    used.open();
    // Needs the ascending order of the query: starting from 10 with 10, 11 and 13 in use, the code
    // moves to 11, then to 12, and 13 no longer matches, so 12 is taken.
    while (used.next())
        if (used.value(0).toInt() == code)
            ++code;
    QzQuery key(m_db, QStringLiteral("SELECT L_ICNTID FROM PYSETGETID('TTSA_TIPOSERASS', 0)"));
    id = key.scalar(0).toInt();
    if (id <= 0)
        throw QzError(QStringLiteral("Nessuna chiave nuova per TTSA_TIPOSERASS"));
    // The flag column is not set on a created type. A later run finds it through the description
    // instead, so the description given by the caller must satisfy its own descriptionCondition,
    // as "Ferie" and "Festività" do.
    QzQuery ins(m_db, QStringLiteral(
        "INSERT INTO TTSA_TIPOSERASS (ITSAID, STSALDESC, STSASDESC, ITGSID, IPREASSID, LTSAFITTIZIA, ILOCKED, ITSACOD) "
        "VALUES (:ITSAID, :DESCR, :DESCR, 2, 2, 0, 0, :ITSACOD)"));
    ins.bind(QStringLiteral("ITSAID"), id).bind(QStringLiteral("DESCR"), description).bind(QStringLiteral("ITSACOD"), code);
    ins.exec();
    return id;
}

// The id is resolved once and kept for the life of the run object; 0 means not resolved yet.
int TZetImportAssRun::HolidayTypeId()
{
    if (m_holidayType <= 0)
        m_holidayType = resolveType("LTSAISFERIEIMP", QStringLiteral("UPPER(STSALDESC) = 'FERIE'"), QStringLiteral("Ferie"), 10);
    return m_holidayType;
}

int TZetImportAssRun::FestivityTypeId()
{
    if (m_festivityType <= 0)
        m_festivityType = resolveType("LTSAISFETBIMP", QStringLiteral("UPPER(STSALDESC) STARTING WITH 'FESTIVI'"),
                                      QStringLiteral("Festività"), 11);
    return m_festivityType;
}

// Follows the same path as ImportAbsencesOfStaff, with two target types and no link to store. The
// types are resolved outside the try block, so an error there ends the whole call instead of
// counting against one person.
bool TZetImportAssRun::ImportHolidays()
{
    AddLog(Separator());
    AddLog(QStringLiteral("Importazione delle Ferie dal Personale"));
    // created types are committed at once, before any person's work
    const int ferie = HolidayTypeId();
    const int fest = FestivityTypeId();
    for (const TZetImportAssPerson &p : distinctStaff()) {
        try {
            const int scope = ContractScopeOfPerson(p.ianaid, m_db);
            QStringList keys;
            FindPersonnelHolidays(p.ianaid, keys);
            if (keys.isEmpty())
                continue;
            AddLog(Separator());
            AddLog(QStringLiteral("Importazione Ferie"));
            AddLog(QStringLiteral("Ferie di ") + PersonName(p.ianaid, m_db));
            QList<Absence> plan;
            QSet<QDate> planned;
            for (const QString &k : keys) {
                Absence a;
                int daysFerie = 0, key = 0;
                ReadPersonnelHoliday(k.toInt(), a.start, a.end, daysFerie, a.festivityDays, PeriodStart, PeriodEnd, key,
                                     false, m_db);
                AddLog(QStringLiteral("Ferie dal: ") + shortDate(a.start) + QStringLiteral(" al:") + shortDate(a.end));
                for (QDate d = a.start; d <= a.end; d = d.addDays(1)) {
                    // Both types are checked because it is not yet known which one the day will
                    // get; that is settled in writePlan, when the day is written.
                    if (!passesExisting(p, {ferie, fest}, d, planned))
                        continue;
                    a.days << d;
                    planned.insert(d);
                }
                plan << a;
            }
            if (planned.isEmpty())
                continue;

            // the festivities are the first days written of each period
            const int written = writePlan(p.ianaid, plan, scope, true, [ferie, fest](const Absence &a, int n) {
                return a.festivityDays != 0 && n <= a.festivityDays ? fest : ferie;
            });
            HolidayDays += written;
        } catch (const QzError &e) {
            failed(p, e.message());
        }
    }
    return true;
}
