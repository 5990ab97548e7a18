#pragma once
#include "suite/QzForms.h"
#include "masterdata/MurmGestionePersonale.h"

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QTableView;
class QTimer;
class QToolBar;
class QToolButton;
class TMurActivationModel;

// Staff activation: every registry subject with its categories; the ticked ones become staff
// followed by this module when the dialog is confirmed.
class TfmMurGestionePersonale : public TfmQzOkCancDlg
{
    Q_OBJECT
public:
    explicit TfmMurGestionePersonale(QWidget *parent = nullptr);

    TMurActivationList *cdsAna = nullptr;
    QComboBox *coFiltra = nullptr;
    QToolButton *obVisualizza = nullptr;
    QMenu *pmVisualizza = nullptr;
    QAction *miCategory[TMurActivationList::CategoryCount] = {};
    QLineEdit *edCerca = nullptr;
    QTimer *tmrRicerca = nullptr;
    QToolBar *tbGrid = nullptr;
    QTableView *xgrSvc = nullptr;
    QAction *acSelezionaTutti = nullptr;
    QAction *acInvertiSelezione = nullptr;
    QAction *acSpuntaSelezione = nullptr;
    QAction *acTogliSpuntaSelezione = nullptr;

    QString CodAppl() const { return m_codAppl; }
    // The grid row that is current, -1 when none.
    int CurrentRow() const;

    void coFiltraChange(int index);
    void tmrRicercaTimer();
    // True when the dialog may close (saved, nothing to save, or the changes dropped).
    bool buOkClick();

protected:
    bool CanClose() override { return buOkClick(); }
    void showEvent(QShowEvent *e) override;
    void done(int r) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void refilter();
    void toggleCategory(int category, bool shown);
    void setCurrentRow(int row);
    QList<int> highlightedRows() const;
    void changeHighlighted(int mode);  // 0 invert, 1 tick, 2 untick
    QSqlDatabase connection() const;

    TMurActivationModel *m_model = nullptr;
    QString m_codAppl;
    int m_lastFilter = 0;
    bool m_loaded = false;
};
