/*
 * A three-page wizard that assigns one timetable or one profile to many people. The pages collect
 * the kind, the people and the value; CheckButtons holds back Next until the current page has its
 * choice, and PageChanged loads the values that fit the kind. The kind is not stored but read from
 * the first page's list whenever it is needed. On OK, buOkClick gathers the choices into a
 * TZetAssignment and a list of TZetAssignee, runs RunAssignment, and after timetable assignments
 * rebuilds the real-time table.
 */
#include "masterdata/ZetfAssegnaWiz.h"
#include "core/ZETmConn.h"
#include "core/ZetrDblSelectPer.h"
#include "core/ZetuRealTime.h"
#include "masterdata/ZetuAssegna.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzEnum.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzWait.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

static QzRegisterClass regAssegnaWiz(QStringLiteral("TfmZetAssegnaWiz"),
                                     [](QWidget *p) -> QWidget * { return new TfmZetAssegnaWiz(p); });

namespace {
// These texts are at once the entries of lbFieldList, the heading on the last page and the keys
// kind() is compared with, so they must stay distinct.
const QString kOrario = QStringLiteral("ORARIO");
const QString kProfilo = QStringLiteral("PROFILO QUADRATURA");

// Prefers the data module's main connection and falls back to the global one when dmZETConn is
// null. It is looked up at each use, not kept.
QSqlDatabase connection()
{
    return dmZETConn ? dmZETConn->xqoMain() : qqoQzGlobConn();
}
}

TfmZetAssegnaWiz::TfmZetAssegnaWiz(QWidget *parent) : TfmQzWizard(parent)
{
    setObjectName(QStringLiteral("fmZetAssegnaWiz"));
    setWindowTitle(QStringLiteral("Utilità per assegnazione"));
    SetHelpContext(100060);

    QWidget *tsLista = AddPage(QStringLiteral("tsLista"), QStringLiteral("Scelta tipologia"));
    auto *l1 = new QVBoxLayout(tsLista);
    l1->addWidget(new QLabel(QStringLiteral("Scegliere che cosa assegnare:"), tsLista));
    lbFieldList = new QListWidget(tsLista);
    lbFieldList->setObjectName(QStringLiteral("lbFieldList"));
    lbFieldList->addItems({kOrario, kProfilo});
    l1->addWidget(lbFieldList, 1);

    QWidget *tsAna = AddPage(QStringLiteral("tsAna"), QStringLiteral("Anagrafe"));
    auto *l2 = new QVBoxLayout(tsAna);
    l2->addWidget(new QLabel(QStringLiteral("Scegliere i dipendenti a cui assegnare il valore:"), tsAna));
    frZetDblSelectPer1 = new TfrZetDblSelectPer(tsAna);
    frZetDblSelectPer1->setObjectName(QStringLiteral("frZetDblSelectPer1"));
    l2->addWidget(frZetDblSelectPer1, 1);

    QWidget *tsScelta = AddPage(QStringLiteral("tsScelta"), QStringLiteral("Assegna"));
    auto *g = new QGridLayout(tsScelta);
    laField = new QLabel(tsScelta);
    laField->setObjectName(QStringLiteral("laField"));
    QFont bold = laField->font();
    bold.setBold(true);
    laField->setFont(bold);
    auto *hint = new QLabel(QStringLiteral("Selezionare il valore che si vuole assegnare ai dipendenti precedentemente scelti"), tsScelta);
    hint->setObjectName(QStringLiteral("laHint"));
    hint->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    hint->setWordWrap(true);
    cbField = new QComboBox(tsScelta);
    cbField->setObjectName(QStringLiteral("cbField"));
    cbField->setMinimumWidth(320);
    chkviewAllOro = new QCheckBox(QStringLiteral("Vedi in elenco anche gli orari disabiltiati"), tsScelta);
    chkviewAllOro->setObjectName(QStringLiteral("chkviewAllOro"));
    Label4 = new QLabel(QStringLiteral("Inserire eventuali Plus e Saldo massimi mensili, se 00.00 non ci saranno limitazioni :"), tsScelta);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setStyleSheet(QStringLiteral("color: red;"));
    Label4->setWordWrap(true);
    laPlusMax = new QLabel(QStringLiteral("Plus mensile massimo:"), tsScelta);
    laSaldoMax = new QLabel(QStringLiteral("Saldo mensile massimo:"), tsScelta);
    cbPlusMax = new QComboBox(tsScelta);
    cbPlusMax->setObjectName(QStringLiteral("cbPlusMax"));
    cbSaldoMax = new QComboBox(tsScelta);
    cbSaldoMax->setObjectName(QStringLiteral("cbSaldoMax"));
    for (QComboBox *cb : {cbPlusMax, cbSaldoMax})
        cb->setMaxVisibleItems(20);
    g->addWidget(hint, 0, 0, 1, 2);
    g->addWidget(laField, 1, 0);
    g->addWidget(cbField, 1, 1);
    g->addWidget(chkviewAllOro, 2, 1);
    g->addWidget(Label4, 3, 0, 1, 2);
    g->addWidget(laPlusMax, 4, 0);
    g->addWidget(cbPlusMax, 4, 1, Qt::AlignLeft);
    g->addWidget(laSaldoMax, 5, 0);
    g->addWidget(cbSaldoMax, 5, 1, Qt::AlignLeft);
    g->setColumnStretch(1, 1);
    g->setRowStretch(6, 1);

    // Both selections feed CheckButtons, so Next is judged again as soon as a kind or the list of
    // chosen people changes.
    connect(lbFieldList, &QListWidget::itemSelectionChanged, this, &TfmZetAssegnaWiz::CheckButtons);
    connect(frZetDblSelectPer1, &TfrQzDoubleListView::lvRightChange, this, &TfmZetAssegnaWiz::CheckButtons);
    // The error is caught here because an exception must not leave a slot and pass through Qt's
    // event loop. Toggling the box also refills cbField, which puts the choice back to the first
    // entry.
    connect(chkviewAllOro, &QCheckBox::toggled, this, [this]() {
        try {
            FillValueChoices();
        } catch (const QzError &e) {
            QzMessageDlg(e.message(), mtError, mbOK);
        }
    });
    resize(1000, 560);
    GoToPage(0);
}

