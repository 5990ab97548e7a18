#pragma once
#include "suite/QzDBGrid.h"

class QAction;

// Staff of a school year for the totals and holiday windows: active staff of the current
// institution with a badge valid in the year, one row per badge, timetable and profile
// assignment. acFind moves the list to a person chosen in the search dialog.
class TfrZEtAnaTotComp : public TfrQzDBROGrid
{
    Q_OBJECT
public:
    explicit TfrZEtAnaTotComp(QWidget *parent = nullptr);

    QzQueryCollection *xqcQselect = nullptr;
    QAction *acFind = nullptr;

    static QString StaffSql();
    // Closes the list, sets its school year (and the current institution), opens it.
    void OpenForYear(int iansid);
    // The current row's person; 0 when the list is empty.
    int CurrentAnaId() const;
    // Moves the list to the first row of the person; false when he is not listed.
    bool LocatePerson(int ianaid);
    void acFindExecute();

protected:
    // The search dialog's chosen person, or 0 (tests replace the dialog).
    virtual int ChoosePerson();
};
