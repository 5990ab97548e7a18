/*
 * Edits a staff member's timetable assignments, archives them and takes the archiving back.
 * DataChange recomputes the insert lock and m_canUndo, then calls UpdateActions, which enables the
 * buttons from them. Choosing a timetable in a row being edited copies its description and dates
 * into the page, and the two date edits check the period. The archive actions work on the stored
 * assignment through dmZetAna, by its IANAOROID, so a row still being inserted is left out.
 */
#include "masterdata/ZetrAnaOro.h"
#include "core/ZETuUtil.h"
#include "masterdata/ZetFSearchOro.h"
#include "masterdata/ZetMAna.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzDBDateEdit.h"
#include "suite/QzDBEdits.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QPalette>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

static QzRegisterClass regAnaOro(QStringLiteral("TfrZetAnaOro"), [](QWidget *p) -> QWidget * { return new TfrZetAnaOro(p); });

namespace {
// Archived assignments are drawn in grey.
class ArchivedRowDelegate : public QStyledItemDelegate
{
public:
    ArchivedRowDelegate(TfrQzDBROGrid *frame) : QStyledItemDelegate(frame), m_frame(frame) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        QzQueryCollection *ds = m_frame->DataSet();
        // index.row() is a grid row, so DatasetRow translates it before the field is read; a
        // non-null DDELETE marks the assignment as archived.
        if (ds && !ds->Value(m_frame->DatasetRow(index.row()), QStringLiteral("DDELETE")).isNull()) {
            option->palette.setColor(QPalette::Text, QColor(0x80, 0x80, 0x80));
            option->palette.setColor(QPalette::HighlightedText, QColor(0xd0, 0xd0, 0xd0));
        }
    }

private:
    TfrQzDBROGrid *m_frame;
};
}

