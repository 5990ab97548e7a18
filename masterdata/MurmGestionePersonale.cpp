/*
 * Holds the registry subjects with their category keys and a tick for each, and writes changed
 * ticks back as staff activation. Open fills m_rows, and ApplyFilter derives m_visible, the
 * positions in m_rows of the rows that pass. Callers address rows by visible index, so an index is
 * good only until the next filtering. Ticks live in m_rows and survive a change of filter, and
 * Save also writes those of hidden rows. Save does not update the list, so new keys and stored
 * ticks appear only after another Open.
 */
#include "masterdata/MurmGestionePersonale.h"
#include "suite/QzError.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"

TMurActivationList::TMurActivationList(QObject *parent) : QObject(parent) {}

// FIRST 1 in the subqueries keeps repeated category rows from multiplying a subject. Category 3 is
// joined instead, because the staff record hangs from its key. The IANFID condition belongs in the
// ON clause: in a WHERE it would drop subjects without a matching TACOM_COMPENSI row.
QString TMurActivationList::SelectSql()
{
    return QStringLiteral(
        "SELECT 'F' as CHECKED , ana.ianaid , COALESCE(ana.sanacognome, ' ') as sanacognome , "
        "COALESCE(ana.sananome, ' ') as sananome , ana.dananascita , anacag2.ianacagid as Personale , "
        "(SELECT FIRST 1 anacag.ianacagid FROM tanacag anacag WHERE anacag.icagid = 2 AND anacag.ianaid = ana.ianaid ) AS Genitore , "
        "(SELECT FIRST 1 anacag.ianacagid FROM tanacag anacag WHERE anacag.icagid = 1 AND anacag.ianaid = ana.ianaid ) AS Alunno , "
        "(SELECT FIRST 1 anacag.ianacagid FROM tanacag anacag WHERE anacag.icagid = 4 AND anacag.ianaid = ana.ianaid ) AS Beneficiario , "
        "(SELECT FIRST 1 anacag.ianacagid FROM tanacag anacag WHERE anacag.icagid = 5 AND anacag.ianaid = ana.ianaid ) AS Altro , "
        "(SELECT FIRST 1 anacag.ianacagid FROM tanacag anacag WHERE anacag.icagid = 6 AND anacag.ianaid = ana.ianaid ) AS EDA , "
        "anaper.ianaperid , anaper.istabperid , anaper.istabtalmeroid , acom.iacomid , acom.istabid , "
        "ana.sanacognome || ' ' || ana.sananome AS Search , dct.sdctsdesc "
        "FROM tana_anagrafiche ana "
        "LEFT JOIN tanacag anacag2 ON anacag2.ianaid = ana.ianaid AND anacag2.icagid = 3 "
        "LEFT JOIN tanaper_personale anaper ON anaper.ianacagid = anacag2.ianacagid "
        "LEFT JOIN tdct_docenteata dct ON dct.idctid = anaper.idctid "
        "LEFT JOIN tacom_compensi acom ON acom.ianaperid = anaper.ianaperid AND acom.ianfid = :IANFID "
        "ORDER BY ana.sanacognome, ana.sananome");
}

void TMurActivationList::Open(const QSqlDatabase &db)
{
    QzQuery q(db, SelectSql());
    q.bind(QStringLiteral("IANFID"), 0);
    q.open();
    // The old rows go only after the query has been opened, so an exception from open() leaves the
    // previous list intact.
    m_rows.clear();
    while (q.next()) {
        TMurActivationRow r;
        r.ianaId = q.value(QStringLiteral("IANAID")).toInt();
        r.surname = q.value(QStringLiteral("SANACOGNOME")).toString();
        r.name = q.value(QStringLiteral("SANANOME")).toString();
        r.birth = q.value(QStringLiteral("DANANASCITA")).toDate();
        r.personale = q.value(QStringLiteral("PERSONALE"));
        r.genitore = q.value(QStringLiteral("GENITORE"));
        r.alunno = q.value(QStringLiteral("ALUNNO"));
        r.beneficiario = q.value(QStringLiteral("BENEFICIARIO"));
        r.altro = q.value(QStringLiteral("ALTRO"));
        r.eda = q.value(QStringLiteral("EDA"));
        r.ianaPerId = q.value(QStringLiteral("IANAPERID"));
        r.istabPerId = q.value(QStringLiteral("ISTABPERID"));
        r.istabTalmeroId = q.value(QStringLiteral("ISTABTALMEROID"));
        r.iacomId = q.value(QStringLiteral("IACOMID"));
        r.istabId = q.value(QStringLiteral("ISTABID"));
        r.search = q.value(QStringLiteral("SEARCH")).toString();
        r.staffKind = q.value(QStringLiteral("SDCTSDESC")).toString();
        // Only a stored 1 counts as ticked; null and 2 both load as unticked. The same value is
        // kept in original for Changes to compare with.
        r.checked = r.original = !r.istabTalmeroId.isNull() && r.istabTalmeroId.toInt() == 1;
        m_rows << r;
    }
    // Set before ApplyFilter, which emits Reset, so that listeners find the list already open.
    m_open = true;
    ApplyFilter();
}

