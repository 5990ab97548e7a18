/*
 * Runs the staff registry window: a list of subjects on the left, an edit form and detail pages on
 * the right. Picking a row goes through the selection signal to ShowSubject, which fills the form
 * and passes the id to the shared TdmModAnaDB object, whose callback tells the detail pages.
 * Saving writes the form in one transaction, then reloads the list and selects the saved subject.
 * The window reads the category and the page hook from the catalogue object while it is being
 * built, so both must be set before that.
 */
#include "suite/ModAna.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzConnection.h"
#include "suite/QzError.h"
#include "suite/QzItemModel.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzQueryCollection.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// Both pointers start null and are tested before use here, so the window can be built without a
// catalogue or a data object.
TdmModAnaDB *dmModAnaDB = nullptr;
TdmModAnaAtt *dmModAnaAtt = nullptr;

// With no name set, this falls back to qqoQzGlobConn. A named connection is looked up with false,
// so the lookup itself does not open it.
QSqlDatabase TdmModAnaDB::Connection() const
{
    return m_conn.isEmpty() ? qqoQzGlobConn() : QSqlDatabase::database(m_conn, false);
}

// Notifies only on a real change: going from 5 to 5 does nothing. The id is stored before the
// callback runs, so a handler that calls GetValueIAnaId already gets the new subject.
void TdmModAnaDB::SetIAnaId(int ianaid)
{
    if (ianaid == m_ianaid)
        return;
    m_ianaid = ianaid;
    if (OnSubjectChanged)
        OnSubjectChanged(ianaid);
}

// Creates the shared data object unless one exists, so a second catalogue keeps the current
// subject and its handlers. The data object gets the same parent as the catalogue, not the
// catalogue itself.
TdmModAnaAtt::TdmModAnaAtt(QObject *parent) : TdmQzAttivazioni(parent)
{
    setObjectName(QStringLiteral("dmModAnaAtt"));
    QzAttAnaPersonale = new TQzAttForm(this, QStringLiteral("QzAttAnaPersonale"), QStringLiteral("TfmModAnaGestione"));
    QzAttAnaPersonale->Caption = QStringLiteral("Anagrafica");
    if (!dmModAnaDB)
        dmModAnaDB = new TdmModAnaDB(parent);
}

void TdmModAnaAtt::SetConnection(const QString &connectionName)
{
    if (dmModAnaDB)
        dmModAnaDB->SetConnection(connectionName);
}

// The registered name is the same text the catalogue entry above carries, so the two must change
// together.
static QzRegisterClass regModAna(QStringLiteral("TfmModAnaGestione"),
                                 [](QWidget *p) -> QWidget * { return new TfmModAnaGestione(p); });

