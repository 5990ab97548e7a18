/*
 * Builds the two-pane timetable window and drives the data module dmZETOrari behind it. The
 * constructor creates both frames and then calls FormCreate, which binds them to the module's
 * datasets if the module exists. Showing the window opens the datasets, and the first show also
 * queues one fitting of the splitter to the columns. An accepted close and the destructor both end
 * in FormClose, which closes the datasets again.
 */
#include "masterdata/ZEtfOrari.h"
#include "masterdata/ZETmOrari.h"
#include "masterdata/ZETrOrari.h"
#include "masterdata/ZetRSettO.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QSplitter>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QTimer>
#include <algorithm>

static QzRegisterClass regOrari(QStringLiteral("TfmZetOrari"),
                                [](QWidget *p) -> QWidget * { return new TfmZetOrari(p); });

TfmZetOrari::TfmZetOrari(QWidget *parent) : TfmQzChildDB(parent)
{
    setObjectName(QStringLiteral("fmZetOrari"));
    setWindowTitle(QStringLiteral("Orari"));
    SetOpenMaximized(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    frOrari1 = new TfrZetOrari(Splitter1);
    frOrari1->setObjectName(QStringLiteral("frOrari1"));
    frZetSett1 = new TfrZetSett(Splitter1);
    frZetSett1->setObjectName(QStringLiteral("frZetSett1"));
    Splitter1->addWidget(frOrari1);
    Splitter1->addWidget(frZetSett1);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({460, 600});
    layout->addWidget(Splitter1);
    connect(frOrari1->grFrame, &QTableView::clicked, this, &TfmZetOrari::frOrari1grFrameCellClick);
    FormCreate();
}

TfmZetOrari::~TfmZetOrari()
{
    FormClose();
}

void TfmZetOrari::FormCreate()
{
    // Without the data module the frames are still built, only unbound, which is why FormShow and
    // FormClose test the pointer again.
    if (dmZETOrari) {
        frZetSett1->SetDataSet(dmZETOrari->xqcSettimane);
        frZetSett1->SetOrderStatement(dmZETOrari->quOrderSett, QStringLiteral("ISETOROSEQ"), QStringLiteral("ISETOROID"));
        frOrari1->SetDataSet(dmZETOrari->xqcOrari);
    }
    frOrari1->ShowGridPage();
    frZetSett1->ShowGridPage();
    SetHelpContext(100070);
}

void TfmZetOrari::frOrari1acCloneOrarioExecute()
{
    frOrari1->acCloneOrarioExecute();
}

void TfmZetOrari::frOrari1grFrameCellClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The clicked column number indexes the frame's column list, so the two must keep the same
    // order. The column is recognised by its title: changing that text would stop the click from
    // toggling.
    const auto columns = frOrari1->Columns();
    if (index.column() < columns.size() && columns.at(index.column()).title == QLatin1String("Abilitato"))
        frOrari1->ToggleOroDisable();
}

// The width a list frame needs to show every visible column of its grid side by side.
static int ZetListFrameWidth(TfrQzDBROGrid *frame)
{
    QTableView *grid = frame->grFrame;
    int columns = 0;
    for (int c = 0; grid->model() && c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            columns += grid->columnWidth(c);
    // Frame width less viewport width is what borders, headers and a visible scroll bar take. A
    // bar not shown yet is added by its style width: frame 480, viewport 440, columns 500 and a
    // hidden bar of 16 give 556.
    return frame->width() - grid->viewport()->width() + columns
           + (grid->verticalScrollBar()->isVisible() ? 0 : grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void TfmZetOrari::FitSplitter()
{
    // the timetables take what their columns need, the weeks keep what theirs need
    const int total = Splitter1->width() - Splitter1->handleWidth();
    const int right = std::max({400, ZetListFrameWidth(frZetSett1), frZetSett1->tbMain->sizeHint().width()});
    // short of room, the widest column (the description) gives way first
    QTableView *grid = frOrari1->grFrame;
    // With 1200 to share and 500 for the weeks, the timetables may take 700; if they want 800 the
    // shortfall is 100, and a widest column of 300 shrinks to 200.
    const int shortfall = ZetListFrameWidth(frOrari1) - qMax(460, total - right);
    int widest = -1;
    for (int c = 0; shortfall > 0 && grid->model() && c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c) && (widest < 0 || grid->columnWidth(c) > grid->columnWidth(widest)))
            widest = c;
    if (widest >= 0)
        grid->setColumnWidth(widest, qMax(150, grid->columnWidth(widest) - shortfall));
    const int left = qMax(460, qMin(ZetListFrameWidth(frOrari1), total - right));
    Splitter1->setSizes({left, qMax(0, total - left)});
}

void TfmZetOrari::showEvent(QShowEvent *e)
{
    TfmQzChildDB::showEvent(e);
    // Spontaneous shows come from the window system, such as a restore after minimising, and must
    // not reload or refit.
    if (!e->spontaneous()) {
        FormShow();
        if (!m_splitterFitted) {
            m_splitterFitted = true;
            // once the window has its final size and the lists their rows
            QTimer::singleShot(0, this, &TfmZetOrari::FitSplitter);
        }
    }
}

void TfmZetOrari::closeEvent(QCloseEvent *e)
{
    TfmQzChildDB::closeEvent(e);
    // If the close is refused the window stays, so its data must stay open too.
    if (e->isAccepted())
        FormClose();
}

void TfmZetOrari::FormShow()
{
    if (!dmZETOrari || dmZETOrari->xqcOrari->Active())
        return;
    try {
        // the timetables open their weeks, the weeks their weekdays
        dmZETOrari->xqcOrari->Open();
        if (!dmZETOrari->xqcSettimane->Active())
            dmZETOrari->xqcSettimane->Open();
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
}

void TfmZetOrari::FormClose()
{
    // This runs on an accepted close and again from the destructor. The dataset test keeps a
    // window whose frame is bound elsewhere from closing datasets it does not show.
    if (!dmZETOrari || frOrari1->DataSet() != dmZETOrari->xqcOrari)
        return;
    dmZETOrari->xqcOrari->Close();
    dmZETOrari->xqcSettimane->Close();
    dmZETOrari->xqcTurSetGio->Close();
    dmZETOrari->xqcSetGio->Close();
}
