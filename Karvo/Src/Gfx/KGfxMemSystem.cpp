/*
 * Sets up the memory back end: Init builds the driver and its device, and CreateInterface links
 * each new interface to this system before adding it.
 */
#include "Gfx/KGfxMemSystem.h"

#include "Gfx/KGfxDevice.h"
#include "Gfx/KGfxDriver.h"
#include "Gfx/KGfxMemInterface.h"

namespace Karvo
{

KSYS_DEFINE_CLASS(KGfxMemSystem, KGfxSystem)

bool KGfxMemSystem::Init()
{
    // A repeated call stops here, so the driver is not added twice.
    if (IsInitialised())
        return true;
    auto* driver = new KGfxDriver(KGfxDriverMemory);
    driver->SetDescription("KARVO memory driver");
    driver->SetName("KARVO memory driver");
    AddDriver(driver);
    auto* device = new KGfxDevice;
    device->SetName("KARVO memory device");
    device->SetFlags(KGfxDevice2D | KGfxDeviceWindowed);
    driver->AddDevice(device);
    SetInitialised();
    return true;
}

KGfxInterface* KGfxMemSystem::CreateInterface(platform::window::WindowHandle window)
{
    auto* interface = new KGfxMemInterface(window);
    interface->SetSystem(this);
    return AddInterface(interface);
}

} // namespace Karvo
