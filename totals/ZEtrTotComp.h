#pragma once
#include "suite/QzDBGrid.h"

class QAction;
class QCheckBox;

// Totals grid with the check box "Visualizza variazioni manuali" (`chkManModify`) that shows
// the columns of the manual variations; rows change only through the window's correction.
// A click on a cell reports the field of its column.
class TfrZEtTotComp : public TfrQzDBROGrid
{
    Q_OBJECT
public:
    explicit TfrZEtTotComp(QWidget *parent = nullptr);

    QCheckBox *chkManModify = nullptr;
    // The tool-bar place of the check box: hiding it hides the box (a grid that offers no correction).
    QAction *actManModify = nullptr;

    // The columns shown only while the check box is ticked, by index, with their widths
    // when shown (-1: as they are).
    void SetManualColumns(const QList<QPair<int, int>> &columns);
    void ShowManualColumns(bool show);

signals:
    void chkManModifyClick();
    void grFrameCellClick(const QString &field);

private:
    QList<QPair<int, int>> m_manual;
};
