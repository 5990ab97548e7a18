/*
 * Edits the justifications of a day in a grid with a detail form, keeping the whole-day box, the
 * time range and the duration in step. Ticking the box takes the duration from the day's shift and
 * empties the range; otherwise a valid range gives the duration by subtraction. A duration set in
 * either way, or picked by hand, goes through durationChanged, which may ask about the type's
 * maximum and puts the old duration back on a No. The pair of type and duration last accepted is
 * remembered, so CheckBeforePost has to look again only when one of them has changed.
 */
#include "reconciliation/ZetrQuaGiu.h"
#include "core/ZETuUtil.h"
#include "reconciliation/ZetmQuadra.h"
#include "reconciliation/ZetuQuaTabs.h"
#include "reconciliation/ZetuTotali.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzDBEdits.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSearchForm.h"
#include "suite/QzSql.h"
#include <QFormLayout>
#include <QLabel>

// Registers a factory under this text at program start; the text must stay equal to the one used
// to ask for the frame.
static QzRegisterClass regQuaGiu(QStringLiteral("TfrZetQuaGiu"),
                                 [](QWidget *p) -> QWidget * { return new TfrZetQuaGiu(p); });

namespace {
// Null becomes 0, which the callers rely on: a null maximum reads as no limit and a null duration
// as no minutes.
int intOf(const QVariant &v) { return v.isNull() ? 0 : v.toInt(); }
}

TfrZetQuaGiu::TfrZetQuaGiu(QWidget *parent) : TfrQzDBRWGrid(parent)
{
    setObjectName(QStringLiteral("frZetQuaGiu"));
    setToolTip(QStringLiteral("Giustificativi"));
    QWidget *d = tsDetail;
    QFormLayout *form = DetailForm();
    auto label = [d](const char *name, const QString &text) {
        auto *l = new QLabel(text, d);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };

    // every type, presence and absence, live or archived
    xdblTsa = new TQzDBLookupEdit(d);
    xdblTsa->setObjectName(QStringLiteral("xdblTsa"));
    xdblTsa->SetDataSource(xdsMain, QStringLiteral("ITSAID"));
    // The column order matters: SetupGiuSearchColumns sets titles and visibility by position, so a
    // column added or moved here must be matched there. The left joins keep types that have no row
    // in the two joined tables.
    xdblTsa->SetLookup(QStringLiteral(
        "SELECT tsa.itsaid, tsa.ITSACOD, tsa.stsasdesc, tsa.ilocked, tsa.itgsid, pre.spresasssdesc, tgs.stgssdesc, "
        "CAST(CASE WHEN tsa.LTSAFITTIZIA = 1 THEN 'Si' ELSE 'No' END AS VARCHAR(2)) AS LTSAFITTIZIA "
        "FROM TTSA_TIPOSERASS tsa "
        "LEFT JOIN tpreass_preseasse pre ON (pre.IPREASSID = tsa.IPREASSID) "
        "LEFT JOIN ttgs_tipogest tgs ON (tgs.ITGSID = tsa.ITGSID) "
        "WHERE ##WHERE## ORDER BY tsa.ITSACOD, tsa.itgsid"),
        QStringLiteral("ITSAID"), QStringLiteral("STSASDESC"));
    xdblTsa->setMaximumWidth(400);
    laTsa = label("laTsa", QStringLiteral("Tipologia di Servizio/Assenza"));
    form->addRow(laTsa, xdblTsa);

    xdbAllDay = new TQzDBCheckBox(QStringLiteral("Tutto il giorno"), d);
    xdbAllDay->setObjectName(QStringLiteral("xdbAllDay"));
    xdbAllDay->SetDataSource(xdsMain, QStringLiteral("LALLGIORNO"));
    form->addRow(xdbAllDay);
    xdblGin = ZetTimeLookup("xdblGin", xdsMain, QStringLiteral("IOREMININ"), d);
    laGin = label("laGin", QStringLiteral("Dalle Ore"));
    form->addRow(laGin, xdblGin);
    xdblGOut = ZetTimeLookup("xdblGOut", xdsMain, QStringLiteral("IOREMINOUT"), d);
    laGOut = label("laGOut", QStringLiteral("Alle Ore"));
    form->addRow(laGOut, xdblGOut);
    xdblAllDay = ZetTimeLookup("xdblAllDay", xdsMain, QStringLiteral("IGIUDURATA"), d);
    laDurata = label("laDurata", QStringLiteral("Durata"));
    form->addRow(laDurata, xdblAllDay);

    // One handler serves the four lookups and tells them apart by their data field.
    for (TQzDBLookupEdit *l : {xdblTsa, xdblGin, xdblGOut, xdblAllDay})
        connect(l, &TQzDBLookupEdit::ShowSearchForm, this, &TfrZetQuaGiu::SetupGiuSearchColumns);
    // clicked, unlike toggled, is not emitted by setChecked, so a box set from code does not
    // overwrite the duration.
    connect(xdbAllDay, &QCheckBox::clicked, this, &TfrZetQuaGiu::xdbAllDayClick);
    connect(xdblGin, &TQzDBLookupEdit::KeyChanged, this, &TfrZetQuaGiu::xdblGinChangeFKValue);
    connect(xdblGOut, &TQzDBLookupEdit::KeyChanged, this, &TfrZetQuaGiu::xdblGinChangeFKValue);
    // a duration picked by hand is checked against the type's maximum at once
    connect(xdblAllDay, &TQzDBLookupEdit::KeyChanged, this, [this]() {
        // Changes made by the code are skipped here: where a check is needed, the caller runs
        // durationChanged itself with the value it read before the change.
        if (!m_settingDuration)
            durationChanged(m_lastDuration);
    });

    SetColumns({
        {QStringLiteral("IGIUID"), QString(), -1, false, QString()},
        {QStringLiteral("IQUGID"), QString(), -1, false, QString()},
        {QStringLiteral("STSASDESC"), QStringLiteral("Tipologia"), 220, true, QString()},
        {QStringLiteral("DURATA"), QStringLiteral("Durata"), -1, true, QString()},
        {QStringLiteral("DGIUDATE"), QStringLiteral("Data"), -1, false, QString()},
        {QStringLiteral("GIUIN"), QStringLiteral("Dalle ore"), -1, true, QString()},
        {QStringLiteral("GIUOUT"), QStringLiteral("Alle ore"), -1, true, QString()},
        {QStringLiteral("LALLGIORNO"), QStringLiteral("Tutto il giorno"), -1, false, QString()},
        {QStringLiteral("IGIUSEQ"), QString(), -1, false, QString()},
        {QStringLiteral("SGIULDESC"), QStringLiteral("Descrizione"), -1, false, QString()},
        {QStringLiteral("SGIUSDESC"), QStringLiteral("Descrizione"), -1, false, QString()},
        {QStringLiteral("GIUIMPORT"), QStringLiteral("Importato"), -1, true, QString()},
        {QStringLiteral("LGIUFROMCAU"), QStringLiteral("Inserito da timbratura"), 150, true, QString()},
    });
    SetFormatter(&TfrZetQuaGiu::Format);
    SetRefreshAfterPost(true);
    xdbAllDay->setChecked(false);
    ShowTimeRangeFields(true);
    // Without the data module the tab is still built but gets no dataset here, which is why other
    // methods test dmZetQuadra and DataSet() first.
    if (dmZetQuadra)
        SetDataSet(dmZetQuadra->xqcQGiu);
}

