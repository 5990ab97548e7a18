#pragma once
#include "suite/QzForms.h"

class QAction;
class QLabel;
class QProgressBar;
class QTreeWidget;
class QTreeWidgetItem;

// Brings the staff of Argo or SISSI (the import data module's SourceKind) into the registry:
// every person of the product in a ticked list that tells whether and how the suite already
// knows it; OK imports or updates the ticked ones.
class TfmZetImpAnaSissiArgo : public TfmQzOkCancDlg
{
    Q_OBJECT
public:
    // Columns of the list.
    enum { colDipendente, colDataNascita, colSourceType, colSourceIdent, colCognome, colNome, colSesso,
           colCodiceFiscale, colCodCata, colMatricola, colGiaPresente, colFindAnagrafica, colIdAna, colCount };

    explicit TfmZetImpAnaSissiArgo(QWidget *parent = nullptr);

    QLabel *lbLettura = nullptr;
    QProgressBar *Gauge1 = nullptr;
    QTreeWidget *lvAnaDipSissiArgo = nullptr;
    QAction *xacSelectAll = nullptr;
    QAction *xacNessuno = nullptr;
    QAction *xacInverti = nullptr;

    // Reads the product's staff; runs once, when the dialog first shows.
    void FormActivate();
    // Imports the ticked rows, then tells the user and closes.
    void buOkClick();
    void xacSelectAllExecute();
    void xacNessunoExecute();
    void xacInvertiExecute();
    void lvAnaDipSissiArgoColumnClick(int column);
    // Imports one row; returns a notice for the user, empty when there is none.
    QString ImportRow(QTreeWidgetItem *item);

    // Case-insensitive comparison of the rows' texts in a column by the locale's rules.
    static int CompareRows(const QTreeWidgetItem *a, const QTreeWidgetItem *b, int column);
    // The SISSI personnel number as the registry keeps it.
    static QString SissiMatricola(const QString &read);
    // The sort state kept for the whole run of the program.
    static int SortColumn();
    static bool SortAscending();
    static void ResetSortState();

    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;
    bool CanClose() override;

private:
    void FormCreate();
    void FormClose();
    void lvAnaDipSissiArgoCustomDrawItem(QTreeWidgetItem *item);
    void addRow();
    bool m_activated = false;
    bool m_importing = false;
};
