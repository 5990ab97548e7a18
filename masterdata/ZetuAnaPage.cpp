#include "masterdata/ZetuAnaPage.h"
#include "suite/ModAna.h"
#include "suite/QzQueryCollection.h"
#include <memory>

TZetAnaPageHook::TZetAnaPageHook(Handler own) : m_alive(std::make_shared<bool>(true))
{
    if (!dmModAnaDB)
        return;
    m_previous = dmModAnaDB->OnSubjectChanged;
    // a page gone before the pages installed after it no longer answers, the chain goes on
    std::weak_ptr<bool> alive = m_alive;
    Handler previous = m_previous;
    dmModAnaDB->OnSubjectChanged = [alive, own, previous](int ianaid) {
        if (alive.lock())
            own(ianaid);
        else if (previous)
            previous(ianaid);
    };
}

TZetAnaPageHook::~TZetAnaPageHook()
{
    m_alive.reset();
    if (dmModAnaDB)
        dmModAnaDB->OnSubjectChanged = m_previous;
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
