/*
 * Creates a grid inside a panel without margins and builds its columns from a column list,
 * checking the fields against a dataset. Each entry yields one grid column and one matching entry
 * in the column index.
 */
#include "loader/gvoUGridCols.h"
#include "suite/QzClientDataSet.h"
#include "suite/QzClientGrid.h"
#include "suite/QzError.h"
#include <QVBoxLayout>

// The panel belongs to owner and the grid to the panel, so deleting owner frees both.
TQzDBGrid *CreateGridPanel(QWidget *owner, QWidget *&panel)
{
    panel = new QWidget(owner);
    panel->setObjectName(QStringLiteral("paGrid"));
    auto *gl = new QVBoxLayout(panel);
    gl->setContentsMargins(0, 0, 0, 0);
    auto *grid = new TQzDBGrid(panel);
    grid->setObjectName(QStringLiteral("grX"));
    gl->addWidget(grid);
    return grid;
}

// For example "Cognome=SURNAME:120;Nome=NAME:80" answers (120 + 1) + (80 + 1) = 202.
int ArrangeGridColumns(TQzDBGrid *grid, const TQzClientDataSet *ds, const QString &columns, bool sortOption)
{
    grid->ClearColumns();
    int total = 0;
    for (const QString &entry : columns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = entry.indexOf(QLatin1Char('='));
        const QString caption = entry.left(eq);
        const QString rest = entry.mid(eq + 1);
        // The last colon sets off the width, so a field name may contain one itself.
        const int colon = rest.lastIndexOf(QLatin1Char(':'));
        const QString field = colon < 0 ? rest : rest.left(colon);
        bool ok = false;
        const int width = (colon < 0 ? QString() : rest.mid(colon + 1)).trimmed().toInt(&ok);
        if (!ok)
            throw QzError(QStringLiteral("Larghezza non numerica nella colonna \"%1\"").arg(entry));
        if (!ds)
            throw QzError(QStringLiteral("Campo %1 non trovato").arg(field));
        const int c = ds->FieldIndexOrThrow(field);
        grid->AddColumn(caption, ds->FieldDefs().at(c).name, width);
        // Must follow AddColumn, as the count less one is then the new column's position.
        grid->ColsIndex().append(TQzColsIndexEntry{grid->ColumnCount() - 1, field, sortOption});
        total += width + 1;
    }
    return total;
}
