#include "masterdata/ZetuAnaPage.h"
#include "suite/ModAna.h"
#include "suite/QzQueryCollection.h"
#include <memory>

namespace {
// The handler a page installs: its own, or the previous one once the page is gone.
struct PageLink
{
    std::weak_ptr<bool> alive;
    TZetAnaPageHook::Handler own;
    TZetAnaPageHook::Handler previous;
    void operator()(int ianaid) const
    {
        if (alive.lock())
            own(ianaid);
        else if (previous)
            previous(ianaid);
    }
};
}

TZetAnaPageHook::TZetAnaPageHook(Handler own) : m_alive(std::make_shared<bool>(true))
{
    if (!dmModAnaDB)
        return;
    m_previous = dmModAnaDB->OnSubjectChanged;
    dmModAnaDB->OnSubjectChanged = PageLink{m_alive, std::move(own), m_previous};
}

TZetAnaPageHook::~TZetAnaPageHook()
{
    // a page that goes before the pages installed after it stays in the chain as a pass-through
    if (dmModAnaDB) {
        const PageLink *head = dmModAnaDB->OnSubjectChanged.target<PageLink>();
        if (head && head->alive.lock() == m_alive)
            dmModAnaDB->OnSubjectChanged = m_previous;
    }
    m_alive.reset();
}

void TZetAnaPageHook::CallPrevious(int ianaid) const
{
    if (m_previous)
        m_previous(ianaid);
}

int TZetAnaPageHook::HostSubject()
{
    return dmModAnaDB ? dmModAnaDB->GetValueIAnaId() : 0;
}

QString TZetAnaPageHook::HostConnection()
{
    return dmModAnaDB ? dmModAnaDB->Connection().connectionName() : QString();
}

void TZetAnaPageHook::BindDataSet(QzQueryCollection *ds, int ianaid)
{
    ds->Close();
    ds->SetConnection(HostConnection());
    ds->SetParam(QStringLiteral("IANAID"), ianaid);
    ds->Open();
}

void TZetAnaPageHook::Reopen(QzQueryCollection *ds, int ianaid)
{
    if (!ds->Active())
        return;
    ds->SetParam(QStringLiteral("IANAID"), ianaid);
    ds->Close();
    ds->Open();
}