// Category and active-only settings are kept and apply again at the next Open.
void TMurActivationList::Close()
{
    m_rows.clear();
    m_visible.clear();
    m_open = false;
    emit Reset();
}

// Only records the choice; the visible rows change when ApplyFilter is called. The same holds for
// SetActiveOnly.
void TMurActivationList::SetCategoryShown(Category c, bool shown)
{
    // staff are always shown
    m_shown[c] = c == Personale ? true : shown;
}

void TMurActivationList::SetActiveOnly(bool activeOnly)
{
    m_activeOnly = activeOnly;
}

bool TMurActivationList::passes(const TMurActivationRow &r) const
{
    // The order must follow the Category enumeration, since the same index is used for m_shown.
    // One shown category with a non-zero key is enough: a subject with only a Genitore key passes
    // while that category is shown.
    const QVariant *cats[CategoryCount] = {&r.personale, &r.genitore, &r.alunno, &r.beneficiario, &r.altro, &r.eda};
    bool any = false;
    for (int c = 0; c < CategoryCount && !any; ++c)
        any = m_shown[c] && !cats[c]->isNull() && cats[c]->toInt() != 0;
    if (!any)
        return false;
    // Tests the stored value and not the tick, so a row ticked but not yet saved stays hidden
    // while only active staff are shown.
    return !m_activeOnly || (!r.istabTalmeroId.isNull() && r.istabTalmeroId.toInt() == 1);
}

// If only rows 1 and 3 of five pass, m_visible is {1, 3} and visible index 1 stands for row 3.
void TMurActivationList::ApplyFilter()
{
    m_visible.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        if (passes(m_rows.at(i)))
            m_visible << i;
    emit Reset();
}

// An index outside the visible rows is ignored, and setting the value already held emits nothing.
// The edited flag is not cleared when a tick is put back; Changes sorts that out.
void TMurActivationList::SetChecked(int visibleIndex, bool checked)
{
    if (visibleIndex < 0 || visibleIndex >= m_visible.size())
        return;
    TMurActivationRow &r = m_rows[m_visible.at(visibleIndex)];
    if (r.checked == checked)
        return;
    r.checked = checked;
    r.edited = true;
    emit RowChanged(visibleIndex);
}

// Matches the beginning of the surname and name text, ignoring case, and looks only at visible
// rows. The result is a visible index, the first match in list order, or -1.
int TMurActivationList::Locate(const QString &text) const
{
    if (text.isEmpty())
        return -1;
    for (int i = 0; i < m_visible.size(); ++i)
        if (m_rows.at(m_visible.at(i)).search.startsWith(text, Qt::CaseInsensitive))
            return i;
    return -1;
}

QVector<TMurActivationRow> TMurActivationList::Changes() const
{
    // a tick changed and changed back is no change
    QVector<TMurActivationRow> r;
    // Goes through all rows, not just the visible ones, and returns copies for Save to work on.
    for (const TMurActivationRow &row : m_rows)
        if (row.edited && row.checked != row.original)
            r << row;
    return r;
}

namespace {
// Save takes 0 to mean that the record does not exist yet.
int keyOrZero(const QVariant &v)
{
    return v.isNull() ? 0 : v.toInt();
}

// A new key read first, as the list's save needs it for the rows that follow.
int newKey(const QSqlDatabase &db, const QString &table)
{
    QzQuery q(db, QStringLiteral("SELECT L_ICNTID FROM PYSETGETID (:stablename, 1)"));
    q.bind(QStringLiteral("stablename"), table);
    const int key = q.scalar(0).toInt();
    // A key of 0 would look like a missing record to Save, so it is an error; the exception makes
    // Save roll back.
    if (key == 0)
        throw QzError(QStringLiteral("Nessuna nuova chiave per la tabella %1").arg(table));
    return key;
}
}

