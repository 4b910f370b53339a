#pragma once

#include <memory>

namespace platform::system
{
class Lock;
}

namespace Karvo
{

// The engine's lock; re-entrant for the thread that holds it.
class KSysCriticalSection
{
public:
    KSysCriticalSection();
    ~KSysCriticalSection();
    KSysCriticalSection(const KSysCriticalSection&) = delete;
    KSysCriticalSection& operator=(const KSysCriticalSection&) = delete;

    void Enter();
    void Leave();

private:
    std::unique_ptr<platform::system::Lock> m_lock;
};

} // namespace Karvo
