/*
 * Edits the reconciled clock-ins of a day beside a view of the terminal clock-ins, and can turn
 * cause codes into justifications. The direction is not a bound field: cbVerso passes it to the
 * dataset as the parameter STMBQVERSO, and DataChange copies the row's value back into the box
 * while browsing. DataChange also reloads the terminal view when the day changes. After a post the
 * row is handed to MarkManualIntervention and the dataset is refreshed. JustificationsInserted
 * tells listeners that the insertion from cause codes has run.
 */
#include "reconciliation/ZetrQuaTmb.h"
#include "reconciliation/ZetRViewTmbOrg.h"
#include "reconciliation/ZetmQuadra.h"
#include "reconciliation/ZetuQuaTabs.h"
#include "reconciliation/ZetuQuadra.h"
#include "suite/QzDBEdits.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSearchForm.h"
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Null ids become 0, so a day or clock-in without a value is passed on as id 0.
int intOf(const QVariant &v) { return v.isNull() ? 0 : v.toInt(); }
}

TfrZetQuaTmb::TfrZetQuaTmb(QWidget *parent) : TfrQzDBRWGrid(parent)
{
    setObjectName(QStringLiteral("frZetQuaTmb"));
    setToolTip(QStringLiteral("Timbrature"));
    QWidget *d = tsDetail;
    QFormLayout *form = DetailForm();

    xdblTmb = ZetTimeLookup("xdblTmb", xdsMain, QStringLiteral("ITMBQORA"), d);
    // The validators return a message to refuse the value and an empty text to accept it.
    xdblTmb->OnValidate = [this](TQzDBLookupEdit *) { return xdblTmbValidate(); };
    connect(xdblTmb, &TQzDBLookupEdit::ShowSearchForm, this, &TfrZetQuaTmb::xdblTmbShowSearchForm);
    laTmb = new QLabel(QStringLiteral("Timbratura"), d);
    laTmb->setObjectName(QStringLiteral("laTmb"));
    form->addRow(laTmb, xdblTmb);

    cbVerso = new QComboBox(d);
    cbVerso->setObjectName(QStringLiteral("cbVerso"));
    // The order of the items is a contract: ChosenVerso and DataChange take index 0 as "0" and
    // index 1 as "1".
    cbVerso->addItems({QStringLiteral("ENTRATA"), QStringLiteral("USCITA")});
    cbVerso->setCurrentIndex(0);
    cbVerso->setMaximumWidth(160);
    auto *laVerso = new QLabel(QStringLiteral("Verso"), d);
    laVerso->setObjectName(QStringLiteral("laVerso"));
    form->addRow(laVerso, cbVerso);
    // only a choice of the user puts the row into edit
    connect(cbVerso, QOverload<int>::of(&QComboBox::activated), this, &TfrZetQuaTmb::cbVersoChange);
    // Unlike activated, this signal also comes when code moves the box, so the parameter follows
    // both kinds of change.
    connect(cbVerso, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this]() {
        if (DataSet())
            DataSet()->SetParam(QStringLiteral("STMBQVERSO"), ChosenVerso());
    });

    xdeCausalCode = new TQzDBEdit(d);
    xdeCausalCode->setObjectName(QStringLiteral("xdeCausalCode"));
    xdeCausalCode->setMaxLength(20);
    xdeCausalCode->setMaximumWidth(120);
    xdeCausalCode->SetDataSource(xdsMain, QStringLiteral("STMBQCASUALCODE"));
    xdeCausalCode->OnValidate = [this](TQzDBEdit *, const QString &) { return xdeCausalCodeValidate(); };
    xdeCausalCode->installEventFilter(this);
    auto *laCausale = new QLabel(QStringLiteral("Causale"), d);
    laCausale->setObjectName(QStringLiteral("laCausale"));
    form->addRow(laCausale, xdeCausalCode);
    Label1 = new QLabel(QStringLiteral("00 = Nessuna Causale"), d);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    form->addRow(Label1);
    Label3 = new QLabel(QStringLiteral("E' necessaria una coppia di timbrature con la stessa causale per inserire il "
                                       "giustificativo"), d);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    form->addRow(Label3);

    xoaUtility = new QToolBar(this);
    xoaUtility->setObjectName(QStringLiteral("xoaUtility"));
    xacInsertGiu = new QAction(QStringLiteral("Inserisci Giustificativo da causale"), this);
    xacInsertGiu->setObjectName(QStringLiteral("xacInsertGiu"));
    xoaUtility->addAction(xacInsertGiu);
    // The toolbar makes the button when the action is added, so it can be named only after
    // addAction.
    if (QWidget *tb = xoaUtility->widgetForAction(xacInsertGiu))
        tb->setObjectName(QStringLiteral("tbInsGiu"));
    // The lambda drops the checked argument of triggered. In a direct connection its false, sent
    // by an action that is not checkable, would land in show and the warnings would not be
    // displayed.
    connect(xacInsertGiu, &QAction::triggered, this, [this]() { xacInsertGiuExecute(true); });
    // static_cast does not check the type: this relies on the base frame having a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, xoaUtility);

    // the grid and the terminal clock-ins side by side
    auto *pageLayout = static_cast<QVBoxLayout *>(layout());
    // removeWidget takes the pages out of the layout without deleting them; the splitter then
    // becomes their parent.
    pageLayout->removeWidget(pcMain);
    spMain = new QSplitter(Qt::Horizontal, this);
    spMain->setObjectName(QStringLiteral("spMain"));
    spMain->addWidget(pcMain);
    frZetViewTmbOrg1 = new TfrZetViewTmbOrg(spMain);
    frZetViewTmbOrg1->setObjectName(QStringLiteral("frZetViewTmbOrg1"));
    spMain->addWidget(frZetViewTmbOrg1);
    // The indexes follow the addWidget calls: 0 is the grid and form, 1 the terminal view.
    spMain->setStretchFactor(0, 3);
    spMain->setStretchFactor(1, 2);
    pageLayout->addWidget(spMain, 1);

    SetColumns({
        {QStringLiteral("ITMBIUQID"), QString(), -1, false, QString()},
        {QStringLiteral("IQUGID"), QString(), -1, false, QString()},
        {QStringLiteral("DTMBQDATA"), QStringLiteral("Data"), 90, true, QString()},
        {QStringLiteral("ITMBQORA"), QString(), -1, false, QString()},
        {QStringLiteral("TMB"), QStringLiteral("Timbratura"), 150, true, QString()},
        {QStringLiteral("STMBQVERSO"), QString(), -1, false, QString()},
        {QStringLiteral("SVERSO"), QStringLiteral("Verso"), -1, true, QString()},
        {QStringLiteral("STMBQCASUALCODE"), QStringLiteral("Causale"), -1, true, QString()},
        {QStringLiteral("DMODIFIED"), QStringLiteral("Intervento manuale"), 120, true, QString()},
    });
    SetFormatter(&TfrZetQuaTmb::Format);
    // a cancelled change shows the row's own direction again
    connect(xdsMain, &TQzDataSource::StateChange, this, [this]() { DataChange(); });
    if (dmZetQuadra)
        SetDataSet(dmZetQuadra->xqcQuaTmb);
}