// Pads the generator's number with zeros to ten characters, so 42 becomes 0000000042; a longer
// number is kept whole.
QString MurNextStaffCode(const QSqlDatabase &db)
{
    const QVariant v = QzQuery(db, QStringLiteral("SELECT LOC_IYGENVALUE FROM PYSETGETGENID ('GANACAG_3', 0)")).scalar();
    if (v.isNull())
        throw QzError(QStringLiteral("Nessun nuovo codice dal generatore GANACAG_3"));
    return QString::number(v.toLongLong()).rightJustified(10, QLatin1Char('0'));
}

// All changes are saved in one transaction or none are; having nothing to save counts as success.
// dwgId is used only for staff records created here.
bool TMurActivationList::Save(const QSqlDatabase &db, int dwgId, QString *message)
{
    const QVector<TMurActivationRow> changes = Changes();
    if (changes.isEmpty())
        return true;
    TQzTransaction tr(db);
    if (!tr.StartTransaction()) {
        if (message)
            *message = QStringLiteral("Impossibile avviare la transazione: le attivazioni non sono state salvate.");
        return false;
    }
    // Declared outside the try block so the handler can report the row being processed. If the
    // commit fails, they describe the last row.
    const TMurActivationRow *current = nullptr;
    int ianaCagId = 0;
    int ianaPerId = 0;
    try {
        for (const TMurActivationRow &row : changes) {
            current = &row;
            ianaCagId = keyOrZero(row.personale);
            ianaPerId = keyOrZero(row.ianaPerId);
            // The order follows the links between the tables: the category row first, then the
            // staff record that carries its key, then the update. A subject who was never staff
            // goes through all three steps; one with both keys goes straight to the update.
            if (ianaCagId == 0) {
                ianaCagId = newKey(db, QStringLiteral("TANACAG"));
                QzQuery ins(db, QStringLiteral(
                    "INSERT INTO TANACAG ( IANACAGID, IANAID, ICAGID, SANACAGCODE, DSTART ) VALUES ( :IANACAGID, "
                    ":IANAID, 3, :SANACAGCODE, (SELECT SERVERDATE FROM PYGETSERVERTIMESTAMP) )"));
                ins.bind(QStringLiteral("IANACAGID"), ianaCagId);
                ins.bind(QStringLiteral("IANAID"), row.ianaId);
                ins.bind(QStringLiteral("SANACAGCODE"), MurNextStaffCode(db));
                ins.exec();
            }
            if (ianaPerId == 0) {
                ianaPerId = newKey(db, QStringLiteral("TANAPER_PERSONALE"));
                QzQuery ins(db, QStringLiteral(
                    "INSERT INTO TANAPER_PERSONALE ( IANAPERID, IANACAGID, IDWGID ) VALUES ( :IANAPERID, :IANACAGID, :IDWGID )"));
                ins.bind(QStringLiteral("IANAPERID"), ianaPerId);
                ins.bind(QStringLiteral("IANACAGID"), ianaCagId);
                ins.bind(QStringLiteral("IDWGID"), dwgId);
                ins.exec();
            }
            QzQuery upd(db, QStringLiteral(
                "UPDATE tanaper_personale SET istabtalmeroid = :ISTABTALMEROID WHERE ianaperid = :IANAPERID"));
            // Unticking stores 2 and does not clear the field; Open reads it back as unticked.
            upd.bind(QStringLiteral("ISTABTALMEROID"), row.checked ? 1 : 2);
            upd.bind(QStringLiteral("IANAPERID"), ianaPerId);
            upd.exec();
            // Anything but one affected row means the staff record loaded earlier is no longer
            // there. The exception also undoes the rows already processed.
            if (upd.numRowsAffected() != 1)
                throw QzError(QStringLiteral("scheda del personale non trovata"));
        }
        // A failed commit is turned into an exception so that it shares the rollback and message
        // below.
        if (!tr.Commit())
            throw QzError(QStringLiteral("conferma della transazione non riuscita"));
    } catch (const QzError &e) {
        tr.Rollback();
        if (message) {
            auto text = [](const QVariant &v) { return v.isNull() ? QString() : v.toString(); };
            *message = QStringLiteral("Errore durante l'attivazione: \niAnaID: %1\niAnacagID: %2\niAnaperID: %3\n"
                                      "iAcomID: %4\nErrore: %5")
                           .arg(current ? QString::number(current->ianaId) : QString())
                           .arg(ianaCagId)
                           .arg(ianaPerId)
                           .arg(current ? text(current->iacomId) : QString())
                           .arg(e.message());
        }
        return false;
    }
    return true;
}
