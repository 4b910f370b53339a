/*
 * Keeps the input devices and device descriptions: AddDevice links a device in at the tail,
 * DestroyDevice deletes one early, and the destructor deletes whatever the two lists still hold.
 */
#include "Inp/KInpSystem.h"

#include "Inp/KInpDevice.h"
#include "Inp/KInpDeviceInfo.h"

namespace Karvo
{

KSYS_DEFINE_ABSTRACT_CLASS(KInpSystem, KSysObject)

KInpSystem::KInpSystem() = default;

KInpSystem::~KInpSystem()
{
    while (!m_deviceInfos.IsEmpty())
        delete m_deviceInfos.RemoveHead();
    while (!m_devices.IsEmpty())
        delete m_devices.RemoveHead();
}

bool KInpSystem::Init()
{
    return false;
}

bool KInpSystem::DestroyDevice(KInpDevice* device)
{
    if (auto* node = m_devices.Find(device))
    {
        // Unlinked before the delete, so the destructor cannot meet the pointer again.
        m_devices.RemoveNode(node);
        delete device;
    }
    return true;
}

void KInpSystem::AddDevice(KInpDevice* device)
{
    device->SetOwner(this);
    m_devices.AddTail(device);
}

} // namespace Karvo
