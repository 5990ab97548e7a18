/*
 * Provides a read-only staff list with a detail page, and the window that hosts it. The frame's
 * constructor builds the detail edits and the find action, then opens the dataset for the
 * institution in QZUP_DwgId. The find action runs a search dialog for the same institution and
 * passes the chosen IANAID to FindSubject, which moves the current row. The window shares the
 * frame's dataset; until SetFrame is called, its show and close events have nothing to open or
 * close.
 */
#include "masterdata/ZetrAnaList.h"
#include "suite/QzConnection.h"
#include "suite/QzDBEdits.h"
#include "suite/QzError.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzImages.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzQueryCollection.h"
#include "suite/QzSearchForm.h"
#include <QAction>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QShowEvent>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

TfrZetAnaList::TfrZetAnaList(QzQueryCollection *dataset, const QList<Column> &columns,
                             const QList<Detail> &details, QWidget *parent)
    : TfrQzDBROGrid(parent), m_ds(dataset)
{
    grFrame->verticalHeader()->hide();
    // The detail page is built from the caller's list, so a subclass shapes it by data alone; a
    // field X gets the object name xdeX.
    for (const Detail &d : details) {
        auto *e = new TQzDBEdit(tsDetail);
        e->setObjectName(QStringLiteral("xde") + d.field);
        e->SetDataSource(xdsMain, d.field);
        e->SetReadOnlyAlways(true);
        DetailForm()->addRow(d.label, e);
    }
    acFind = new QAction(QzThemeIcon(QStringLiteral("edit-find"), QStringLiteral("TROVA")),
                         QStringLiteral("Trova un soggetto anagrafico (Shift+Ctrl+T)"), this);
    acFind->setObjectName(QStringLiteral("acFind"));
    acFind->setToolTip(acFind->text());
    acFind->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_T));
    acFind->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(acFind, &QAction::triggered, this, &TfrZetAnaList::acFindExecute);
    tbMain->addAction(xacRefresh);
    tbMain->addAction(acFind);
    // Qt ties a shortcut to the widgets its action was added to, so adding it to the frame as well
    // lets Shift+Ctrl+T work from the grid and the detail edits.
    addAction(xacRefresh);
    addAction(acFind);

    SetColumns(columns);
    if (m_ds)
        Guarded([this]() {
            // The parameter is set while the dataset is closed, so the rows read by Open belong to
            // the current institution and not to that of an earlier use.
            m_ds->Close();
            m_ds->SetParam(QStringLiteral("IDWGID"), GetQzuParamValue(QStringLiteral("QZUP_DwgId")));
            m_ds->Open();
        });
}

TfrZetAnaList::~TfrZetAnaList()
{
    if (m_ds)
        m_ds->Close();
}

QString TfrZetAnaList::SubjectSearchSql()
{
    // DISTINCT keeps a person with several matching personnel rows from appearing twice. The
    // placeholders stand in the outer select, so the search's conditions apply to the three output
    // columns, of which column 0, IANAID, is the key.
    return QStringLiteral(
        "SELECT * FROM (SELECT DISTINCT ANA.IANAID, ANA.SANACOGNOME, ANA.SANANOME FROM TANA_ANAGRAFICHE ANA "
        "INNER JOIN TANACAG CAG ON (CAG.IANAID = ANA.IANAID) "
        "INNER JOIN TCAG_ANACATEG CT ON (CT.ICAGID = CAG.ICAGID AND CT.ICAGID = 3) "
        "INNER JOIN TANAPER_PERSONALE ANAPER ON (ANAPER.IANACAGID = CAG.IANACAGID AND ANAPER.IDWGID = :IDWGID) "
        "WHERE ANA.DDELETE IS NULL) ANA WHERE ##WHERE## ##ORDERBY##");
}

void TfrZetAnaList::SetupSubjectSearch(TfmQzSearch *dialog)
{
    dialog->setWindowTitle(QStringLiteral("Ricerca soggetto anagrafico"));
    dialog->SetColumnVisible(0, false);
    dialog->SetColumnSearchable(0, false);
    dialog->SetColumnTitle(1, QStringLiteral("Cognome"));
    dialog->SetColumnTitle(2, QStringLiteral("Nome"));
    dialog->SetColumnWidth(1, 200);
    dialog->SetColumnWidth(2, 160);
    for (int c : {1, 2}) {
        dialog->SetColumnVisible(c, true);
        dialog->SetColumnSearchable(c, true);
    }
    dialog->SetSearchField(QStringLiteral("SANACOGNOME"));
}

void TfrZetAnaList::acFindExecute()
{
    const QSqlDatabase db = m_ds ? m_ds->Connection() : qqoQzGlobConn();
    TfmQzSearch dlg(this, db);
    try {
        QzParams p;
        p.set(QStringLiteral("IDWGID"), GetQzuParamValue(QStringLiteral("QZUP_DwgId")));
        dlg.SetKeyField(QStringLiteral("IANAID"));
        dlg.SetSql(SubjectSearchSql(), p);
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
        return;
    }
    SetupSubjectSearch(&dlg);
    TQzDBLookupEdit::FitSearchWidth(&dlg);
    if (dlg.exec() == QDialog::Accepted)
        FindSubject(dlg.SelectedKey().toInt());
}

bool TfrZetAnaList::FindSubject(int ianaid)
{
    QzQueryCollection *ds = DataSet();
    // An empty key from the dialog becomes 0 through toInt and is refused here, before the scan.
    if (!ds || !ds->Active() || ianaid <= 0)
        return false;
    // the first row in the order shown
    for (int g = 0; g < ds->RecordCount(); ++g) {
        // g is a grid row, while Value and SetRecNo need the dataset row that DatasetRow gives. If
        // grid row 0 stands for dataset row 5, row 5 is tested first.
        const int row = DatasetRow(g);
        if (row >= 0 && ds->Value(row, QStringLiteral("IANAID")).toInt() == ianaid) {
            ds->SetRecNo(row);
            return true;
        }
    }
    return false;
}

TfmZetAnaList::TfmZetAnaList(const QString &caption, int helpContext, QWidget *parent) : TfmQzChildDB(parent)
{
    setWindowTitle(caption);
    SetOpenMaximized(true);
    SetHelpContext(helpContext);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void TfmZetAnaList::SetFrame(TfrZetAnaList *frame, QzQueryCollection *dataset)
{
    m_frame = frame;
    m_ds = dataset;
    layout()->addWidget(frame);
    frame->SetDataSet(dataset);
    frame->ShowGridPage();
}

void TfmZetAnaList::showEvent(QShowEvent *e)
{
    TfmQzChildDB::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void TfmZetAnaList::closeEvent(QCloseEvent *e)
{
    TfmQzChildDB::closeEvent(e);
    if (e->isAccepted())
        FormClose();
}

void TfmZetAnaList::FormShow()
{
    // The frame's constructor already tries to open the dataset; opening here serves a window
    // shown again after a close and relies on the IDWGID set by that constructor.
    if (!m_ds || m_ds->Active())
        return;
    try {
        m_ds->Open();
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
}

void TfmZetAnaList::FormClose()
{
    if (m_ds)
        m_ds->Close();
}
