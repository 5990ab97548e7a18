/*
 * Runs a three-page wizard that gives one chosen state to many registry subjects. The first page
 * sets the scope and the second the state; both feed the query that fills the candidate list on
 * the third. Confirming passes the subjects moved to the right-hand list to MurAbilita::Apply in a
 * single call, and the wizard is accepted only if that call succeeds. An access check, made once
 * and remembered, comes before exec() shows anything and also covers a plain show().
 */
#include "masterdata/MurfAbilitazioni.h"
#include "core/ZETmConn.h"
#include "masterdata/MuruAbilita.h"
#include "masterdata/MurrDblAbilita.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzConnection.h"
#include "suite/QzError.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzWait.h"
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

static QzRegisterClass regAbilita(QStringLiteral("TfmMurAbilita"), [](QWidget *p) -> QWidget * { return new TfmMurAbilita(p); });

namespace {
// Looked up by name at each use, with nothing kept here; a value that cannot be read as a number
// becomes 0.
int globalId(const char *name)
{
    return GetQzuParamValue(QString::fromLatin1(name)).toInt();
}
}

TfmMurAbilita::TfmMurAbilita(QWidget *parent) : TfmQzWizard(parent)
{
    setObjectName(QStringLiteral("fmMurAbilita"));
    setWindowTitle(QStringLiteral("Abilitazioni"));
    buOk->setText(QStringLiteral("Applica"));

    QWidget *tsSceltaAna = AddPage(QStringLiteral("tsSceltaAna"), QStringLiteral("Scegli un' anagrafica"));
    auto *l1 = new QVBoxLayout(tsSceltaAna);
    auto *box = new QGroupBox(QStringLiteral("Scegli Anagrafica"), tsSceltaAna);
    box->setObjectName(QStringLiteral("gbAna"));
    auto *bl = new QVBoxLayout(box);
    rgAna = new QButtonGroup(this);
    rgAna->setObjectName(QStringLiteral("rgAna"));
    const QStringList scopes = {QStringLiteral("Tutte le anagrafiche (alunni,genitori,personale,beneficiari,altro)"),
                                QStringLiteral("Personale"), QStringLiteral("Personale Istituto Corrente")};
    // The loop index becomes the button id, and checkedId() later goes to CandidateSql as the
    // scope, so the order of the captions must match the scope numbers used there. The third
    // caption has id 2 and is the one ticked at the start.
    for (int i = 0; i < scopes.size(); ++i) {
        auto *rb = new QRadioButton(scopes.at(i), box);
        rb->setObjectName(QStringLiteral("rbAna%1").arg(i));
        rgAna->addButton(rb, i);
        bl->addWidget(rb);
    }
    rgAna->button(2)->setChecked(true);
    l1->addWidget(box);
    l1->addStretch(1);

    QWidget *tsStato = AddPage(QStringLiteral("tsStato"), QStringLiteral("Stato"));
    auto *l2 = new QVBoxLayout(tsStato);
    l2->addWidget(new QLabel(QStringLiteral("Scegli lo stato di abilitazione :"), tsStato));
    lbStato = new QListWidget(tsStato);
    lbStato->setObjectName(QStringLiteral("lbStato"));
    l2->addWidget(lbStato, 1);

    QWidget *tsAna = AddPage(QStringLiteral("tsAna"), QStringLiteral("Anagrafe"));
    auto *l3 = new QVBoxLayout(tsAna);
    l3->addWidget(new QLabel(QStringLiteral("Scegli uno più  soggetti anagrafici"), tsAna));
    frMurDblAbilita = new TfrMurDblAbilita(tsAna);
    l3->addWidget(frMurDblAbilita, 1);
    // Its parent is the wizard and it sits in the bottom bar, not on a page, so a page change does
    // not hide it; CheckButtons has to do that.
    chkImpSalPlu = new QCheckBox(QStringLiteral("Importa Saldo/Plus da anno precedente"), this);
    chkImpSalPlu->setObjectName(QStringLiteral("chkImpSalPlu"));
    BottomBar()->addWidget(chkImpSalPlu);

    // the state list is read when the form is made, as the suite's catalogue opens it on a live connection
    try {
        // The text is for display and the key goes into UserRole, where ChosenState reads it back.
        // If the read throws, the list stays empty, ChosenState gives 0 and the state page cannot
        // be passed with Next.
        for (const auto &s : MurAbilita::States(connection())) {
            auto *item = new QListWidgetItem(s.second, lbStato);
            item->setData(Qt::UserRole, s.first);
        }
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }

    connect(rgAna, &QButtonGroup::idClicked, this, &TfmMurAbilita::CheckButtons);
    connect(lbStato, &QListWidget::itemSelectionChanged, this, &TfmMurAbilita::CheckButtons);
    connect(frMurDblAbilita, &TfrQzDoubleListView::lvRightChange, this, &TfmMurAbilita::CheckButtons);
    resize(1000, 560);
    GoToPage(0);
}

