#pragma once
#include "suite/QzForms.h"

class QAction;
class QCheckBox;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolBar;

// "Abilitazione gestione ferie": switches holiday management on or off for the ticked staff
// of a school year and (re)initialises their holiday records.
class TfmZetAbilitaFerie : public TfmQzDialog
{
    Q_OBJECT
public:
    explicit TfmZetAbilitaFerie(QWidget *parent = nullptr);

    // Creates, fills, shows and frees the dialog; its modal result.
    static int ShowAbilitaFerie(int iansid, int idwgid);
    // Fills the list with the staff of the school year and institution.
    void LoadStaff(int iansid, int idwgid);

    QCheckBox *chkUseFerie = nullptr;
    QCheckBox *chkAggPer = nullptr;
    QToolBar *QzToolBar1 = nullptr;
    QAction *xacSelectall = nullptr;
    QAction *xacNessuno = nullptr;
    QAction *xacInverti = nullptr;
    QListWidget *chklbAnaFerie = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QPushButton *buAbilita = nullptr;
    QPushButton *buOk = nullptr;

    int AnsId = 0;

    // "Applica": every ticked line; false (after the message) when one failed.
    bool buAbilitaClick();
    void SetAllChecks(int how);   // 1 all, 0 none, -1 invert
};