TfrZetAnaOro::TfrZetAnaOro(QWidget *parent)
    : TfrZetAnaPage(parent)
{
    setObjectName(QStringLiteral("frZetAnaOro"));
    setStatusTip(QStringLiteral("Orario"));
    QWidget *d = tsDetail;
    QFormLayout *form = DetailForm();
    xdlsCod = new TQzDBLookupEdit(d);
    xdlsCod->setObjectName(QStringLiteral("xdlsCod"));
    xdlsCod->SetDataSource(xdsMain, QStringLiteral("IOROID"));
    xdlsCod->SetLookup(TfmZetSearchOro::TimetablesSql(true), QStringLiteral("IOROID"), QStringLiteral("SOROCOD"));
    // The lookup gets its own search window, TfmZetSearchOro, whose columns xdlsCodShowSearchForm
    // sets up.
    xdlsCod->SearchFormFactory = [](QWidget *p, const QSqlDatabase &db) -> TfmQzSearch * {
        return new TfmZetSearchOro(p, db);
    };
    form->addRow(QStringLiteral("Codice"), xdlsCod);
    laOrario = new QLabel(d);
    laOrario->setObjectName(QStringLiteral("laOrario"));
    form->addRow(QStringLiteral("Descrizione"), laOrario);
    xdeInizio = new TQzDBDateEdit(d);
    xdeInizio->setObjectName(QStringLiteral("xdeInizio"));
    xdeInizio->SetDataSource(xdsMain, QStringLiteral("DSTART"));
    xdeInizio->OnValidate = [this](TQzDBDateEdit *) { return xdeInizioValidate(); };
    form->addRow(QStringLiteral("Inizio Validità"), xdeInizio);
    xdeFine = new TQzDBDateEdit(d);
    xdeFine->setObjectName(QStringLiteral("xdeFine"));
    xdeFine->SetDataSource(xdsMain, QStringLiteral("DEND"));
    xdeFine->OnValidate = [this](TQzDBDateEdit *) { return xdeFineValidate(); };
    form->addRow(QStringLiteral("Fine Validità"), xdeFine);

    // the archive actions have their own row, so the page's toolbar fits a narrow registry
    auto *tbStorico = new QToolBar(this);
    tbStorico->setObjectName(QStringLiteral("tbStorico"));
    if (auto *box = qobject_cast<QVBoxLayout *>(layout()))
        box->insertWidget(1, tbStorico);
    acStoricizza = new QAction(QStringLiteral("Storicizza"), this);
    acStoricizza->setObjectName(QStringLiteral("acStoricizza"));
    tbStorico->addAction(acStoricizza);
    acCancStor = new QAction(QStringLiteral("Annulla storicizzazione"), this);
    acCancStor->setObjectName(QStringLiteral("acCancStor"));
    acCancStor->setToolTip(QStringLiteral("Annulla storicizzazione"));
    tbStorico->addAction(acCancStor);
    connect(acStoricizza, &QAction::triggered, this, &TfrZetAnaOro::acStoricizzaExecute);
    connect(acCancStor, &QAction::triggered, this, &TfrZetAnaOro::acCancStorExecute);
    connect(xdlsCod, &TQzDBLookupEdit::ShowSearchForm, this, &TfrZetAnaOro::xdlsCodShowSearchForm);
    connect(xdlsCod, &TQzDBLookupEdit::KeyChanged, this, &TfrZetAnaOro::xdlsCodChangeFKValue);

    SetColumns({
        {QStringLiteral("IANAOROID"), QString(), -1, false, QString()},
        {QStringLiteral("IOROID"), QString(), -1, false, QString()},
        {QStringLiteral("IANAID"), QString(), -1, false, QString()},
        {QStringLiteral("SOROCOD"), QStringLiteral("Codice"), 80, true, QStringLiteral("SOROCOD")},
        {QStringLiteral("SORODESC"), QStringLiteral("Descrizione"), 200, true, QStringLiteral("SORODESC")},
        {QStringLiteral("DSTART"), QStringLiteral("Inizio Validità"), 100, true, QStringLiteral("DSTART")},
        {QStringLiteral("DEND"), QStringLiteral("fine Validità"), 100, true, QStringLiteral("DEND")},
        {QStringLiteral("DINSERT"), QString(), -1, false, QString()},
        {QStringLiteral("DDELETE"), QString(), -1, false, QString()},
        {QStringLiteral("DSTART_1"), QString(), -1, false, QString()},
        {QStringLiteral("DEND_1"), QString(), -1, false, QString()},
    });
    // setItemDelegate takes no ownership; the delegate is deleted with the page because the page
    // is its parent.
    grFrame->setItemDelegate(new ArchivedRowDelegate(this));
    // Binding comes last: once a dataset is attached, DataChange uses laOrario and both archive
    // actions, which must exist by then.
    BindToHost(dmZetAna ? dmZetAna->xqcAnaOrario : nullptr);
}

void TfrZetAnaOro::BeforeSubjectChange(int ianaid)
{
    // The base page calls this before it reads the rows, so dates filled in here are already in
    // the list when it appears.
    if (ianaid > 0)
        FillAssignmentDates(ianaid);
}

int TfrZetAnaOro::currentAssignment() const
{
    // 0 stands for no usable assignment: a closed dataset, no current row, or a new row that has
    // no stored id yet.
    QzQueryCollection *ds = DataSet();
    if (!ds || !ds->Active() || ds->RecNo() < 0 || ds->state() == QzQueryCollection::dsInsert)
        return 0;
    return ds->FieldByName(QStringLiteral("IANAOROID")).toInt();
}

int TfrZetAnaOro::staffOfRow() const
{
    QzQueryCollection *ds = DataSet();
    if (!ds || !ds->Active())
        return 0;
    // A new row may not carry IANAID yet, and an empty field reads as 0; the subject the dataset
    // was opened for is used then.
    const int fromRow = ds->RecNo() >= 0 || ds->state() == QzQueryCollection::dsInsert
                            ? ds->FieldByName(QStringLiteral("IANAID")).toInt() : 0;
    return fromRow > 0 ? fromRow : ds->Params().value(QStringLiteral("IANAID")).toInt();
}

void TfrZetAnaOro::UpdateActions()
{
    TfrZetAnaPage::UpdateActions();
    if (!acStoricizza)
        return;   // still constructing
    QzQueryCollection *ds = DataSet();
    // Both actions need a settled row, so they stay off while one is edited or inserted. On a
    // settled row exactly one of them is on, chosen by m_canUndo.
    const bool browsingRow = ds && ds->Active() && ds->state() == QzQueryCollection::dsBrowse && ds->RecNo() >= 0;
    acStoricizza->setEnabled(browsingRow && !m_canUndo);
    acCancStor->setEnabled(browsingRow && m_canUndo);
}