// Takes the first connection module among the application's direct children, then falls back on
// dmZETConn. Only a non-null result is kept, so a call that finds nothing is followed by a new
// search next time.
TdmQzConnection *TfmMurAbilita::FindWizardConnection()
{
    if (!m_conn) {
        for (QObject *o : qApp->children())
            if (auto *c = qobject_cast<TdmQzConnection *>(o)) {
                m_conn = c;
                break;
            }
        if (!m_conn)
            m_conn = dmZETConn;
    }
    return m_conn;
}

QSqlDatabase TfmMurAbilita::connection()
{
    TdmQzConnection *c = FindWizardConnection();
    return c ? c->xqoMain() : qqoQzGlobConn();
}

// The flag is set before the question is put, so a second call, such as showEvent after exec(),
// gets the stored answer and no second message. Without a connection module the profile cannot be
// checked and access is refused.
bool TfmMurAbilita::CheckAccess()
{
    if (!m_accessChecked) {
        m_accessChecked = true;
        TdmQzConnection *c = FindWizardConnection();
        if (c)
            m_accessGranted = c->AccessProfileMsg(TdmQzConnection::AdminProfile);
        else
            QzMessageDlg(QStringLiteral("Questa operazione è consentita al solo amministratore"), mtWarning, mbOK);
    }
    return m_accessGranted;
}

int TfmMurAbilita::exec()
{
    if (!CheckAccess())
        return QDialog::Rejected;
    return TfmQzWizard::exec();
}

// On a refusal the close is queued for the event loop, because the show is still in progress at
// this point.
void TfmMurAbilita::showEvent(QShowEvent *e)
{
    TfmQzWizard::showEvent(e);
    // shown without exec: the check still comes before any use
    if (!CheckAccess())
        QTimer::singleShot(0, this, &QDialog::reject);
}

// An item can stay current after it has been deselected, so both conditions are tested. 0 means no
// choice, which is why CheckButtons asks for a value above 0.
int TfmMurAbilita::ChosenState() const
{
    const QListWidgetItem *it = lbStato->currentItem();
    return it && it->isSelected() ? it->data(Qt::UserRole).toInt() : 0;
}

QString TfmMurAbilita::ChosenStateText() const
{
    const QListWidgetItem *it = lbStato->currentItem();
    return it && it->isSelected() ? it->text() : QString();
}

// The base class sets the buttons first and the tests below can only switch them off further, as
// each is combined with the state already there.
void TfmMurAbilita::CheckButtons()
{
    TfmQzWizard::CheckButtons();
    // The check box is created last in the constructor, so a call made while the pages are still
    // being built stops here.
    if (!chkImpSalPlu || !frMurDblAbilita)
        return;
    const int page = CurrentPage();
    const bool onAna = page == PageIndex(QStringLiteral("tsAna"));
    if (page == PageIndex(QStringLiteral("tsSceltaAna")))
        buNext->setEnabled(buNext->isEnabled() && rgAna->checkedId() >= 0);
    else if (page == PageIndex(QStringLiteral("tsStato")))
        buNext->setEnabled(buNext->isEnabled() && ChosenState() > 0);
    if (onAna)
        buOk->setEnabled(buOk->isEnabled() && frMurDblAbilita->lvRight->topLevelItemCount() > 0);
    chkImpSalPlu->setVisible(onAna && ChosenState() == 1);
    chkImpSalPlu->setEnabled(onAna && ChosenState() == 1);
}

