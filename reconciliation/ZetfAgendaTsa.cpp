/*
 * Guides the user through assigning one service or absence type to several people over a period.
 * The first page collects dates, times and type, the second the people, and the last shows a
 * summary. CanChangePage guards the way out of the first page, and CheckButtons decides when Next
 * is available. Request turns the controls into one TZetAgendaRequest, used both for the people in
 * the summary and for the run, which acAssegnaExecute hands to TZetAgendaTsa. The time lists share
 * one query, and the duration is worked out from their row numbers.
 */
#include "reconciliation/ZetfAgendaTsa.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>
#include "core/ZetrDblSelectPer.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzConnection.h"
#include "suite/QzDBDateEdit.h"
#include "suite/QzEnum.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzWait.h"

// Registers a factory under the class name, so the window can be created from that string.
// Renaming the class without keeping the string would break such lookups.
static QzRegisterClass regAgendaTsa(QStringLiteral("TfmZetAgendaTsa"),
                                    [](QWidget *p) -> QWidget * { return new TfmZetAgendaTsa(p); });

namespace {

QLabel *redHeading(const QString &text, QWidget *parent, const char *name)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    l->setWordWrap(true);
    return l;
}

QComboBox *minuteCombo(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    // a short scrolling list instead of one as tall as the screen; typing "08.30" finds a time
    c->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    // The limit of 16 rows takes effect because of the style sheet above: with a menu-like popup
    // Qt ignores it.
    c->setMaxVisibleItems(16);
    c->setMinimumWidth(90);
    return c;
}

} // namespace