TfrZetQuaTmb::~TfrZetQuaTmb()
{
    // The dataset comes from dmZetQuadra and not from this tab, so it is closed here but not
    // deleted.
    if (QzQueryCollection *ds = DataSet())
        ds->Close();
}

QVariant TfrZetQuaTmb::Format(const QString &field, const QVariant &value, int role)
{
    if (field.compare(QLatin1String("DMODIFIED"), Qt::CaseInsensitive) != 0)
        return QVariant();
    // Any value in DMODIFIED shows as yes and null as no; the value itself is not displayed.
    return YesNoCell(!value.isNull(), role);
}

QString TfrZetQuaTmb::ChosenVerso() const
{
    // A box with no selection, index -1, gives "0" as well.
    return cbVerso->currentIndex() == 1 ? QStringLiteral("1") : QStringLiteral("0");
}

void TfrZetQuaTmb::setVerso(int index)
{
    m_syncing = true;
    cbVerso->setCurrentIndex(index);
    m_syncing = false;
    // Set here too because setCurrentIndex sends no signal when the index stays the same, as when
    // AfterInsert asks for 0 and the box is already at 0.
    if (DataSet())
        DataSet()->SetParam(QStringLiteral("STMBQVERSO"), ChosenVerso());
}

void TfrZetQuaTmb::cbVersoChange()
{
    QzQueryCollection *ds = DataSet();
    // Goes on only for a browsed row. During an insert or edit the parameter already follows the
    // box, and no new edit has to be opened.
    if (m_syncing || !ds || ds->state() != QzQueryCollection::dsBrowse || ds->RecNo() < 0)
        return;
    // Read before the edit starts, because the display may be reset by it. Example: the row holds
    // "0" and the user picks index 1; whatever DataChange does in between, setVerso(1) puts the
    // pick back.
    const int chosen = cbVerso->currentIndex();
    xacEdit->trigger();
    // the edit shows the row again: the choice stays
    setVerso(chosen);
}

void TfrZetQuaTmb::DataChange()
{
    QzQueryCollection *ds = DataSet();
    if (!ds || !ds->Active())
        return;
    // Limited to browsing so that the stored value does not overwrite a choice made during an
    // edit. A direction other than "0" or "1" leaves the box unchanged.
    if (ds->state() == QzQueryCollection::dsBrowse && ds->RecNo() >= 0) {
        const QString verso = ds->FieldByName(QStringLiteral("STMBQVERSO")).toString().trimmed();
        if (verso == QLatin1String("0"))
            setVerso(0);
        else if (verso == QLatin1String("1"))
            setVerso(1);
    }
    // the terminal clock-ins follow the day row
    if (!dmZetQuadra || !dmZetQuadra->xqcQuadra->Active())
        return;
    QzQueryCollection *day = dmZetQuadra->xqcQuadra;
    // Without a current day row the key is null, which also differs from the key of a day shown
    // before and so leads to a reload.
    const QVariant key = day->RecNo() >= 0 ? day->FieldByName(QStringLiteral("IQUGID")) : QVariant();
    // Moving between clock-ins of the same day stops here, so the terminal view is not loaded
    // again for each row.
    if (key == m_lastDayKey && frZetViewTmbOrg1->xqcTmbOrig->Active())
        return;
    m_lastDayKey = key;
    Guarded([this, day]() {
        frZetViewTmbOrg1->LoadTerminalClockIns(intOf(day->FieldByName(QStringLiteral("IANAID"))),
                                               day->FieldByName(QStringLiteral("DQUGDATE")).toDate());
    });
}

