/*
 * Builds the detail page and the list of the shifts and computes a shift's duration. The
 * constructor ties the controls to fields through xdsMain, using lambdas for the repeated kinds. A
 * new entry or exit time raises KeyChanged, which leads through CalcShiftDuration and
 * ShiftDuration to the key of xdlDurata. In the time edits eventFilter turns typing into the
 * search key, so a time is picked from the minute list, and SetupTurniSearch arranges the columns
 * of the search by field. Times and durations are handled as whole minutes.
 */
#include "masterdata/ZetrTurni.h"
#include "core/ZETuUtil.h"
#include "masterdata/ZETmOrari.h"
#include "masterdata/ZetuFormParts.h"
#include "suite/QzDBEdits.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSearchForm.h"
#include <QCoreApplication>
#include <QFormLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>

namespace {

QLabel *label(const char *name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Reads the number edits for the checks; text that is no number gives 0 as well, so the checks
// treat it like an empty edit.
int typedNumber(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;   // empty counts as 0
}

const char *const kNightCaption =
    "Abilita il controllo del lavoro notturno : se il dipendente timbra l'uscita oltre le ore %1 "
    "o l'entrata prima delle ore %2";

// The alias ora appears again in the search names of SetupTurniSearch, so both must change
// together. IOREMINID is the key of a time and is also used as its number of minutes in
// ShiftDuration.
const char *const kMinuteList =
    "select ora.IOREMINID, ora.SOREMINSDESC from TOREMIN ora left join tmin_minuti mn on (mn.IMINID = ora.IMINID) "
    "WHERE ##WHERE## ##ORDERBY##";

} // namespace

// Computes the length of a shift from two times in minutes. Entry 480 and exit 840 give 360. Entry
// 1320 and exit 360 run past midnight: 1440 - 1320 + 360 = 480, with night set. Equal times count
// as a full day, 1440, and as night too. On false, duration keeps the caller's value, while night
// has been reset.
bool ShiftDuration(const QVariant &entry, const QVariant &exit, int &duration, bool &night)
{
    night = false;
    if (entry.isNull() || exit.isNull() || entry.toString().trimmed().isEmpty() || exit.toString().trimmed().isEmpty())
        return false;
    const int in = entry.toInt(), out = exit.toInt();
    // A key of 0, or one that toInt cannot read, counts as no time given, and no duration is
    // worked out.
    if (in == 0 || out == 0)
        return false;
    const int d = out - in;
    if (d > 0) {
        duration = d;
    } else {
        duration = 1440 - in + out;
        night = true;
    }
    return true;
}

TfrZETTurni::TfrZETTurni(QWidget *parent) : TfrQzDBRWGrid(parent)
{
    setObjectName(QStringLiteral("frZETTurni"));
    QWidget *d = tsDetail;
    QFormLayout *form = DetailForm();

    // The controls made by these lambdas are children of the detail page, which deletes them, and
    // each is bound to its field through xdsMain.
    auto edit = [this, d](const char *name, const QString &field, TQzDBEdit::Kind kind, int maxLength) {
        auto *e = new TQzDBEdit(d);
        e->setObjectName(QString::fromLatin1(name));
        e->SetKind(kind);
        e->setMaxLength(maxLength);
        e->SetDataSource(xdsMain, field);
        return e;
    };
    auto lookup = [this, d](const char *name, const QString &field) {
        auto *l = new TQzDBLookupEdit(d);
        l->setObjectName(QString::fromLatin1(name));
        l->SetDataSource(xdsMain, field);
        connect(l, &TQzDBLookupEdit::ShowSearchForm, this, &TfrZETTurni::xdblShowSearchForm);
        return l;
    };
    auto check = [this, d](const char *name, const QString &text, const QString &field) {
        auto *c = new TQzDBCheckBox(text, d);
        c->setObjectName(QString::fromLatin1(name));
        c->SetDataSource(xdsMain, field);
        return c;
    };
    // Shared by entry, exit, duration and pause hours, which pick from the same minute list. It
    // captures lookup by reference, which holds because it runs only inside the constructor.
    auto timeLookup = [&](const char *name, const QString &field) {
        TQzDBLookupEdit *l = lookup(name, field);
        l->SetLookup(QString::fromLatin1(kMinuteList), QStringLiteral("IOREMINID"), QStringLiteral("SOREMINSDESC"),
                     QStringLiteral("SOREMINSDESC"));
        return l;
    };
    auto flexLookup = [&](const char *name, const QString &field) {
        TQzDBLookupEdit *l = lookup(name, field);
        l->SetLookup(QStringLiteral("select IFLESID, SFLESCOD, SFLESLDESC, DSTART, DEND, DINSERT, DDELETE from TFLES_FLESS "
                                    "WHERE ##WHERE## AND (DDELETE IS NULL)  AND (DEND IS NULL) ##ORDERBY##"),
                     QStringLiteral("IFLESID"), QStringLiteral("SFLESCOD"));
        return l;
    };

    xdeTurCod = edit("xdeTurCod", QStringLiteral("STURCOD"), TQzDBEdit::ekText, 5);
    xdeTurCod->SetRequired(true);
    form->addRow(QStringLiteral("Codice"), xdeTurCod);

    xdlTsa = lookup("xdlTsa", QStringLiteral("ITSAID"));
    // The order is fixed and pads the code with zeros to five places, so 2 (00002) comes before 10
    // (00010); plain text order would put 10 first. Only service types with IPREASSID 1 that are
    // neither deleted nor ended are offered.
    xdlTsa->SetLookup(QStringLiteral("select tsa.ITSAID, tsa.ITSACOD, tsa.STSASDESC, tsa.IPREASSID, tsa.DDELETE "
                                     "from TTSA_TIPOSERASS tsa inner join TTGS_TIPOGEST tgs on (tgs.ITGSID = tsa.ITGSID) "
                                     "WHERE ##WHERE## AND (tsa.DDELETE IS NULL) AND (tsa.DEND IS NULL) "
                                     "AND (tsa.IPREASSID = 1) ORDER BY LPAD(tsa.ITSACOD,5,'0')"),
                      QStringLiteral("ITSAID"), QStringLiteral("STSASDESC"));
    lbTsa = label("lbTsa", QStringLiteral("Tipologia di Servizio"), d);
    form->addRow(lbTsa, xdlTsa);

    xdeTurSDesc = edit("xdeTurSDesc", QStringLiteral("STURSDESC"), TQzDBEdit::ekText, 100);
    xdeTurSDesc->SetRequired(true);
    form->addRow(QStringLiteral("Turno"), xdeTurSDesc);

    xdlIn = timeLookup("xdlIn", QStringLiteral("IOREMININ"));
    lbIn = label("lbIn", QStringLiteral("Ora Ingresso"), d);
    form->addRow(lbIn, xdlIn);
    xdlOut = timeLookup("xdlOut", QStringLiteral("IOREMINOUT"));
    lbOut = label("lbOut", QStringLiteral("Ora Uscita"), d);
    form->addRow(lbOut, xdlOut);
    xdlDurata = timeLookup("xdlDurata", QStringLiteral("ITURDURATA"));
    lbDurata = label("lbDurata", QStringLiteral("Durata"), d);
    form->addRow(lbDurata, xdlDurata);

    xdlFlesIn = flexLookup("xdlFlesIn", QStringLiteral("IFLESIN"));
    lbFlesIn = label("lbFlesIn", QStringLiteral("Flessibilità Ingresso"), d);
    form->addRow(lbFlesIn, xdlFlesIn);
    xdlFlesOut = flexLookup("xdlFlesOut", QStringLiteral("IFLESOUT"));
    lbFlesOut = label("lbFlesOut", QStringLiteral("Flessibilità Uscita"), d);
    form->addRow(lbFlesOut, xdlFlesOut);

    // pause: the minutes edit holds every value its check allows (up to 120)
    xdbckPausa = check("xdbckPausa", QStringLiteral("Pausa obbligatoria di minuti :"), QStringLiteral("LTURPAUSA"));
    xneMinPausa = edit("xneMinPausa", QStringLiteral("ITURPAUSAMIN"), TQzDBEdit::ekInteger, 3);
    // The validator lets numbers of up to three digits be typed; the limit of 120 is left to
    // OnValidate, which can answer with a message.
    xneMinPausa->setValidator(new QIntValidator(0, 999, xneMinPausa));
    xneMinPausa->OnValidate = [this](TQzDBEdit *, const QString &t) { return xneMinPausaValidate(t); };
    lbPausaDopoOre = label("lbPausaDopoOre", QStringLiteral("dopo ore di lavoro : "), d);
    xdlPausaDopoOre = timeLookup("xdlPausaDopoOre", QStringLiteral("ITURPAUSADOPOORE"));
    form->addRow(ZetFormRow(d, {xdbckPausa, xneMinPausa, lbPausaDopoOre, xdlPausaDopoOre}));
    lbPausaNota = ZetRedNote(QStringLiteral("NOTA: Se il campo DOPO ORE DI LAVORO è zero la pausa obbligatoria è da "
                                            "considerarsi relativa al campo DURATA del turno."), d);
    lbPausaNota->setObjectName(QStringLiteral("lbPausaNota"));
    form->addRow(lbPausaNota);
    xdbckPausaScala = check("xdbckPausaScala",
                            QStringLiteral("Detrai la pausa al di sotto delle ore previste nel campo dopo ore di lavoro."),
                            QStringLiteral("LTURPAUSASCALA"));
    form->addRow(xdbckPausaScala);
    xdbckControlPausa = check("xdbckControlPausa",
                              QStringLiteral("Controlla che la DURATA della pausa sia SEMPRE eseguita completamente."),
                              QStringLiteral("LTURCONTROLPAUSA"));
    form->addRow(xdbckControlPausa);

    // night work bonus
    xdbckControlSerale = check("xdbckControlSerale", QString(), QStringLiteral("LTURCONTROLSERALE"));
    // The checkbox is created without text because its caption holds the night hours. This call
    // must follow its creation, and the zeros stand until the window passes the configured hours.
    SetNightWindow(0, 0);
    form->addRow(xdbckControlSerale);
    xneMingiftHowMany = edit("xneMingiftHowMany", QStringLiteral("ITURGIFTHOWMANYMIN"), TQzDBEdit::ekInteger, 2);
    xneMingiftHowMany->setValidator(new QIntValidator(0, 99, xneMingiftHowMany));
    xneMingiftHowMany->OnValidate = [this](TQzDBEdit *, const QString &t) { return xneMingiftHowManyValidate(t); };
    xneGiftAfterMin = edit("xneGiftAfterMin", QStringLiteral("ITURGIFTAFTERMIN"), TQzDBEdit::ekInteger, 2);
    xneGiftAfterMin->setValidator(new QIntValidator(0, 99, xneGiftAfterMin));
    xneGiftAfterMin->OnValidate = [this](TQzDBEdit *, const QString &t) { return xneGiftAfterMinValidate(t); };
    form->addRow(ZetFormRow(d, {label("lbRegala", QStringLiteral("regala "), d), xneMingiftHowMany,
                                label("lbMinutiOgni", QStringLiteral("minuti di lavoro ogni "), d), xneGiftAfterMin,
                                label("lbMinutiLavorati", QStringLiteral("minuti lavorati."), d)}));
    xdbckGiftIngPrfQua = check("xdbckGiftIngPrfQua", QStringLiteral("Ignora Profilo Quadratura"),
                               QStringLiteral("LTURGIFTINGPRFQUA"));
    form->addRow(xdbckGiftIngPrfQua);

    // split of the clock-ins after midnight
    xdbckControlNott = check("xdbckControlNott",
                             QStringLiteral("Controlla timbrature dopo mezzanotte: se l'ultima timbratura è dopo le 24.00 "
                                            "inserisci le timbrature fittizie alle ore 24.00 e 00.00"),
                             QStringLiteral("LTURCONTROLNOTT"));
    form->addRow(xdbckControlNott);
    lbControlNottNota = ZetRedNote(QStringLiteral("DA NON CONFONDERE CON IL TURNO DI LAVORO NOTTURNO! Con il controllo "
                                                  "abilitato, se il servizio termina dopo le 24.00 il programma inserisce "
                                                  "automaticamente una timbratura di uscita alle ore 24.00 e una di entrata "
                                                  "alle ore 00.00 del giorno successivo, in modo che le ore vengano "
                                                  "conteggiate correttamente sui due giorni lavorativi."), d);
    lbControlNottNota->setObjectName(QStringLiteral("lbControlNottNota"));
    form->addRow(lbControlNottNota);

    // times come only from the minute list
    for (TQzDBLookupEdit *l : {xdlIn, xdlOut, xdlDurata, xdlPausaDopoOre}) {
        // eventFilter acts only on edits listed in m_timeEdits, so a time edit needs both steps:
        // the filter installed and its entry in the list.
        l->edText->installEventFilter(this);
        m_timeEdits << l->edText;
    }
    // xdlDurata is left out because CalcShiftDuration writes it. A change of xdlPausaDopoOre also
    // has the duration worked out again, from entry and exit alone.
    for (TQzDBLookupEdit *l : {xdlIn, xdlOut, xdlPausaDopoOre})
        connect(l, &TQzDBLookupEdit::KeyChanged, this, &TfrZETTurni::xdlInChangeFKValue);

    const QString asc = QStringLiteral("STURCOD");
    // SOREMINSDESC, SOREMINSDESC_1 and SOREMINSDESC_2 are the texts of entry, exit and duration,
    // and SFLESCOD and SFLESCOD_1 those of the two flexibilities; the suffix keeps equal column
    // names apart. The description sorts by STURSORTDESC instead of the text shown.
    SetColumns({
        {QStringLiteral("ITURID"), QString(), -1, false, QString()},
        {QStringLiteral("STURCOD"), QStringLiteral("Cod."), -1, true, asc},
        {QStringLiteral("STURLDESC"), QString(), -1, false, QString()},
        {QStringLiteral("STURSDESC"), QStringLiteral("Descrizione"), 350, true, QStringLiteral("STURSORTDESC")},
        {QStringLiteral("IOREMININ"), QStringLiteral("Ora E"), -1, false, QString()},
        {QStringLiteral("STSALDESC"), QStringLiteral("Tipologie di servizio"), -1, true, QString()},
        {QStringLiteral("IFLESIN"), QString(), -1, false, QString()},
        {QStringLiteral("IOREMINOUT"), QString(), -1, false, QString()},
        {QStringLiteral("IFLESOUT"), QString(), -1, false, QString()},
        {QStringLiteral("ITSAID"), QString(), -1, false, QString()},
        {QStringLiteral("ITURDURATA"), QString(), -1, false, QString()},
        {QStringLiteral("ITURPRESENZA"), QString(), -1, false, QString()},
        {QStringLiteral("DSTART"), QString(), -1, false, QString()},
        {QStringLiteral("DINSERT"), QString(), -1, false, QString()},
        {QStringLiteral("DEND"), QString(), -1, false, QString()},
        {QStringLiteral("SOREMINSDESC"), QStringLiteral("Ora Ingresso"), -1, true, QString()},
        {QStringLiteral("SOREMINSDESC_1"), QStringLiteral("Ora Uscita"), -1, true, QString()},
        {QStringLiteral("SOREMINSDESC_2"), QStringLiteral("Durata"), -1, true, QString()},
        {QStringLiteral("SFLESCOD"), QStringLiteral("Fles. Ingresso"), -1, true, QString()},
        {QStringLiteral("SFLESCOD_1"), QStringLiteral("Fles. Uscita"), -1, true, QString()},
    });
    // the list shows texts joined from other tables, which only a new read brings
    SetRefreshAfterPost(true);
}

void TfrZETTurni::SetNightWindow(int startMinutes, int endMinutes)
{
    // Both values go in with one arg call, so the text of the first cannot be mistaken for a
    // placeholder. xdbckControlSerale must exist by now, which the constructor ensures before its
    // own call.
    xdbckControlSerale->setText(
        QString::fromUtf8(kNightCaption).arg(MinutesToText(startMinutes), MinutesToText(endMinutes)));
}

void TfrZETTurni::xdblShowSearchForm(TQzDBLookupEdit *sender, TfmQzSearch *dialog)
{
    SetupTurniSearch(sender, dialog);
}

// Chooses titles, columns and width by the sender's data field; a field not listed leaves the
// dialog as it is.
void TfrZETTurni::SetupTurniSearch(TQzDBLookupEdit *sender, TfmQzSearch *dialog)
{
    if (!sender || !dialog)
        return;
    // columns beyond those named stay out of sight and out of the search
    auto columns = [dialog](const QStringList &titles, const QStringList &searchNames) {
        // Column 0 is the key: it stays hidden but can be searched. The flexibility query selects
        // 7 columns and names 3, so columns 3 to 6 are neither shown nor searched.
        for (int i = 0; i < dialog->ColumnCount(); ++i) {
            const bool named = i < titles.size();
            dialog->SetColumnVisible(i, named && i > 0);
            dialog->SetColumnSearchable(i, named);
            if (named && i > 0)
                dialog->SetColumnTitle(i, titles.at(i));
            // Queries that join tables pass names with their alias, so a condition put into the
            // statement stays unambiguous; the flexibility query reads one table and passes none.
            if (i < searchNames.size())
                dialog->SetColumnSearchName(i, searchNames.at(i));
        }
    };
    const QString field = sender->DataField().toUpper();
    if (field == QLatin1String("IOREMININ") || field == QLatin1String("IOREMINOUT")
        || field == QLatin1String("ITURDURATA") || field == QLatin1String("ITURPAUSADOPOORE")) {
        columns({QString(), QStringLiteral("Ore Minuti")},
                {QStringLiteral("ora.IOREMINID"), QStringLiteral("ora.SOREMINSDESC")});
        dialog->SetFormWidth(250);
    } else if (field == QLatin1String("IFLESIN") || field == QLatin1String("IFLESOUT")) {
        dialog->setWindowTitle(QStringLiteral("Flessibilita'"));
        columns({QString(), QStringLiteral("Codice"), lbFlesIn->text()}, {});
        dialog->SetFormWidth(400);
    } else if (field == QLatin1String("ITSAID")) {
        dialog->setWindowTitle(QStringLiteral("Tipo Turno"));
        columns({QString(), QStringLiteral("Codice"), QStringLiteral("Tipo")},
                {QStringLiteral("tsa.ITSAID"), QStringLiteral("tsa.ITSACOD"), QStringLiteral("tsa.STSASDESC")});
        dialog->SetFormWidth(400);
    }
}

int TfrZETTurni::SearchKeyDown(int key)
{
    // Maps the keys IsAlphaNum accepts to F8, the search key; other keys come back unchanged,
    // which tells eventFilter to let them pass.
    return IsAlphaNum(key) ? int(Qt::Key_F8) : key;
}

bool TfrZETTurni::eventFilter(QObject *o, QEvent *e)
{
    // The release is caught along with the press, or the edit would receive a release for a key it
    // never saw pressed.
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && m_timeEdits.contains(o)) {
        auto *k = static_cast<QKeyEvent *>(e);
        const int key = SearchKeyDown(k->key());
        if (key != k->key()) {
            if (e->type() == QEvent::KeyPress) {
                // handed on as F8, which the lookup answers with its search
                QKeyEvent f8(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
                // The new event passes through this same filter. SearchKeyDown returns F8 for F8,
                // so the key counts as unchanged and the event goes on to the base class without a
                // loop.
                QCoreApplication::sendEvent(o, &f8);
            }
            // The typed character is consumed here and does not reach the edit.
            return true;
        }
    }
    return TfrQzDBRWGrid::eventFilter(o, e);
}

void TfrZETTurni::xdlInChangeFKValue()
{
    CalcShiftDuration();
}

// Reads the two time lookups and writes the result to xdlDurata. With one of the times missing it
// returns false and leaves the duration as it was.
bool TfrZETTurni::CalcShiftDuration()
{
    int duration = 0;
    bool night = false;
    if (!ShiftDuration(xdlIn->KeyValue(), xdlOut->KeyValue(), duration, night))
        return false;
    // The minutes serve directly as a key of the minute list: a shift from 1320 to 360 selects key
    // 480, and the message about night work follows.
    xdlDurata->SetKeyValue(duration);
    if (night)
        QzMessageDlg(QStringLiteral("Turno notturno"), mtInformation, mbOK);
    return true;
}

QString TfrZETTurni::xneMinPausaValidate(const QString &text)
{
    // Both ends of the range are allowed and an empty edit counts as 0: 120 passes, 121 is
    // refused.
    const int v = typedNumber(text);
    if (v < 0 || v > 120)
        return QStringLiteral("Pausa non compresa tra 0 e 120 minuti");
    return QString();
}

QString TfrZETTurni::xneMingiftHowManyValidate(const QString &text)
{
    // With the night check off the value does not matter. With it on at least 1 is needed, so an
    // empty edit, which counts as 0, is refused.
    if (xdbckControlSerale->isChecked() && typedNumber(text) < 1)
        return QStringLiteral("Controllo lavoro notturno: i minuti da \"regalare\" devono essere superiori a 0");
    return QString();
}

QString TfrZETTurni::xneGiftAfterMinValidate(const QString &text)
{
    // The same rule for the interval: a bonus every 0 minutes would have no meaning, so 1 is the
    // least accepted while the night check is on.
    if (xdbckControlSerale->isChecked() && typedNumber(text) < 1)
        return QStringLiteral("Controllo lavoro notturno: il numero di minuti dopo cui \"regalare\" servizio non può "
                              "essere uguale a 0");
    return QString();
}
