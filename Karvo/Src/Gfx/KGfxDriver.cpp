/*
 * Owns the devices added to a driver and deletes them along with it.
 */
#include "Gfx/KGfxDriver.h"

#include "Gfx/KGfxDevice.h"

namespace Karvo
{

KGfxDriver::~KGfxDriver()
{
    while (!m_devices.IsEmpty())
        delete m_devices.RemoveHead();
}

void KGfxDriver::AddDevice(KGfxDevice* device)
{
    m_devices.AddTail(device);
    device->SetDriver(this);
}

} // namespace Karvo
