#pragma once
#include <QList>
#include "suite/QzForms.h"
#include "totals/ZetuImpTot.h"

class QAction;
class QLabel;
class QToolBar;
class QTreeWidget;

// The two annual dialogs over the staff list of the carry of totals: ticked staff, OK runs
// the operation for each of them, one person at a time.
class TfmZetImpTotBase : public TfmQzOkCancDlg
{
    Q_OBJECT
public:
    explicit TfmZetImpTotBase(QWidget *parent = nullptr);

    QToolBar *tbSelect = nullptr;
    QAction *xacSelectAll = nullptr;
    QAction *xacNessuno = nullptr;
    QAction *xacInverti = nullptr;
    QTreeWidget *lvAnaDip = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;

    int AnsId = 0;

    void xacSelectAllExecute() { setChecks(1); }
    void xacNessunoExecute() { setChecks(0); }
    void xacInvertiExecute() { setChecks(-1); }
    // Runs the operation for every ticked line; false (after the message) when one failed.
    bool buOkClick();

protected:
    bool CanClose() override { return buOkClick(); }
    void fill(const QList<TZetCarryRow> &rows);
    void setColumns(const QString &amount, int nameWidth);
    virtual void runFor(int index) = 0;

private:
    void setChecks(int how);
};

// "Importazione totali": Plus and Saldo of the previous school year into the current one.
class TfmZetImpTot : public TfmZetImpTotBase
{
    Q_OBJECT
public:
    explicit TfmZetImpTot(QWidget *parent = nullptr);
    void CarryOverTotals(int index);

protected:
    void runFor(int index) override { CarryOverTotals(index); }
};
