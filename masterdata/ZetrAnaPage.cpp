/*
 * Keeps a page's dataset on the subject shown by the host. BindToHost reads it the first time;
 * afterwards the hook calls SubjectChanged, which settles an unfinished row, runs
 * BeforeSubjectChange, rereads the rows and passes the subject on to the previous handler.
 * Inserting starts out locked, and a subclass must open it with SetInsertLocked.
 */
#include "masterdata/ZetrAnaPage.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzQueryCollection.h"
#include <QAction>
#include <QHeaderView>
#include <QTableView>

TfrZetAnaPage::TfrZetAnaPage(QWidget *parent)
    : TfrQzDBRWGrid(parent), m_hook([this](int ianaid) { SubjectChanged(ianaid); })
{
    // joined codes and descriptions follow a saved row
    SetRefreshAfterPost(true);
    grFrame->verticalHeader()->hide();
}

TfrZetAnaPage::~TfrZetAnaPage()
{
    // m_ds is a QPointer, so it is null here if the dataset was deleted first.
    if (m_ds)
        m_ds->Close();
}

void TfrZetAnaPage::BindToHost(QzQueryCollection *ds)
{
    m_ds = ds;
    if (!ds)
        return;
    Guarded([this]() {
        const int ianaid = TZetAnaPageHook::HostSubject();
        BeforeSubjectChange(ianaid);
        TZetAnaPageHook::BindDataSet(m_ds, ianaid);
    });
    SetDataSet(ds);
    ShowGridPage();
}

void TfrZetAnaPage::SubjectChanged(int ianaid)
{
    // a row being typed belongs to the subject shown before: saved for it or dropped, never lost unasked
    if (m_ds && m_ds->Active() && m_ds->state() != QzQueryCollection::dsBrowse) {
        if (QzMessageDlg(QStringLiteral("Salvare le modifiche?"), mtConfirmation, mbYesNo) == mrYes)
            xacPost->trigger();
        // The state decides, not the answer: a row still open after a No, or after a post that did
        // not complete, is cancelled before the reread.
        if (m_ds->state() != QzQueryCollection::dsBrowse)
            m_ds->Cancel();
    }
    Guarded([this, ianaid]() {
        BeforeSubjectChange(ianaid);
        if (m_ds)
            TZetAnaPageHook::Reopen(m_ds, ianaid);
    });
    m_hook.CallPrevious(ianaid);
}

void TfrZetAnaPage::SetInsertLocked(bool locked)
{
    if (locked == m_insertLocked)
        return;
    m_insertLocked = locked;
    UpdateActions();
}

void TfrZetAnaPage::UpdateActions()
{
    TfrQzDBRWGrid::UpdateActions();
    if (xacInsert && m_insertLocked)
        xacInsert->setEnabled(false);
}