// Only the step forward from the scope page with all subjects chosen asks for confirmation;
// answering No keeps the user on that page. Going back is never questioned.
bool TfmMurAbilita::CanChangePage(int from, int, bool forward)
{
    if (forward && from == PageIndex(QStringLiteral("tsSceltaAna")) && rgAna->checkedId() == MurAbilita::AllSubjects)
        return QzMessageDlg(QStringLiteral("Sei sicuro di volere eseguire le abilitazioni su tutti i soggetti anagrafici "
                                           "compresi alunni,genitori, beneficiari,personale,altro"),
                            mtConfirmation, mbYesNo) == mrYes;
    return true;
}

// Candidates are read again each time this page is entered, so a scope or state changed on an
// earlier page takes effect.
void TfmMurAbilita::PageChanged(int index)
{
    if (index == PageIndex(QStringLiteral("tsAna")))
        loadCandidates();
}

void TfmMurAbilita::loadCandidates()
{
    // CandidateSql receives params together with the choices, so the statement and its parameters
    // must come from the same call.
    QzParams params;
    const QString sql = MurAbilita::CandidateSql(rgAna->checkedId(), ChosenState(), globalId("QZUP_DwgId"),
                                                 globalId("QZUP_AnsId"), params);
    try {
        frMurDblAbilita->LoadCandidates(connection(), sql, params);
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
}

void TfmMurAbilita::OkClick()
{
    if (buOkClick())
        accept();
}

// False keeps the wizard open, whether the list is empty, the user declines, an error is raised or
// the transaction does not start.
bool TfmMurAbilita::buOkClick()
{
    QTreeWidget *chosen = frMurDblAbilita->lvRight;
    if (chosen->topLevelItemCount() == 0)
        return false;
    if (QzMessageDlg(QStringLiteral("Confermi l'assegnazione dello stato %1 a tutti soggetti anagrafici selezionati?")
                         .arg(ChosenStateText()),
                     mtConfirmation, mbYesNo) != mrYes)
        return false;
    QList<QPair<int, QString>> subjects;
    for (int i = 0; i < chosen->topLevelItemCount(); ++i)
        subjects << qMakePair(TfrQzDoubleListView::ItemData(chosen->topLevelItem(i)).toInt(),
                              chosen->topLevelItem(i)->text(0));
    MurAbilita::Result result;
    try {
        // released whatever way the loop ends
        TfmQzWait wait(this);
        // The wait window belongs to the try block, so when Apply throws it is destroyed before
        // the handler opens the error message.
        wait.SetMessage(QStringLiteral("Abilitazione in corso..."));
        // The range counts from 0: five subjects give 0 to 4.
        wait.SetRange(0, int(subjects.size()) - 1);
        wait.ShowWait();
        result = MurAbilita::Apply(connection(), subjects, ChosenState(), globalId("QZUP_DwgId"),
                                   globalId("QZUP_AnsId"), [&wait]() { wait.StepBy(); });
        wait.CloseWait();
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
        return false;
    }
    // A transaction that did not start is reported in the result and not as an exception, so it
    // needs its own test.
    if (!result.started) {
        QzMessageDlg(QStringLiteral("Impossibile avviare la transazione: nessuna abilitazione è stata eseguita."),
                     mtError, mbOK);
        return false;
    }
    // Subjects left out because their category is archived are listed by name, but the operation
    // still counts as done and the wizard closes.
    QString text = QStringLiteral("Operazione terminata");
    if (!result.archivedOnly.isEmpty())
        text += QStringLiteral("\nNon abilitati perché la loro categoria Personale è archiviata: %1.")
                    .arg(result.archivedOnly.join(QStringLiteral(", ")));
    QzMessageDlg(text, mtInformation, mbOK);
    return true;
}
