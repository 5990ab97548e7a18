/*
 * Reduces the read-only grid to a single page and adds a check box that shows or hides a chosen
 * set of columns. SetManualColumns stores the set; both it and a click on the box go through
 * ShowManualColumns, so the columns follow the box. Clicks on the box and on cells are passed on
 * as signals.
 */
#include "totals/ZEtrTotComp.h"
#include <QCheckBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

TfrZEtTotComp::TfrZEtTotComp(QWidget *parent) : TfrQzDBROGrid(parent)
{
    chkManModify = new QCheckBox(QStringLiteral("Visualizza variazioni manuali"), tbMain);
    chkManModify->setObjectName(QStringLiteral("chkManModify"));
    tbMain->addSeparator();
    // a tool bar shows its widgets by their actions: the box is hidden through this one
    actManModify = tbMain->addWidget(chkManModify);
    // one page only: the grid
    pcMain->removeTab(pcMain->indexOf(tsDetail));
    pcMain->tabBar()->hide();
    disconnect(grFrame, &QTableView::doubleClicked, this, nullptr);
    // Qt emits clicked for the user's click but not for setChecked, so code that ticks the box
    // must call ShowManualColumns itself. The columns are already switched when the signal goes
    // out.
    connect(chkManModify, &QCheckBox::clicked, this, [this]() {
        ShowManualColumns(chkManModify->isChecked());
        emit chkManModifyClick();
    });
    connect(grFrame, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit grFrameCellClick(Columns().value(index.column()).field);
    });
}

void TfrZEtTotComp::SetManualColumns(const QList<QPair<int, int>> &columns)
{
    m_manual = columns;
    ShowManualColumns(chkManModify->isChecked());
}

// A pair {5, 80} shows column 5 at width 80, while {5, -1} shows it at the width it has. Hiding
// leaves widths alone, and an index outside the current columns is skipped.
void TfrZEtTotComp::ShowManualColumns(bool show)
{
    QList<Column> cols = Columns();
    for (const auto &m : m_manual) {
        if (m.first < 0 || m.first >= cols.size())
            continue;
        cols[m.first].visible = show;
        if (show && m.second > 0)
            cols[m.first].width = m.second;
    }
    SetColumns(cols);
}