// The order of the steps matters: the grid needs its model before its selection model is
// connected, and the detail pages and the connection must both exist before Refresh selects the
// first row, or that first subject would reach neither the form nor the pages.
TfmModAnaGestione::TfmModAnaGestione(QWidget *parent) : TfmQzChildDB(parent)
{
    setObjectName(QStringLiteral("fmModAnaGestione"));
    setWindowTitle(dmModAnaAtt && !dmModAnaAtt->QzAttAnaPersonale->Caption.isEmpty()
                       ? dmModAnaAtt->QzAttAnaPersonale->Caption : QStringLiteral("Anagrafica"));
    if (dmModAnaAtt)
        SetHelpContext(dmModAnaAtt->QzAttAnaPersonale->HelpContext);
    const int category = dmModAnaAtt ? dmModAnaAtt->Category : 0;

    xqcAna = new QzQueryCollection(this);
    xqcAna->setObjectName(QStringLiteral("xqcAna"));
    if (dmModAnaDB && !dmModAnaDB->Connection().connectionName().isEmpty())
        xqcAna->SetConnection(dmModAnaDB->Connection().connectionName());
    // With ICAGID 0 the first test is true and the category check drops out. With 3, only subjects
    // that have a TANACAG row for category 3 with no DDELETE remain.
    xqcAna->SelectSQL = QStringLiteral(
        "SELECT ana.IANAID, ana.SANACOGNOME, ana.SANANOME, ana.DANANASCITA, ana.SANACODFISCALE "
        "FROM TANA_ANAGRAFICHE ana WHERE ana.DDELETE IS NULL AND (:ICAGID = 0 OR EXISTS (SELECT 1 FROM TANACAG cag "
        "WHERE cag.IANAID = ana.IANAID AND cag.ICAGID = :ICAGID AND cag.DDELETE IS NULL)) "
        "ORDER BY ana.SANACOGNOME, ana.SANANOME");
    xqcAna->SetParam(QStringLiteral("ICAGID"), category);

    auto *split = new QSplitter(Qt::Horizontal, this);
    auto *left = new QWidget(split);
    auto *leftLayout = new QVBoxLayout(left);
    grAna = new QTableView(left);
    grAna->setObjectName(QStringLiteral("grAna"));
    m_model = new QzItemModel(xqcAna, this);
    m_model->SetColumns({QStringLiteral("SANACOGNOME"), QStringLiteral("SANANOME"), QStringLiteral("SANACODFISCALE")},
                        {QStringLiteral("Cognome"), QStringLiteral("Nome"), QStringLiteral("Codice fiscale")});
    grAna->setModel(m_model);
    grAna->setSelectionBehavior(QAbstractItemView::SelectRows);
    grAna->setSelectionMode(QAbstractItemView::SingleSelection);
    grAna->horizontalHeader()->setStretchLastSection(true);
    grAna->verticalHeader()->hide();
    // room for surname, name and the whole fiscal code
    left->setMinimumWidth(320);
    // These two columns take 85 + 75 = 160 of the 320 minimum, so the stretched last column gets
    // roughly the other half.
    grAna->setColumnWidth(0, 85);
    grAna->setColumnWidth(1, 75);
    leftLayout->addWidget(grAna);
    auto *buttons = new QHBoxLayout;
    auto *buNew = new QPushButton(QStringLiteral("Nuovo"), left);
    buNew->setObjectName(QStringLiteral("buNew"));
    buttons->addWidget(buNew);
    buttons->addStretch(1);
    leftLayout->addLayout(buttons);

    pcDetail = new QTabWidget(split);
    pcDetail->setObjectName(QStringLiteral("pcDetail"));
    auto *general = new QWidget(pcDetail);
    auto *form = new QFormLayout(general);
    edCognome = new QLineEdit(general);
    edCognome->setObjectName(QStringLiteral("edCognome"));
    edCognome->setMaxLength(100);
    edNome = new QLineEdit(general);
    edNome->setObjectName(QStringLiteral("edNome"));
    edNome->setMaxLength(100);
    edNascita = new QDateEdit(general);
    edNascita->setObjectName(QStringLiteral("edNascita"));
    edNascita->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edNascita->setCalendarPopup(true);
    // The minimum date stands for "no birth date": the special text shows it as a blank,
    // ShowSubject sets it for a missing date, and save turns it back into a null.
    edNascita->setMinimumDate(QDate(1900, 1, 1));
    edNascita->setSpecialValueText(QStringLiteral(" "));
    edCodFiscale = new QLineEdit(general);
    edCodFiscale->setObjectName(QStringLiteral("edCodFiscale"));
    edCodFiscale->setMaxLength(16);
    form->addRow(QStringLiteral("Cognome"), edCognome);
    form->addRow(QStringLiteral("Nome"), edNome);
    form->addRow(QStringLiteral("Data di nascita"), edNascita);
    form->addRow(QStringLiteral("Codice fiscale"), edCodFiscale);
    auto *buSave = new QPushButton(QStringLiteral("Salva"), general);
    buSave->setObjectName(QStringLiteral("buSave"));
    form->addRow(QString(), buSave);
    pcDetail->addTab(general, QStringLiteral("Dati anagrafici"));
    split->addWidget(left);
    split->addWidget(pcDetail);
    split->setStretchFactor(1, 1);
    split->setSizes({360, 520});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);

    buildPages(category);
    connect(buNew, &QPushButton::clicked, this, &TfmModAnaGestione::newSubject);
    connect(buSave, &QPushButton::clicked, this, &TfmModAnaGestione::save);
    // The grid row is used directly as the record number of xqcAna, so the model must keep the
    // query's row order. Sorting only in the view would open the wrong subject.
    connect(grAna->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &cur) {
        if (cur.isValid() && xqcAna->SetRecNo(cur.row()))
            ShowSubject(xqcAna->FieldByName(QStringLiteral("IANAID")).toInt());
    });
    // A list that cannot be read gives a message, and the window still opens.
    try {
        Refresh();
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
}