void TfrZetAnaOro::DataChange()
{
    // The order matters: UpdateActions reads m_canUndo and the insert lock, which
    // xdsMainDataChange has to set first.
    Guarded([this]() { xdsMainDataChange(); });
    UpdateActions();
}

// A new assignment only once every earlier one is archived.
void TfrZetAnaOro::xdsMainDataChange()
{
    QzQueryCollection *ds = DataSet();
    const int ianaid = ds ? ds->Params().value(QStringLiteral("IANAID")).toInt() : 0;
    if (!ds || !ds->Active() || ianaid <= 0) {
        SetInsertLocked(true);
    } else if (ds->IsEmpty()) {
        SetInsertLocked(false);
    } else {
        const int archived = CountArchivedAssignments(ianaid);
        // The rows in the list and the count from dmZetAna must both equal the archived count.
        // With 3 rows, 3 counted and 2 archived the insert stays locked; with 3, 3 and 3 it opens.
        // If the list and AssignmentCount disagree, it stays locked as well.
        SetInsertLocked(!(ds->RecordCount() == archived && dmZetAna->AssignmentCount(ianaid) == archived));
    }
    xdlsCodChange();
    const int id = currentAssignment();
    // A delete date marks an assignment as archived, and only such a one offers the undo.
    m_canUndo = id > 0 && dmZetAna && !dmZetAna->AssignmentDelete(id).isNull();
}

void TfrZetAnaOro::xdlsCodChange()
{
    QzQueryCollection *ds = DataSet();
    laOrario->setText(ds && ds->Active() && (ds->RecNo() >= 0 || ds->state() == QzQueryCollection::dsInsert)
                          ? ds->FieldByName(QStringLiteral("SORODESC")).toString() : QString());
}

// A new timetable proposes its own validity.
void TfrZetAnaOro::xdlsCodChangeFKValue()
{
    QzQueryCollection *ds = DataSet();
    // In browse mode the key can change without the user choosing a timetable; only a row being
    // edited or inserted may take over the timetable's values.
    if (!ds || ds->state() == QzQueryCollection::dsBrowse)
        return;
    Guarded([this, ds]() {
        QString description;
        QDate start, end;
        TimetableInfo(xdlsCod->KeyValue().toInt(), description, start, end);
        laOrario->setText(description);
        // The description goes into the row too, because xdlsCodChange reads the label text back
        // from SORODESC at the next data change.
        ds->SetFieldByName(QStringLiteral("SORODESC"), description);
        xdeInizio->SetDate(start);
        xdeFine->SetDate(end);
    });
}

void TfrZetAnaOro::xdlsCodShowSearchForm(TQzDBLookupEdit *sender, TfmQzSearch *dialog)
{
    if (!sender || !dialog || sender->DataField().compare(QLatin1String("IOROID"), Qt::CaseInsensitive) != 0)
        return;
    dialog->setWindowTitle(QStringLiteral("Orari"));
    dialog->SetColumnSearchable(0, false);
    dialog->SetColumnVisible(0, false);
    dialog->SetColumnTitle(1, QStringLiteral("Codice"));
    dialog->SetColumnSearchable(1, true);
    dialog->SetColumnTitle(2, QStringLiteral("Descrizione"));
    dialog->SetColumnSearchable(2, true);
    dialog->SetColumnTitle(3, QStringLiteral("inizio validità"));
    dialog->SetColumnSearchable(3, true);
    dialog->SetColumnTitle(4, QStringLiteral("fine validità"));
    dialog->SetColumnSearchable(4, true);
    dialog->SetFormWidth(560);
    // wide enough for the titles and a whole date; the description takes what the grid leaves
    dialog->SetColumnWidth(1, 60);
    // 60 go to the code, 200 to the two dates and 40 are kept free: at a dialog width of 560 the
    // description gets 260.
    dialog->SetColumnWidth(2, dialog->width() - 40 - 60 - 200);
    dialog->SetColumnWidth(3, 100);
    dialog->SetColumnWidth(4, 100);
}

