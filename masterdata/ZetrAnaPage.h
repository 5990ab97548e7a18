#pragma once
#include <QPointer>
#include "masterdata/ZetuAnaPage.h"
#include "suite/QzDBGrid.h"

// Base of the staff-registry pages: the page's dataset on the host's connection for the
// host's subject, read again when the host shows another subject (then the handler that
// was installed before the page's), and an insert action the page can lock.
class TfrZetAnaPage : public TfrQzDBRWGrid
{
    Q_OBJECT
public:
    explicit TfrZetAnaPage(QWidget *parent = nullptr);
    // Closes the dataset; the host's previous handler is put back after it.
    ~TfrZetAnaPage() override;

    int HelpContext() const { return 100010; }
    void SubjectChanged(int ianaid);

protected:
    // Puts the dataset on the host's connection, opens it for the host's subject, binds the page.
    void BindToHost(QzQueryCollection *ds);
    // The page's own work for a new subject, before its rows are read again.
    virtual void BeforeSubjectChange(int ianaid) { Q_UNUSED(ianaid); }
    void SetInsertLocked(bool locked);
    bool InsertLocked() const { return m_insertLocked; }
    void UpdateActions() override;

private:
    QPointer<QzQueryCollection> m_ds;
    bool m_insertLocked = true;
    TZetAnaPageHook m_hook;   // last: the handler goes back once the page is taken down
};
