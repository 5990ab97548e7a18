/*
 * Lets the user pick a report from a tree, lays it out and hands the pages to the preview. Execute
 * loads the list, gets an id from Chooser, then calls Run, which tells the entry the id, loads the
 * template, calls OnBeforeRun and has the engine fill the pages. In the tree a positive id in the
 * first column's user role marks a report; group rows carry none, which is how the button, double
 * clicks and the initial choice tell them apart.
 */
#include "suite/QzReportRunner.h"
#include "suite/QzAttivazioni.h"
#include "suite/QzConnection.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzReportEngine.h"
#include "suite/QzReportPreview.h"
#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTreeWidget>
#include <QVBoxLayout>

TfmQzRptList::TfmQzRptList(const QList<QzReportInfo> &reports, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmQzRptList"));
    setWindowTitle(QStringLiteral("Stampe"));
    auto *lay = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Scegliere la stampa da eseguire:"), this);
    lay->addWidget(label);
    tvReports = new QTreeWidget(this);
    tvReports->setObjectName(QStringLiteral("tvReports"));
    tvReports->setColumnCount(2);
    tvReports->setHeaderLabels({QStringLiteral("Stampa"), QStringLiteral("Codice")});
    tvReports->setRootIsDecorated(true);
    tvReports->setUniformRowHeights(true);
    // A group row is made when its first report turns up, so groups follow the order of the
    // incoming list; reports with no group sit at the top level.
    QHash<QString, QTreeWidgetItem *> groups;
    for (const QzReportInfo &r : reports) {
        QTreeWidgetItem *parentItem = nullptr;
        if (!r.Group.isEmpty()) {
            parentItem = groups.value(r.Group);
            if (!parentItem) {
                parentItem = new QTreeWidgetItem(tvReports, {r.Group});
                QFont f = parentItem->font(0);
                f.setBold(true);
                parentItem->setFont(0, f);
                parentItem->setFlags(Qt::ItemIsEnabled);
                groups.insert(r.Group, parentItem);
            }
        }
        auto *item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(tvReports);
        item->setText(0, r.Title);
        item->setText(1, QString::number(r.Id));
        item->setData(0, Qt::UserRole, r.Id);
    }
    tvReports->expandAll();
    tvReports->header()->setStretchLastSection(false);
    tvReports->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    tvReports->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    lay->addWidget(tvReports, 1);
    auto *box = new QDialogButtonBox(this);
    buOk = box->addButton(QStringLiteral("Anteprima"), QDialogButtonBox::AcceptRole);
    buOk->setObjectName(QStringLiteral("buOk"));
    buCancel = box->addButton(QStringLiteral("Chiudi"), QDialogButtonBox::RejectRole);
    buCancel->setObjectName(QStringLiteral("buCancel"));
    lay->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, [this]() {
        if (SelectedId() > 0)
            accept();
    });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(tvReports, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item && item->data(0, Qt::UserRole).toInt() > 0)
            accept();
    });
    // Connected before the first setCurrentItem below, so that choice already refreshes the
    // button; the explicit updateButtons call covers a list with nothing to choose.
    connect(tvReports, &QTreeWidget::currentItemChanged, this, [this]() { updateButtons(); });
    // the first report is chosen, so Enter runs it
    for (QTreeWidgetItemIterator it(tvReports); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() > 0) {
            tvReports->setCurrentItem(*it);
            break;
        }
    updateButtons();
    // the whole list at 1280x800 without scrolling
    resize(560, 620);
}

int TfmQzRptList::SelectedId() const
{
    QTreeWidgetItem *item = tvReports->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

// An id that isn't in the tree leaves the current row as it was.
void TfmQzRptList::SelectId(int id)
{
    QTreeWidgetItemIterator it(tvReports);
    for (; *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == id) {
            tvReports->setCurrentItem(*it);
            return;
        }
}

void TfmQzRptList::updateButtons()
{
    buOk->setEnabled(SelectedId() > 0);
}

// QObject parenting ties the lifetimes together: the entry owns the runner and the runner owns the
// engine.
TQzReportRunner::TQzReportRunner(TQzAttReport *entry) : QObject(entry), m_entry(entry), m_engine(new TQzReportEngine(this))
{
    setObjectName(QStringLiteral("RptTreeView"));
}

std::function<int(const QList<QzReportInfo> &, QWidget *)> &TQzReportRunner::Chooser()
{
    static std::function<int(const QList<QzReportInfo> &, QWidget *)> chooser =
        [](const QList<QzReportInfo> &reports, QWidget *parent) {
            TfmQzRptList dlg(reports, parent);
            // 0 stands for no choice, which Execute turns into a quiet end as long as report ids
            // are positive.
            return dlg.exec() == QDialog::Accepted ? dlg.SelectedId() : 0;
        };
    return chooser;
}

bool TQzReportRunner::Run(const QzReportInfo &report, QzReportPages &pages, QWidget *dialogParent)
{
    if (m_entry)
        m_entry->SetRptId(report.Id);
    // Loaded before OnBeforeRun, so a template that throws here stops the run before the hook is
    // called.
    const QzRptTemplate t = TQzReportList::LoadTemplate(report);
    if (OnBeforeRun)
        OnBeforeRun(this);
    return m_engine->Prepare(t, pages, dialogParent);
}

// Cancelling, an empty list and caught errors return true just as a finished preview does, so the
// result doesn't tell whether a report was shown.
bool TQzReportRunner::Execute(TQzAttReport &entry)
{
    QWidget *parent = QApplication::activeWindow();
    try {
        const QList<QzReportInfo> reports = TQzReportList::Load(entry.CodAppl, qqoQzGlobConn());
        if (reports.isEmpty()) {
            QzMessageDlg(QStringLiteral("Nessuna stampa disponibile"), mtInformation, mbOK);
            return true;
        }
        const int id = Chooser()(reports, parent);
        // Points into reports, which must stay unchanged until Run is done. With duplicate ids the
        // last match wins, as the loop doesn't stop.
        const QzReportInfo *chosen = nullptr;
        for (const QzReportInfo &r : reports)
            if (r.Id == id)
                chosen = &r;
        if (!chosen)
            return true;
        QzReportPages pages;
        if (!Run(*chosen, pages, parent))
            return true;
        // The preview keeps a reference to the local pages, which holds because the default Shower
        // blocks in exec() until the dialog closes. A replacement must not use the reference after
        // it returns.
        TfmQzRptPreview::Shower()(pages, parent);
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    } catch (const std::exception &e) {
        QzMessageDlg(QString::fromLocal8Bit(e.what()), mtError, mbOK);
    }
    return true;
}
