#pragma once
#include "suite/QzWizard.h"
#include <QSqlDatabase>

class QButtonGroup;
class QCheckBox;
class QListWidget;
class TdmQzConnection;
class TfrMurDblAbilita;

// Enabling wizard: the state of many registry subjects for this module at once, for the
// administrator only.
class TfmMurAbilita : public TfmQzWizard
{
    Q_OBJECT
public:
    explicit TfmMurAbilita(QWidget *parent = nullptr);

    QButtonGroup *rgAna = nullptr;
    QListWidget *lbStato = nullptr;
    TfrMurDblAbilita *frMurDblAbilita = nullptr;
    QCheckBox *chkImpSalPlu = nullptr;

    void CheckButtons() override;
    // The administrator check, made before the wizard is shown; false closes it.
    bool CheckAccess();
    int exec() override;
    int ChosenState() const;
    QString ChosenStateText() const;
    // Asks, then applies the state to the chosen subjects; true when it was committed.
    bool buOkClick();

    // The connection of the program's connection module, found once.
    TdmQzConnection *FindWizardConnection();

protected:
    bool CanChangePage(int from, int to, bool forward) override;
    void PageChanged(int index) override;
    void OkClick() override;
    void showEvent(QShowEvent *e) override;

private:
    void loadCandidates();
    QSqlDatabase connection();
    TdmQzConnection *m_conn = nullptr;
    bool m_accessChecked = false;
    bool m_accessGranted = false;
};