QString TfrZetAnaOro::xdeInizioValidate()
{
    if (xdeInizio->IsEmpty())
        return QStringLiteral("La data di inizio validità dell'orario non può essere vuota.");
    QzQueryCollection *ds = DataSet();
    const int ianaid = staffOfRow();
    const QDate start = xdeInizio->Date();
    // An edited row passes its own id, so the overlap check can tell it from the person's other
    // assignments; a new row has none and passes 0.
    const int self = ds->state() == QzQueryCollection::dsInsert ? 0 : ds->FieldByName(QStringLiteral("IANAOROID")).toInt();
    if (dmZetAna && dmZetAna->OverlapsAssignment(ianaid, self, start))
        return QStringLiteral("Non si possono inserire 2 orari validi per lo stesso periodo temporale\n"
                              "controllare le date di fine validità degli orari precedenti.");
    return QString();
}

QString TfrZetAnaOro::xdeFineValidate()
{
    // Start and end on the same day pass. A start of 10 March with an end of 9 March is refused,
    // while an empty end is accepted by this test.
    if (!xdeFine->IsEmpty() && xdeInizio->Date().isValid() && xdeInizio->Date() > xdeFine->Date())
        return QStringLiteral("La data fine validità non può essere minore della data inizio validità");
    QzQueryCollection *ds = DataSet();
    // Archiving requires an end date, and this keeps it in place afterwards: the end of an
    // archived assignment can be changed but not emptied. A row being inserted has no stored
    // assignment that could be archived, hence the test for dsEdit.
    if (xdeFine->IsEmpty() && ds->state() == QzQueryCollection::dsEdit && dmZetAna
        && !dmZetAna->AssignmentDelete(ds->FieldByName(QStringLiteral("IANAOROID")).toInt()).isNull())
        return QStringLiteral("Impossibile inserire una data di fine validità vuota\nper un orario storicizzato.");
    return QString();
}

void TfrZetAnaOro::acStoricizzaExecute()
{
    // The id is taken before the question and copied into the lambda, so the answer applies to the
    // row that was current when the action started.
    const int id = currentAssignment();
    if (id <= 0 || !dmZetAna)
        return;
    const QString question =
        QStringLiteral("Vuoi storicizzare l'orario selezionato?\r\n"
                       "L'operazione deve essere eseguita solo se è necessario un cambio di orario.\n"
                       "NON eseguirla se il dipedente conclude il rapporto di lavoro con la scuola\n"
                       "(in questo casa basterà Disattivare il dipendente dalla scheda \"Dati Professionali\").");
    if (QzMessageDlg(question, mtConfirmation, mbYesNo) != mrYes)
        return;
    Guarded([this, id]() {
        // the end date that counts is the stored one, not one typed and not saved
        if (dmZetAna->AssignmentEnd(id).isNull()) {
            QzMessageDlg(QStringLiteral("Impossibile storicizzare!E' necessario inserire la data\n"
                                        "di fine validità dell'orario selezionato per procedere"),
                         mtWarning, mbOK);
            return;
        }
        dmZetAna->ArchiveAssignment(id);
    });
    // Archiving changes the insert lock and the undo state without a move to another row, so both
    // are worked out again here.
    DataChange();
}

void TfrZetAnaOro::acCancStorExecute()
{
    const int id = currentAssignment();
    if (id <= 0 || !dmZetAna)
        return;
    if (QzMessageDlg(QStringLiteral("Vuoi annullare la storicizzazione dell'orario selezionato?"), mtConfirmation,
                     mbYesNo) == mrYes) {
        Guarded([this, id]() {
            // Taking the archiving back would give the person a second live assignment, so it is
            // refused while there is one.
            if (dmZetAna->HasLiveAssignment(staffOfRow())) {
                QzMessageDlg(QStringLiteral("Impossibile annullare la storicizzazione: è già presente un orario valido."),
                             mtError, mbOK);
                return;
            }
            dmZetAna->UnarchiveAssignment(id);
            QzMessageDlg(QStringLiteral("Operazione eseguita."), mtInformation, mbOK);
        });
    }
    // Stands outside the question, so the list is read again after a No or a refusal too.
    xacRefresh->trigger();
}