// Pages chain the subject notification in creation order, so they go in reverse order and
// each puts back the handler it found.
TfmModAnaGestione::~TfmModAnaGestione()
{
    // This runs before the base destructors free the child widgets, which would not keep the
    // reverse order. With pages 0, 1 and 2, page 2 goes first and puts back the handler of page 1.
    for (int i = m_pages.size() - 1; i >= 0; --i)
        delete m_pages.at(i);
    m_pages.clear();
}

// The hook fills two parallel lists, and m_pageClasses and m_pages then hold only the pages really
// created, in the same order.
void TfmModAnaGestione::buildPages(int category)
{
    QStringList classes, captions;
    if (dmModAnaAtt && dmModAnaAtt->OnAddDetailPages)
        dmModAnaAtt->OnAddDetailPages(category, classes, captions);
    for (int i = 0; i < classes.size(); ++i) {
        // pages whose class is not part of this installation are left out
        QWidget *page = QzClassRegistry::instance().Create(classes.at(i), pcDetail);
        if (!page)
            continue;
        m_pageClasses << classes.at(i);
        m_pages << page;
        // The caption is taken by the index in the hook's list, not by tab position: if the second
        // of three classes is left out, the third still gets its own caption. A missing caption
        // gives an empty one.
        pcDetail->addTab(page, captions.value(i));
    }
}

// Selecting row 0 fills the form through the selection signal. An empty list sends no such signal,
// so the form is cleared directly.
void TfmModAnaGestione::Refresh()
{
    xqcAna->Open();
    if (xqcAna->RecordCount() > 0)
        grAna->selectRow(0);
    else
        ShowSubject(0);
}

// Locate also places the query on the record that the field reads below depend on. An id of 0, or
// one not in the list, empties the form and reports subject 0 to the pages.
void TfmModAnaGestione::ShowSubject(int ianaid)
{
    m_editing = ianaid;
    const bool found = ianaid > 0 && xqcAna->Locate(QStringLiteral("IANAID"), ianaid);
    edCognome->setText(found ? xqcAna->FieldByName(QStringLiteral("SANACOGNOME")).toString() : QString());
    edNome->setText(found ? xqcAna->FieldByName(QStringLiteral("SANANOME")).toString() : QString());
    const QDate birth = found ? xqcAna->FieldByName(QStringLiteral("DANANASCITA")).toDate() : QDate();
    edNascita->setDate(birth.isValid() ? birth : edNascita->minimumDate());
    edCodFiscale->setText(found ? xqcAna->FieldByName(QStringLiteral("SANACODFISCALE")).toString() : QString());
    if (dmModAnaDB)
        dmModAnaDB->SetIAnaId(found ? ianaid : 0);
}

// The -1 makes the next save insert a row instead of updating the subject shown before.
void TfmModAnaGestione::newSubject()
{
    grAna->clearSelection();
    m_editing = -1;
    edCognome->clear();
    edNome->clear();
    edNascita->setDate(edNascita->minimumDate());
    edCodFiscale->clear();
    edCognome->setFocus();
}