void TfrZetQuaTmb::AfterInsert()
{
    // A new clock-in starts as an entry; the call also replaces the parameter left by the row
    // shown before.
    setVerso(0);
}

void TfrZetQuaTmb::AfterEdit()
{
    QuadModified = true;
}

void TfrZetQuaTmb::AfterPost()
{
    QuadModified = true;
    QzQueryCollection *ds = DataSet();
    // Order matters: the marking uses the key of the row just posted, and Refresh comes last so
    // that the grid can show what the marking changed.
    Guarded([ds]() {
        if (dmZetQuadra)
            dmZetQuadra->MarkManualIntervention(intOf(ds->FieldByName(QStringLiteral("ITMBIUQID"))));
        ds->Refresh();
    });
}

void TfrZetQuaTmb::AfterDelete()
{
    QuadModified = true;
}

QString TfrZetQuaTmb::xdblTmbValidate()
{
    // Tests the text shown and not the key, so a text of blanks counts as empty.
    if (xdblTmb->DisplayText().trimmed().isEmpty())
        return QStringLiteral("Impossibile inserire una timbratura vuota!");
    return QString();
}

QString TfrZetQuaTmb::xdeCausalCodeValidate()
{
    const QString code = xdeCausalCode->text().trimmed();
    // Written back only when trimming changed something, which avoids needless change signals.
    if (code != xdeCausalCode->text())
        xdeCausalCode->setText(code);
    // A clock-in may go without a cause, but a code that is given must lead to a type id above 0.
    if (code.isEmpty())
        return QString();
    const QSqlDatabase db = DataSet() ? DataSet()->Connection() : qqoQzGlobConn();
    if (TsaIdOfCauseCode(code, db) <= 0)
        return QStringLiteral("CODICE CAUSALE NON ESISTENTE NELLE TIPOLOGIE SERV.-ASS.");
    return QString();
}

void TfrZetQuaTmb::xdblTmbShowSearchForm(TQzDBLookupEdit *sender, TfmQzSearch *dialog)
{
    // Column settings are meant for the clock-in time alone, so a sender bound to another field is
    // ignored.
    if (!sender || !dialog || sender->DataField().compare(QLatin1String("ITMBQORA"), Qt::CaseInsensitive) != 0)
        return;
    dialog->setWindowTitle(laTmb->text());
    dialog->SetColumnSearchable(0, true);
    dialog->SetColumnVisible(0, false);
    dialog->SetColumnTitle(1, laTmb->text());
    dialog->SetColumnSearchable(1, true);
    dialog->SetColumnVisible(1, true);
    dialog->SetFormWidth(200);
}

// Does nothing and returns an empty list unless a day row is current. That day's date is passed as
// both start and end, so the range is one day long. Warnings are collected through the pointer and
// returned even when done is false.
QStringList TfrZetQuaTmb::xacInsertGiuExecute(bool show)
{
    QStringList warnings;
    if (!dmZetQuadra || !dmZetQuadra->xqcQuadra->Active() || dmZetQuadra->xqcQuadra->RecNo() < 0)
        return warnings;
    QzQueryCollection *day = dmZetQuadra->xqcQuadra;
    const QDate date = day->FieldByName(QStringLiteral("DQUGDATE")).toDate();
    const bool done = Guarded([&]() {
        InsertJustificationsFromCausals(intOf(day->FieldByName(QStringLiteral("IANAID"))), date, date,
                                        dmZetQuadra->Connection(), &warnings);
    });
    if (show)
        for (const QString &w : warnings)
            QzMessageDlg(w, mtError, mbOK);
    // Sent after the messages, and also when some pairs gave warnings; it is held back only when
    // Guarded reports failure.
    if (done)
        emit JustificationsInserted();
    return warnings;
}

bool TfrZetQuaTmb::eventFilter(QObject *o, QEvent *e)
{
    // a cause is taken without blanks around it
    if (o == xdeCausalCode && e->type() == QEvent::FocusIn) {
        const QString t = xdeCausalCode->text().trimmed();
        if (t != xdeCausalCode->text())
            xdeCausalCode->setText(t);
    }
    // The event is passed on after the trimming, so the field still gets its normal focus
    // handling.
    return TfrQzDBRWGrid::eventFilter(o, e);
}