QString TfmZetAssegnaWiz::kind() const
{
    const QListWidgetItem *item = lbFieldList->currentItem();
    // A list widget can keep a current item that is no longer selected, so both are tested; the
    // result is empty when nothing is chosen.
    return item && item->isSelected() ? item->text() : QString();
}

void TfmZetAssegnaWiz::CheckButtons()
{
    // The base sets the buttons first. The code below only combines its own condition with that
    // result, so it can switch Next off but not turn on what the base has disabled.
    TfmQzWizard::CheckButtons();
    // Both pointers are null until the constructor has built their pages; a call before that stops
    // after the base's part.
    if (!lbFieldList || !frZetDblSelectPer1)
        return;
    const int page = CurrentPage();
    if (page == PageIndex(QStringLiteral("tsLista")))
        buNext->setEnabled(buNext->isEnabled() && !kind().isEmpty());
    else if (page == PageIndex(QStringLiteral("tsAna")))
        buNext->setEnabled(buNext->isEnabled()
                           && TfrQzDoubleListView::ItemIndex(frZetDblSelectPer1->lvRight) != -1);
}

void TfmZetAssegnaWiz::PageChanged(int index)
{
    // The values are loaded on arrival at this page because they depend on the kind, which may
    // have changed after going back. A failed load shows its message and leaves the page open.
    if (index == PageIndex(QStringLiteral("tsScelta"))) {
        try {
            FillValueChoices();
        } catch (const QzError &e) {
            QzMessageDlg(e.message(), mtError, mbOK);
        }
    }
}

void TfmZetAssegnaWiz::FillValueChoices()
{
    const QSqlDatabase db = connection();
    // Anything other than kOrario counts as the profile, the same test buOkClick makes, so the
    // list shown and the kind assigned stay in step.
    const bool orario = kind() == kOrario;
    chkviewAllOro->setVisible(orario);
    for (QWidget *w : {static_cast<QWidget *>(Label4), static_cast<QWidget *>(laPlusMax),
                       static_cast<QWidget *>(laSaldoMax), static_cast<QWidget *>(cbPlusMax),
                       static_cast<QWidget *>(cbSaldoMax)})
        w->setVisible(!orario);
    if (orario) {
        // Deleted timetables are left out either way. With the box ticked, disabled ones are
        // listed after the enabled ones: a null or 0 in lorodisable sorts as 0, a 1 sorts as 1,
        // and each group is ordered by description.
        LoadEnumValues(cbField, db, chkviewAllOro->isChecked()
            ? QStringLiteral("select ioroid, sorodesc from toro_orario where ddelete is null "
                             "order by case when coalesce(lorodisable, 0) = 0 then 0 else 1 end, sorodesc")
            : QStringLiteral("select ioroid, sorodesc from toro_orario where ddelete is null "
                             "and (lorodisable = 0 or lorodisable is null) order by sorodesc"));
        laField->setText(kOrario);
    } else {
        LoadEnumValues(cbField, db, QStringLiteral("select iprfquaid, sprfquadesc from tprfqua where ddelete is null "
                                                   "order by sprfquadesc"));
        laField->setText(kProfilo);
        // Both maxima offer the same entries and start on the one with the lowest ioreminid.
        for (QComboBox *cb : {cbPlusMax, cbSaldoMax}) {
            LoadEnumValues(cb, db, QStringLiteral("select ioreminid, soreminsdesc from toremin order by ioreminid"));
            if (cb->count() > 0)
                cb->setCurrentIndex(0);
        }
    }
    // An empty list is left without a selection, which buOkClick then turns down with a warning.
    if (cbField->count() > 0)
        cbField->setCurrentIndex(0);
}

