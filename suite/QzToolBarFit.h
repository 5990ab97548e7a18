#pragma once

class QToolBar;

// Keeps every command of a tool bar in sight: while the bar is wide enough its buttons show
// icon and caption side by side, narrower the caption under the icon, otherwise only the icon
// (the caption stays in the tooltip), so no command ends up behind the bar's overflow arrow.
void QzFitToolBar(QToolBar *bar);
// Whether every visible action of the bar has its own button on screen.
bool QzToolBarShowsAll(QToolBar *bar);