TfmZetAgendaTsa::TfmZetAgendaTsa(QWidget *parent) : TfmQzWizard(parent)
{
    setObjectName(QStringLiteral("fmZetAgendaTsa"));
    setWindowTitle(QStringLiteral("Inserimento Giustificativi"));
    resize(860, 600);

    tsPeriodo = AddPage(QStringLiteral("tsPeriodo"), QStringLiteral("Scegli il periodo"));
    {
        auto *g = new QGridLayout(tsPeriodo);
        // r is the current grid row and moves on with the last widget placed in that row. A widget
        // added in the middle of a row must leave r alone, or the rest of the row slips down.
        int r = 0;
        laIntesta1 = redHeading(QStringLiteral("Scegliere il periodo per cui si vuole assegnare la Tipologia di Servizio. "),
                                tsPeriodo, "laIntesta1");
        g->addWidget(laIntesta1, r++, 0, 1, 6);
        g->addWidget(new QLabel(QStringLiteral("dal giorno"), tsPeriodo), r, 0);
        deDayFrom = new TQzDBDateEdit(tsPeriodo);
        deDayFrom->setObjectName(QStringLiteral("deDayFrom"));
        deDayFrom->setEnabled(true);
        g->addWidget(deDayFrom, r, 1);
        g->addWidget(new QLabel(QStringLiteral("al giorno"), tsPeriodo), r, 2);
        deDayTo = new TQzDBDateEdit(tsPeriodo);
        deDayTo->setObjectName(QStringLiteral("deDayTo"));
        deDayTo->setEnabled(true);
        g->addWidget(deDayTo, r++, 3);
        g->setRowMinimumHeight(r++, 12);

        Label4 = redHeading(QStringLiteral("Scegliere l'intervallo temporale"), tsPeriodo, "Label4");
        g->addWidget(Label4, r++, 0, 1, 6);
        ckAllDay = new QCheckBox(QStringLiteral("Tutto il giorno"), tsPeriodo);
        ckAllDay->setObjectName(QStringLiteral("ckAllDay"));
        g->addWidget(ckAllDay, r, 0);
        laDurata = new QLabel(QStringLiteral(": Durata pari al numero di ore di lavoro previste\nper il giorno di inserimento"),
                              tsPeriodo);
        laDurata->setObjectName(QStringLiteral("laDurata"));
        g->addWidget(laDurata, r++, 1, 1, 5);
        laOreFrom = new QLabel(QStringLiteral("dalle ore"), tsPeriodo);
        laOreFrom->setObjectName(QStringLiteral("laOreFrom"));
        g->addWidget(laOreFrom, r, 0);
        cbOreFrom = minuteCombo(tsPeriodo, "cbOreFrom");
        g->addWidget(cbOreFrom, r, 1);
        laOreTo = new QLabel(QStringLiteral("alle ore"), tsPeriodo);
        laOreTo->setObjectName(QStringLiteral("laOreTo"));
        g->addWidget(laOreTo, r, 2);
        cbOreTo = minuteCombo(tsPeriodo, "cbOreTo");
        g->addWidget(cbOreTo, r, 3);
        lbDurata = new QLabel(QStringLiteral("durata:"), tsPeriodo);
        lbDurata->setObjectName(QStringLiteral("lbDurata"));
        g->addWidget(lbDurata, r, 4);
        cbDurata = minuteCombo(tsPeriodo, "cbDurata");
        g->addWidget(cbDurata, r++, 5);
        cbAllDay = minuteCombo(tsPeriodo, "cbAllDay");
        cbAllDay->setVisible(false);
        ckDomenica = new QCheckBox(QStringLiteral("Comprendi le domeniche e i festivi"), tsPeriodo);
        ckDomenica->setObjectName(QStringLiteral("ckDomenica"));
        g->addWidget(ckDomenica, r++, 0, 1, 6);
        chkComprNoTurno = new QCheckBox(QStringLiteral("Comprendi i giorni privi di turno lavorativo"), tsPeriodo);
        chkComprNoTurno->setObjectName(QStringLiteral("chkComprNoTurno"));
        g->addWidget(chkComprNoTurno, r++, 0, 1, 6);
        g->setRowMinimumHeight(r++, 12);

        laTsa = redHeading(QStringLiteral("Scegli la Tipologia di Servizio/Assenza da Assegnare"), tsPeriodo, "laTsa");
        g->addWidget(laTsa, r++, 0, 1, 6);
        cbTsa = new QComboBox(tsPeriodo);
        cbTsa->setObjectName(QStringLiteral("cbTsa"));
        cbTsa->setMaxVisibleItems(20);
        g->addWidget(cbTsa, r++, 0, 1, 6);
        g->setRowStretch(r, 1);
        g->setColumnStretch(6, 1);
        for (int c = 0; c < 6; ++c)
            g->setColumnMinimumWidth(c, 80);
    }

    tsAna = AddPage(QStringLiteral("tsAna"), QStringLiteral("Scegli i soggetti anagrafici"));
    {
        auto *l = new QVBoxLayout(tsAna);
        frZetDblSelectPer1 = new TfrZetDblSelectPer(tsAna);
        frZetDblSelectPer1->setObjectName(QStringLiteral("frZetDblSelectPer1"));
        l->addWidget(frZetDblSelectPer1);
    }

    tsEnd = AddPage(QStringLiteral("tsEnd"), QStringLiteral("Riepilogo"));
    {
        auto *l = new QVBoxLayout(tsEnd);
        meLog = new QPlainTextEdit(tsEnd);
        meLog->setObjectName(QStringLiteral("meLog"));
        meLog->setReadOnly(true);
        meLog->setLineWrapMode(QPlainTextEdit::NoWrap);
        l->addWidget(meLog);
    }

    acAssegna = new QAction(QStringLiteral("Applica"), this);
    acAssegna->setObjectName(QStringLiteral("acAssegna"));
    connect(acAssegna, &QAction::triggered, this, &TfmZetAgendaTsa::acAssegnaExecute);
    buOk->setText(QStringLiteral("Applica"));

    connect(ckAllDay, &QCheckBox::clicked, this, &TfmZetAgendaTsa::ckAllDayClick);
    // The time lists use activated, which fires on the user's choice and not on setCurrentIndex.
    // The resets in SetDurationControls therefore do not start a recalculation. cbTsa uses
    // currentIndexChanged, so a change made by code also reaches cbTsaChange.
    connect(cbOreFrom, qOverload<int>(&QComboBox::activated), this, [this](int) { cbOreFromChange(); });
    connect(cbOreTo, qOverload<int>(&QComboBox::activated), this, [this](int) { cbOreToChange(); });
    connect(cbTsa, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) { cbTsaChange(); });
    connect(frZetDblSelectPer1, &TfrZetDblSelectPer::lvRightChange, this, [this]() { CheckButtons(); });

    // Has to come last: it fills the lists and switches pages, which needs the widgets and
    // connections made above.
    FormCreate();
}

