/*
 * Reduces a grid frame to its grid page.
 */
#include "acquisition/ZetuListOnly.h"
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include "suite/QzDBGrid.h"

void ZetShowListOnly(TfrQzDBROGrid *frame)
{
    frame->pcMain->setTabVisible(frame->pcMain->indexOf(frame->tsDetail), false);
    frame->pcMain->tabBar()->hide();
    // The null slot drops every link from this signal to the frame, whichever slot it used.
    QObject::disconnect(frame->grFrame, &QTableView::doubleClicked, frame, nullptr);
    frame->ShowGridPage();
}
