#pragma once
#include "suite/QzDBGrid.h"
#include "suite/QzForms.h"

class QAction;
class TfmQzSearch;

// Read-only list of the working institution's staff assignments, with a read-only detail
// page and the search of a staff member to jump to.
class TfrZetAnaList : public TfrQzDBROGrid
{
    Q_OBJECT
public:
    struct Detail
    {
        QString field;
        QString label;
    };
    // Closes the dataset, sets its institution and opens it again; columns carry their sort fields.
    TfrZetAnaList(QzQueryCollection *dataset, const QList<Column> &columns, const QList<Detail> &details,
                  QWidget *parent = nullptr);
    ~TfrZetAnaList() override;

    QAction *acFind = nullptr;
    void acFindExecute();
    // Moves to the first row of the staff member; false, staying where it was, when none.
    bool FindSubject(int ianaid);
    // The search dialog's statement: live staff of category 3 in the institution.
    static QString SubjectSearchSql();
    // Sets up the search dialog as the list shows it (title, columns).
    static void SetupSubjectSearch(TfmQzSearch *dialog);

private:
    QzQueryCollection *m_ds = nullptr;
};

// MDI window over one assignment list: the list's dataset is open while the window is.
class TfmZetAnaList : public TfmQzChildDB
{
    Q_OBJECT
public:
    TfmZetAnaList(const QString &caption, int helpContext, QWidget *parent = nullptr);
    TfrZetAnaList *Frame() const { return m_frame; }

protected:
    // Embeds the frame and binds it to its dataset, on the grid page.
    void SetFrame(TfrZetAnaList *frame, QzQueryCollection *dataset);
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void FormShow();
    void FormClose();

private:
    TfrZetAnaList *m_frame = nullptr;
    QzQueryCollection *m_ds = nullptr;
};