void TfmModAnaGestione::save()
{
    // With 0 there is neither a subject nor a new entry, so there is nothing to write.
    if (m_editing == 0)
        return;
    if (edCognome->text().trimmed().isEmpty()) {
        QzMessageDlg(QStringLiteral("Inserire il cognome."), mtWarning, mbOK);
        return;
    }
    const QVariant birth = edNascita->date() == edNascita->minimumDate() ? QzTypedNull(QMetaType::QDate)
                                                                          : QVariant(edNascita->date());
    QSqlDatabase db = xqcAna->Connection();
    TQzTransaction tr(db);
    // Nothing has been written yet at this point, so a refusal needs no rollback and the typed
    // data stays in the form.
    if (tr.Begin() == QzTxOutcome::Refused) {
        QzMessageDlg(QStringLiteral("Impossibile avviare la transazione: i dati non sono stati salvati."), mtError, mbOK);
        return;
    }
    try {
        int id = m_editing;
        if (id < 0) {
            // The id is fetched before the insert because the category row and the later Locate
            // need it too.
            id = QzQuery(db, QStringLiteral("SELECT L_ICNTID FROM PYSETGETID('TANA_ANAGRAFICHE', 0)")).scalar().toInt();
            QzQuery ins(db, QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME, DANANASCITA, SANACODFISCALE) "
                                           "VALUES (:IANAID, :C, :N, :D, :F)"));
            ins.bind(QStringLiteral("IANAID"), id);
            ins.bind(QStringLiteral("C"), edCognome->text().trimmed()).bind(QStringLiteral("N"), edNome->text().trimmed());
            ins.bind(QStringLiteral("D"), birth).bind(QStringLiteral("F"), edCodFiscale->text().trimmed().toUpper());
            ins.exec();
            const int category = dmModAnaAtt ? dmModAnaAtt->Category : 0;
            // Without this row the list's category filter would hide the new subject. It shares
            // the transaction, so subject and category are stored together or not at all.
            if (category > 0) {
                QzQuery cag(db, QStringLiteral("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID, DSTART) VALUES "
                                               "((SELECT L_ICNTID FROM PYSETGETID('TANACAG', 0)), :IANAID, :ICAGID, CURRENT_DATE)"));
                cag.bind(QStringLiteral("IANAID"), id).bind(QStringLiteral("ICAGID"), category);
                cag.exec();
            }
        } else {
            QzQuery upd(db, QStringLiteral("UPDATE TANA_ANAGRAFICHE SET SANACOGNOME = :C, SANANOME = :N, DANANASCITA = :D, "
                                           "SANACODFISCALE = :F, DMODIFIED = CURRENT_TIMESTAMP WHERE IANAID = :IANAID"));
            upd.bind(QStringLiteral("IANAID"), id);
            upd.bind(QStringLiteral("C"), edCognome->text().trimmed()).bind(QStringLiteral("N"), edNome->text().trimmed());
            upd.bind(QStringLiteral("D"), birth).bind(QStringLiteral("F"), edCodFiscale->text().trimmed().toUpper());
            upd.exec();
        }
        // A failed commit is thrown so that it takes the same rollback and message path as a
        // failed statement.
        if (!tr.Commit())
            throw QzError(QStringLiteral("conferma della transazione non riuscita"));
        // The reload brings in the new values and sort order, so the row is searched by id: a
        // changed surname may have moved it.
        xqcAna->Open();
        if (xqcAna->Locate(QStringLiteral("IANAID"), id))
            grAna->selectRow(xqcAna->RecNo());
    } catch (const QzError &e) {
        tr.Rollback();
        QzMessageDlg(QStringLiteral("Salvataggio non riuscito: %1").arg(e.message()), mtError, mbOK);
    }
}
