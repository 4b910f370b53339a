/*
 * Owns the drivers and window interfaces of a display back end in two lists. Derived classes fill
 * them through AddDriver and AddInterface, and what is still listed is deleted along with the
 * system.
 */
#include "Gfx/KGfxSystem.h"

#include "Gfx/KGfxDevice.h"
#include "Gfx/KGfxDriver.h"
#include "Gfx/KGfxInterface.h"

namespace Karvo
{

KSYS_DEFINE_CLASS(KGfxSystem, KSysObject)

KGfxSystem::~KGfxSystem()
{
    while (!m_interfaces.IsEmpty())
        delete m_interfaces.RemoveHead();
    while (!m_drivers.IsEmpty())
        delete m_drivers.RemoveHead();
}

KGfxInterface* KGfxSystem::CreateInterface(platform::window::WindowHandle)
{
    return nullptr;
}

KGfxInterface* KGfxSystem::AddInterface(KGfxInterface* interface)
{
    m_interfaces.AddTail(interface);
    return interface;
}

bool KGfxSystem::ReleaseInterface(KGfxInterface* interface)
{
    if (!interface)
        return true;
    // An interface that is not listed is deleted as well, so it must not have been released
    // before.
    if (auto* node = FindInterface(interface))
        m_interfaces.RemoveNode(node);
    delete interface;
    return true;
}

KSysListOf<KGfxInterface*>::Node* KGfxSystem::FindInterface(KGfxInterface* interface) const
{
    return m_interfaces.Find(interface);
}

KGfxDevice* KGfxSystem::GetFirstDevice() const
{
    if (m_drivers.IsEmpty())
        return nullptr;
    // Only the first driver is asked, even when it has no devices and a later one has.
    const auto& devices = m_drivers.GetHead()->value->GetDevices();
    return devices.IsEmpty() ? nullptr : devices.GetHead()->value;
}

} // namespace Karvo
