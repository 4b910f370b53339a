/*
 * Forwards a lock's entry and exit to the platform backend's recursive lock, which is made with
 * the object.
 */
#include "Sys/KSysCriticalSection.h"

#include "platform/system/SystemBackend.h"

namespace Karvo
{

KSysCriticalSection::KSysCriticalSection()
    : m_lock(platform::system::Backend().CreateRecursiveLock())
{
}

KSysCriticalSection::~KSysCriticalSection() = default;

void KSysCriticalSection::Enter()
{
    m_lock->Enter();
}

void KSysCriticalSection::Leave()
{
    m_lock->Leave();
}

} // namespace Karvo
