#pragma once
#include <QString>

class QWidget;
class TQzClientDataSet;
class TQzDBGrid;

// The grid of the framework's list dialogs, in its own panel `paGrid`.
TQzDBGrid *CreateGridPanel(QWidget *owner, QWidget *&panel);

// Builds the grid's columns and sort index from a column list "caption=field:width;..."
// (empty entries skipped) and answers the width they take, one pixel more per column. A
// width that is no number or a field the dataset lacks throws QzError.
int ArrangeGridColumns(TQzDBGrid *grid, const TQzClientDataSet *ds, const QString &columns, bool sortOption);