QVariant TfmZetAssegnaWiz::ControlValue(QWidget *control)
{
    if (auto *cb = qobject_cast<QComboBox *>(control)) {
        // 0 stands for "nothing chosen": an entry with id 7 gives 7, while id 0 gives a null
        // QVariant, which is what buOkClick tests.
        const int id = EnumSelectedId(cb, 0);
        return id == 0 ? QVariant() : QVariant(id);
    }
    if (auto *ed = qobject_cast<QLineEdit *>(control))
        return ed->text();
    return QVariant();
}

void TfmZetAssegnaWiz::OkClick()
{
    // The dialog closes only after a run that reached its end; after a missing value or a failed
    // run it stays open with the choices in place.
    if (buOkClick())
        accept();
}

bool TfmZetAssegnaWiz::buOkClick()
{
    TZetAssignment what;
    what.kind = kind() == kOrario ? TZetAssignment::Orario : TZetAssignment::Profilo;
    what.valueId = ControlValue(cbField);
    if (what.valueId.isNull()) {
        QzMessageDlg(what.kind == TZetAssignment::Orario
                         ? QStringLiteral("Nessun orario scelto: selezionare l'orario da assegnare.")
                         : QStringLiteral("Nessun profilo scelto: selezionare il profilo di quadratura da assegnare."),
                     mtWarning, mbOK);
        return false;
    }
    // The maxima are read for a profile only. For a timetable their combos are hidden but may
    // still hold entries from an earlier visit, so they are ignored.
    if (what.kind == TZetAssignment::Profilo) {
        what.maxPlus = ZetMaximumValue(EnumSelectedId(cbPlusMax, 0));
        what.maxSaldo = ZetMaximumValue(EnumSelectedId(cbSaldoMax, 0));
    }
    QList<TZetAssignee> people;
    QTreeWidget *chosen = frZetDblSelectPer1->lvRight;
    for (int i = 0; i < chosen->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *it = chosen->topLevelItem(i);
        people << TZetAssignee{TfrQzDoubleListView::ItemData(it).toInt(), it->text(0)};
    }

    // Declared outside the block so that the result outlives the wait window, which is gone before
    // any message box opens.
    TZetAssignmentRun run;
    {
        // released whatever way the loop ends
        TfmQzWait wait(this);
        wait.SetMessage(QStringLiteral("Assegnazione in corso..."));
        wait.SetRange(0, int(people.size()) - 1);
        wait.ShowWait();
        // The callback holds wait by reference, so it may be used only while this block lasts.
        // With 5 people the range set above is 0 to 4.
        run = RunAssignment(connection(), what, people, [&wait]() { wait.StepBy(); });
        wait.CloseWait();
    }
    // persons already committed have their new timetable even when a later one failed
    if (what.kind == TZetAssignment::Orario && run.assigned > 0) {
        // A failed rebuild is reported by itself and does not change the outcome: the result of
        // the run is still shown below and still decides the return value.
        try {
            RebuildRealTimeTable(connection());
        } catch (const QzError &e) {
            QzMessageDlg(e.message(), mtError, mbOK);
        }
    }
    if (run.Failed()) {
        QzMessageDlg(run.Message(), mtError, mbOK);
        return false;
    }
    // Skipped people turn the message into a warning, but the run counts as finished and the
    // wizard closes.
    QzMessageDlg(run.Message(), run.skipped.isEmpty() ? mtInformation : mtWarning, mbOK);
    return true;
}