// An invalid QVariant means no special formatting for that field and role. A null LGIUFROMCAU
// counts as no, and GIUIMPORT has just its alignment changed.
QVariant TfrZetQuaGiu::Format(const QString &field, const QVariant &value, int role)
{
    if (field.compare(QLatin1String("LGIUFROMCAU"), Qt::CaseInsensitive) == 0)
        return YesNoCell(intOf(value) == 1, role);
    if (field.compare(QLatin1String("GIUIMPORT"), Qt::CaseInsensitive) == 0 && role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QVariant();
}

// The duration lookup is left alone, since a whole day has a duration too.
void TfrZetQuaGiu::ShowTimeRangeFields(bool visible)
{
    for (QWidget *w : std::initializer_list<QWidget *>{laGin, laGOut, xdblGin, xdblGOut})
        w->setVisible(visible);
}

void TfrZetQuaGiu::xdbAllDayClick()
{
    if (xdbAllDay->isChecked()) {
        ShowTimeRangeFields(false);
        SetAllDayDuration();
    } else {
        // Unticking starts again from a duration of 0. The flag keeps KeyChanged from checking the
        // maximum, and m_lastDuration is set by hand because durationChanged does not run on this
        // path.
        m_settingDuration = true;
        xdblAllDay->SetKeyValue(0);
        m_settingDuration = false;
        m_lastDuration = 0;
        ShowTimeRangeFields(true);
    }
}

void TfrZetQuaGiu::SetAllDayDuration()
{
    // The person and date come from the day row, so without an open day nothing is changed, not
    // even the range.
    if (!xdbAllDay->isChecked() || !dmZetQuadra || !dmZetQuadra->xqcQuadra->Active())
        return;
    QzQueryCollection *day = dmZetQuadra->xqcQuadra;
    const int m = ShiftMinutesOfDay(intOf(day->FieldByName(QStringLiteral("IANAID"))),
                                    day->FieldByName(QStringLiteral("DQUGDATE")).toDate(), dmZetQuadra->Connection());
    // Read before the new value goes in, because durationChanged needs it to undo the change.
    const QVariant previous = xdblAllDay->KeyValue();
    // A day without shift minutes keeps the duration it had; the range is cleared all the same.
    if (m > 0) {
        m_settingDuration = true;
        xdblAllDay->SetKeyValue(m);
        m_settingDuration = false;
        durationChanged(previous);
    }
    // the range of a whole day is never stored
    xdblGin->SetKeyValue(QVariant(QMetaType(QMetaType::Int)));
    // Null and not 0, since 0 would stand for 00.00, a real time.
    xdblGOut->SetKeyValue(QVariant(QMetaType(QMetaType::Int)));
}

// Runs for either end of the range. A start of 480 and an end of 720 set a duration of 240
// minutes. With one end missing, or an end not after the start, as in 1320 to 360, the duration
// stays as it was.
void TfrZetQuaGiu::xdblGinChangeFKValue()
{
    if (xdbAllDay->isChecked() || xdsMain->State() == 0)
        return;
    const QVariant from = xdblGin->KeyValue(), to = xdblGOut->KeyValue();
    // a start at 00.00 is a start like any other
    if (from.isNull() || to.isNull() || from.toInt() >= to.toInt())
        return;
    const QVariant previous = xdblAllDay->KeyValue();
    m_settingDuration = true;
    xdblAllDay->SetKeyValue(to.toInt() - from.toInt());
    m_settingDuration = false;
    durationChanged(previous);
}

// Queries the database on each call with a type chosen; no type and a null limit both come back as
// 0.
int TfrZetQuaGiu::maxDuration() const
{
    const QVariant type = xdblTsa->KeyValue();
    if (type.isNull())
        return 0;
    QzQuery q(DataSet() ? DataSet()->Connection() : qqoQzGlobConn(),
              QStringLiteral("SELECT ITSAMAXDURATA FROM TTSA_TIPOSERASS WHERE ITSAID = :ITsaid"));
    q.bind(QStringLiteral("ITsaid"), type.toInt());
    return intOf(q.scalar());
}

bool TfrZetQuaGiu::askAboveMaximum(int duration, int maximum)
{
    // A duration equal to the maximum passes without a question: with a maximum of 480, 480 is
    // accepted and 481 asks. Any answer but Yes counts as a refusal.
    if (maximum == 0 || maximum >= duration)
        return true;
    return QzMessageDlg(QStringLiteral("La durata del giustificativo è superiore alla massima consentita \n"
                                       "pari a ") + MinutesToText(maximum) + QStringLiteral(" ore.Vuoi salvare ugualmente?"),
                        mtConfirmation, mbYesNo) == mrYes;
}

// Expects the new duration to be in the lookup already and previous to hold the one before it.
// Example: 240 is replaced by 600 under a maximum of 480; on No the lookup and m_lastDuration go
// back to 240, on Yes m_lastDuration becomes 600.
void TfrZetQuaGiu::durationChanged(const QVariant &previous)
{
    if (xdsMain->State() == 0)
        return;
    if (!xdblAllDayValidate()) {
        m_settingDuration = true;
        xdblAllDay->SetKeyValue(previous);
        m_settingDuration = false;
    }
    m_lastDuration = xdblAllDay->KeyValue();
}

bool TfrZetQuaGiu::xdblAllDayValidate()
{
    const QVariant duration = xdblAllDay->KeyValue();
    bool ok = true;
    Guarded([&]() { ok = askAboveMaximum(intOf(duration), maxDuration()); });
    if (ok) {
        // Remembering the accepted pair spares the user a second question for the same values when
        // the row is posted.
        m_confirmedTsa = xdblTsa->KeyValue();
        m_confirmedDuration = duration;
    }
    return ok;
}

// Returns an empty text to accept the row and a message to refuse it. Example: 300 minutes are
// accepted for a type without a maximum, then the type is changed to one with 240; the pair no
// longer matches, so the question comes up here.
QString TfrZetQuaGiu::CheckBeforePost()
{
    // a type changed after the duration was accepted is checked again
    const QVariant duration = xdblAllDay->KeyValue();
    if (m_confirmedTsa == xdblTsa->KeyValue() && m_confirmedDuration == duration)
        return QString();
    const int maximum = maxDuration();
    if (maximum == 0 || maximum >= intOf(duration) || askAboveMaximum(intOf(duration), maximum)) {
        m_confirmedTsa = xdblTsa->KeyValue();
        m_confirmedDuration = duration;
        return QString();
    }
    return QStringLiteral("Giustificativo non salvato: la durata supera la massima consentita per la tipologia.");
}

void TfrZetQuaGiu::SetupGiuSearchColumns(TQzDBLookupEdit *sender, TfmQzSearch *dialog)
{
    if (!sender || !dialog)
        return;
    // The field decides the layout of the dialog; a field not named below leaves it untouched.
    const QString field = sender->DataField().toUpper();
    if (field == QLatin1String("IOREMININ") || field == QLatin1String("IOREMINOUT") || field == QLatin1String("IGIUDURATA")) {
        dialog->setWindowTitle(QStringLiteral("Ore Minuti"));
        dialog->SetColumnVisible(0, false);
        dialog->SetColumnSearchable(0, true);
        dialog->SetColumnTitle(1, QStringLiteral("Ore Minuti"));
        dialog->SetColumnVisible(1, true);
        dialog->SetColumnSearchable(1, true);
        dialog->SetFormWidth(200);
    } else if (field == QLatin1String("ITSAID")) {
        dialog->setWindowTitle(laTsa->text());
        struct Col { const char *title; bool visible; bool searchable; const char *searchName; };
        // One entry for each column of the xdblTsa query, in the same order. The search names
        // carry the table alias because a bare ITGSID, for one, exists in both tsa and tgs. A null
        // title takes the text of laTsa; the empty titles belong to hidden columns and are not
        // applied.
        const Col cols[] = {
            {"", false, false, "tsa.ITSAID"},
            {"Codice", true, true, "tsa.ITSACOD"},
            {nullptr, true, true, "tsa.STSASDESC"},
            {"", false, false, "tsa.ILOCKED"},
            {"", false, false, "tsa.ITGSID"},
            {"Tipologia", true, true, "pre.SPRESASSSDESC"},
            {"Gestione in", true, false, "tgs.STGSSDESC"},
            {"Fittizia", true, false, "LTSAFITTIZIA"},
        };
        // The 8 is the length of cols and must change with it; ColumnCount covers a dialog with
        // fewer columns.
        for (int i = 0; i < dialog->ColumnCount() && i < 8; ++i) {
            dialog->SetColumnVisible(i, cols[i].visible);
            dialog->SetColumnSearchable(i, cols[i].searchable);
            dialog->SetColumnSearchName(i, QString::fromLatin1(cols[i].searchName));
            if (cols[i].visible)
                dialog->SetColumnTitle(i, cols[i].title ? QString::fromLatin1(cols[i].title) : laTsa->text());
        }
        dialog->SetFormWidth(600);
    }
}

void TfrZetQuaGiu::DataChange()
{
    // In state 0 the shown duration becomes the value to fall back on. In other states it is kept,
    // so a data change during an edit does not replace it.
    if (!m_settingDuration && xdsMain->State() == 0)
        m_lastDuration = xdblAllDay->KeyValue();
    // a whole-day justification shows no range
    ShowTimeRangeFields(!xdbAllDay->isChecked());
}

void TfrZetQuaGiu::AfterInsert()
{
    // a new justification covers a range until the box is ticked
    if (QzQueryCollection *ds = DataSet())
        ds->SetFieldByName(QStringLiteral("LALLGIORNO"), 0);
    ShowTimeRangeFields(true);
    m_lastDuration = QVariant();
    // Cleared so that a pair accepted for an earlier row is not taken as accepted for the new one.
    m_confirmedTsa = m_confirmedDuration = QVariant();
}

void TfrZetQuaGiu::AfterEdit()
{
    m_lastDuration = xdblAllDay->KeyValue();
    // The stored pair counts as accepted: a row saved at 600 over a maximum of 480 can have
    // another field changed without the question returning.
    m_confirmedTsa = xdblTsa->KeyValue();
    m_confirmedDuration = m_lastDuration;
    QuadModified = true;
}

void TfrZetQuaGiu::AfterPost()
{
    QuadModified = true;
}

void TfrZetQuaGiu::AfterDelete()
{
    QuadModified = true;
}
