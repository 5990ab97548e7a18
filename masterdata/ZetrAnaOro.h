#pragma once
#include "masterdata/ZetrAnaPage.h"

class QAction;
class QLabel;
class TQzDBDateEdit;
class TQzDBLookupEdit;
class TfmQzSearch;

// The "Orario" page of the staff registry: the staff member's timetable assignments,
// archived ones included (drawn in grey). A change of timetable is an end date, the
// archiving of that assignment and a new assignment after it.
class TfrZetAnaOro : public TfrZetAnaPage
{
    Q_OBJECT
public:
    explicit TfrZetAnaOro(QWidget *parent = nullptr);

    TQzDBLookupEdit *xdlsCod = nullptr;
    QLabel *laOrario = nullptr;
    TQzDBDateEdit *xdeInizio = nullptr;
    TQzDBDateEdit *xdeFine = nullptr;
    QAction *acStoricizza = nullptr;
    QAction *acCancStor = nullptr;

    void xdsMainDataChange();
    void xdlsCodChange();
    void xdlsCodChangeFKValue();
    void xdlsCodShowSearchForm(TQzDBLookupEdit *sender, TfmQzSearch *dialog);
    QString xdeInizioValidate();
    QString xdeFineValidate();
    void acStoricizzaExecute();
    void acCancStorExecute();

protected:
    void UpdateActions() override;
    void DataChange() override;
    // Assignments without a start take their timetable's dates first.
    void BeforeSubjectChange(int ianaid) override;

private:
    int currentAssignment() const;
    int staffOfRow() const;
    bool m_canUndo = false;
};