void TfmZetAgendaTsa::FormCreate()
{
    const QSqlDatabase db = qqoQzGlobConn();
    // A failed load is reported and the window still opens. If the type list stayed empty, Next
    // cannot be enabled, because both cbTsaChange and CheckButtons require a selected type.
    try {
        LoadEnumValues(cbTsa, db, TZetAgendaTsa::TypeListSql());
        for (QComboBox *c : {cbOreFrom, cbOreTo, cbDurata, cbAllDay}) {
            // All four lists come from the same query, so a given row means the same time in each
            // of them. cbOreToChange and ValidateInsertPeriod depend on this when they compare or
            // subtract row numbers.
            LoadEnumValues(c, db, TZetAgendaTsa::MinuteListSql());
            c->setCurrentIndex(c->count() > 0 ? 0 : -1);
        }
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
    GoToPage(PageIndex(QStringLiteral("tsPeriodo")));
    // Clears the first rows just selected in the start, end and duration lists, so the user begins
    // with no times chosen.
    SetDurationControls(false);
    // Done after loading and page change, since either may have touched the button.
    buNext->setEnabled(false);
}

int TfmZetAgendaTsa::ComboValue(const QComboBox *combo)
{
    return EnumSelectedId(combo, 0);
}

void TfmZetAgendaTsa::SetDurationControls(bool wholeDay)
{
    // Both directions of the switch clear the times, so ticking the whole-day box and unticking it
    // again discards what had been chosen. Start, end and duration are hidden for a whole day and
    // replaced by the explanatory label.
    cbOreFrom->setCurrentIndex(-1);
    cbOreTo->setCurrentIndex(-1);
    cbDurata->setCurrentIndex(-1);
    cbAllDay->setCurrentIndex(cbAllDay->count() > 0 ? 0 : -1);
    cbAllDay->setVisible(false);
    for (QWidget *w : std::initializer_list<QWidget *>{cbOreFrom, cbOreTo, cbDurata, laOreFrom, laOreTo, lbDurata})
        w->setVisible(!wholeDay);
    laDurata->setVisible(wholeDay);
}

void TfmZetAgendaTsa::ckAllDayClick()
{
    SetDurationControls(ckAllDay->isChecked());
    CheckButtons();
}

void TfmZetAgendaTsa::cbOreToChange()
{
    // With no end chosen there is nothing to measure, and the duration stays as it is.
    const int end = cbOreTo->currentIndex();
    if (end < 0)
        return;
    // No start chosen counts as 00.00.
    const int diff = end - qMax(0, cbOreFrom->currentIndex());
    // The distance in rows between start and end is itself the row of the duration: start at row
    // 10 and end at row 14 select row 4 of cbDurata. This holds while the list starts at 00.00 and
    // rises in even steps. An end before the start gives a negative distance and clears the
    // duration. The user can still pick another duration, which lasts until the next
    // recalculation.
    cbDurata->setCurrentIndex(diff >= 0 && diff < cbDurata->count() ? diff : -1);
}

void TfmZetAgendaTsa::cbOreFromChange()
{
    // The work is left to cbOreToChange, so a start picked before any end does not alter the
    // duration.
    if (cbOreFrom->currentIndex() > 0)
        cbOreToChange();
}

void TfmZetAgendaTsa::cbTsaChange()
{
    // Enables Next directly, without going through CheckButtons. Dates and times are not looked at
    // here; CanChangePage checks them when the user tries to move on.
    if (cbTsa->currentIndex() >= 0 && CurrentPage() == PageIndex(QStringLiteral("tsPeriodo")))
        buNext->setEnabled(true);
}

void TfmZetAgendaTsa::CheckButtons()
{
    TfmQzWizard::CheckButtons();
    // The code below uses both the period page and the people picker, so nothing is done until
    // both exist.
    if (!tsPeriodo || !frZetDblSelectPer1)
        return;
    const int page = CurrentPage();
    // The base class sets the buttons first, and the page conditions can then just take Next away,
    // not grant it. The first page needs a chosen type, the second an ItemIndex other than -1 in
    // the right-hand list, and the summary has no next page. lvRightChange calls this again
    // whenever the picker reports a change.
    if (page == PageIndex(QStringLiteral("tsPeriodo")))
        buNext->setEnabled(buNext->isEnabled() && cbTsa->currentIndex() >= 0);
    else if (page == PageIndex(QStringLiteral("tsAna")))
        buNext->setEnabled(buNext->isEnabled()
                           && TfrQzDoubleListView::ItemIndex(frZetDblSelectPer1->lvRight) != -1);
    else if (page == PageIndex(QStringLiteral("tsEnd")))
        buNext->setEnabled(false);
}

bool TfmZetAgendaTsa::ValidateInsertPeriod()
{
    const QDate from = deDayFrom->Date(), to = deDayTo->Date();
    // Missing dates end the check at once, because comparing them would mean nothing. The later
    // checks do not stop at the first problem, so a reversed period and a wrong interval are both
    // reported in one attempt.
    if (!from.isValid() || !to.isValid()) {
        QzMessageDlg(QStringLiteral("Il periodo di inserimento risulta non correttamente inserito!Controllare le date."),
                     mtError, mbOK);
        return false;
    }
    bool ok = true;
    if (from > to) {
        QzMessageDlg(QStringLiteral("Data finale deve essere maggiore o uguale a quella iniziale"), mtError, mbOK);
        ok = false;
    }
    if (ckAllDay->isChecked()) {
        if (cbAllDay->currentIndex() < 0 && cbAllDay->count() > 0)
            cbAllDay->setCurrentIndex(0);
    } else if (cbOreTo->currentIndex() <= cbOreFrom->currentIndex()) {
        QzMessageDlg(QStringLiteral("Ora finale deve essere maggiore di quella iniziale"), mtError, mbOK);
        ok = false;
    }
    return ok;
}

bool TfmZetAgendaTsa::CanChangePage(int from, int, bool forward)
{
    // Going back, or leaving any other page, needs no validation.
    if (!forward || from != PageIndex(QStringLiteral("tsPeriodo")))
        return true;
    if (!ValidateInsertPeriod())
        return false;
    // A duration of 00.00 would write a justification that lasts nothing.
    if (!ckAllDay->isChecked() && ComboValue(cbDurata) == 0) {
        QzMessageDlg(QStringLiteral("Non risulta impostata una durata per il giustificativo da inserire!\nImpossibile procedere."),
                     mtError, mbOK);
        return false;
    }
    if (cbTsa->currentIndex() < 0) {
        QzMessageDlg(QStringLiteral("Non risulta selezionato nessun giustificativo da inserire!\nImpossibile procedere."),
                     mtError, mbOK);
        return false;
    }
    return true;
}

void TfmZetAgendaTsa::PageChanged(int index)
{
    // The summary is rebuilt on each arrival, so it follows changes made after going back.
    if (index == PageIndex(QStringLiteral("tsEnd")))
        WriteSummary();
}

TZetAgendaRequest TfmZetAgendaTsa::Request() const
{
    TZetAgendaRequest r;
    r.itsaid = ComboValue(cbTsa);
    r.from = deDayFrom->Date();
    r.to = deDayTo->Date();
    r.allDay = ckAllDay->isChecked();
    // For a whole day the minutes and duration keep the defaults of the request, and allDay tells
    // the run to disregard the hidden time lists.
    if (!r.allDay) {
        r.fromMinute = ComboValue(cbOreFrom);
        r.toMinute = ComboValue(cbOreTo);
        r.duration = ComboValue(cbDurata);
    }
    r.includeHolidays = ckDomenica->isChecked();
    r.includeNoShift = chkComprNoTurno->isChecked();
    // The picker lists a person once per badge: each person is done once.
    QSet<int> seen;
    // Goes through the whole right-hand list, not just its selected rows. For a repeated person
    // the first row wins, so its caption is the one shown in messages, and the order of the list
    // is kept.
    const QTreeWidget *lv = frZetDblSelectPer1->lvRight;
    for (int i = 0; i < lv->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *it = lv->topLevelItem(i);
        const int id = TfrQzDoubleListView::ItemData(it).toInt();
        if (seen.contains(id))
            continue;
        seen.insert(id);
        r.people << TZetAgendaPerson{id, it->text(0)};
    }
    return r;
}

void TfmZetAgendaTsa::WriteSummary()
{
    const QString rule(130, QLatin1Char('='));
    QStringList lines;
    lines << rule
          << QStringLiteral("Premere Applica per assegnare la seguente tipologia di servizio/assenza ") + cbTsa->currentText()
          << QStringLiteral("per il periodo da ") + deDayFrom->text() + QStringLiteral(" a ") + deDayTo->text();
    if (ckAllDay->isChecked())
        lines << QStringLiteral("Ogni giustificativo ha durata pari a TUTTO IL GIORNO LAVORATIVO");
    else
        lines << QStringLiteral("Ogni giustificativo ha valore dalle ") + cbOreFrom->currentText()
                     + QStringLiteral(" alle ") + cbOreTo->currentText() + QStringLiteral(" con durata totale di ")
                     + cbDurata->currentText() + QStringLiteral(" ore.");
    lines << QStringLiteral("per i seguenti soggetti anagrafici:");
    // Taking the people from Request shows them without repeats, just as the run will receive
    // them. The temporary request lives through the loop because the loop binds directly to its
    // member; a getter returning a reference in between would end that.
    for (const TZetAgendaPerson &p : Request().people)
        lines << p.caption;
    lines << QStringLiteral("Premere Annulla per annullare l'operazione ") << rule;
    meLog->setPlainText(lines.join(QLatin1Char('\n')));
}

void TfmZetAgendaTsa::OkClick()
{
    // Goes through the action so that the button and any other trigger of acAssegna share one
    // path.
    acAssegna->trigger();
}

void TfmZetAgendaTsa::acAssegnaExecute()
{
    // The request is read again from the controls, not from the summary text. With nobody in it
    // the method ends without a message.
    const TZetAgendaRequest request = Request();
    if (request.people.isEmpty())
        return;
    TfmQzWait wait(nullptr);
    wait.SetMessage(QStringLiteral("Inserimento dei giustificativi in corso..."));
    // One step per distinct person, matching the single StepBy made for each OnPersonHandled call.
    wait.SetRange(0, int(request.people.size()));
    TZetAgendaTsa agenda(qqoQzGlobConn());
    // Called back during the run, which waits for the answer. "No" is the default button, so a
    // hasty Enter does not add a second justification to the day.
    agenda.AskDuplicate = [](const TZetAgendaPerson &person, const QDate &day) {
        return QzMessageDlg(QStringLiteral("Esiste già un giustificativo per il giorno ")
                                + day.toString(QStringLiteral("dd/MM/yyyy"))
                                + QStringLiteral(" per il soggetto anagrafico ") + person.caption
                                + QStringLiteral("\nVuoi aggiungere lo stesso il giustificativo?"),
                            mtConfirmation, mbYesNo, 0, mbNo) == mrYes;
    };
    // The callback holds a reference to wait, which is valid because wait is declared before
    // agenda and so outlives it.
    agenda.OnPersonHandled = [&wait](int) { wait.StepBy(1); };
    wait.ShowWait();
    TZetAgendaResult result;
    try {
        result = agenda.Run(request);
    } catch (const QzError &e) {
        // The wait window is closed before any message, here and after a normal end. An error
        // skips the final message, since no result was returned.
        wait.CloseWait();
        QzMessageDlg(e.message(), mtError, mbOK);
        return;
    }
    wait.CloseWait();
    // The icon follows the outcome: information when AllDone holds, a warning otherwise. The
    // wizard is not closed here.
    QzMessageDlg(TZetAgendaTsa::FinalMessage(result), result.AllDone() ? mtInformation : mtWarning, mbOK);
}
