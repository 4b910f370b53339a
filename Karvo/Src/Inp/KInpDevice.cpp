/*
 * Holds the event queue that the device kinds share, and the default answers of the device
 * protocol. Enqueue links a record from the derived class's pool to a node from m_nodes;
 * DispatchEvent and FlushEvents unlink nodes from the head and return both to their pools. The
 * record's type is known only to the derived class, so copying and freeing go through CopyEvent
 * and FreeEvent.
 */
#include "Inp/KInpDevice.h"

#include "Sys/KSysClock.h"

namespace Karvo
{

KSYS_DEFINE_ABSTRACT_CLASS(KInpDevice, KSysObject)

KInpDevice::KInpDevice() = default;

// The records belong to the pools of the device kinds, which are gone by now; every pool frees
// its blocks by itself.
KInpDevice::~KInpDevice() = default;

void KInpDevice::Enqueue(void* record, uint32_t time)
{
    Locked locked(*this);
    if (!m_eventsEnabled)
    {
        FreeEvent(record);
        return;
    }
    auto* node = static_cast<QueueNode*>(m_nodes.Take());
    node->record = record;
    *static_cast<uint32_t*>(record) = time != 0 ? time : static_cast<uint32_t>(KSysClock::Now());
    if (m_tail)
        m_tail->next = node;
    else
        m_head = node;
    m_tail = node;
}

bool KInpDevice::DispatchEvent(void* record)
{
    if (!m_eventsEnabled)
        return false;
    Locked locked(*this);
    QueueNode* node = m_head;
    if (!node)
        return false;
    CopyEvent(node->record, record);
    m_head = node->next;
    // An empty queue has both pointers null; a stale tail would make the next Enqueue link to a
    // freed node.
    if (!m_head)
        m_tail = nullptr;
    FreeEvent(node->record);
    m_nodes.GiveBack(node);
    return true;
}

void KInpDevice::FlushEvents()
{
    // While events are disabled, records already queued stay where they are.
    if (!m_eventsEnabled)
        return;
    Locked locked(*this);
    while (QueueNode* node = m_head)
    {
        m_head = node->next;
        FreeEvent(node->record);
        m_nodes.GiveBack(node);
    }
    m_tail = nullptr;
}

bool KInpDevice::IsAcquired()
{
    return true;
}

bool KInpDevice::Acquire()
{
    return true;
}

bool KInpDevice::Unacquire()
{
    return true;
}

void KInpDevice::Reset()
{
    FlushEvents();
}

bool KInpDevice::ReadBuffered()
{
    return false;
}

bool KInpDevice::ClearState()
{
    return false;
}

void KInpDevice::EndFrame() {}

} // namespace Karvo
