/*
 * Builds the engine's list of DirectDraw drivers, devices and modes, and makes the interfaces that
 * use them. Init starts the display library and has it report its drivers; for each one a
 * temporary display and Direct3D object are opened, queried and released again. A driver first
 * gets a plain 2D device with the display's modes, then its 3D devices, whose modes are limited to
 * depths they can render. The driver's GUID and caps must be filled in before the 3D pass, which
 * reads both.
 */
#include "Gfx/KGfxDX6System.h"

#include "Gfx/KGfxDX6Convert.h"
#include "Gfx/KGfxDX6Driver.h"
#include "Gfx/KGfxDX6Interface.h"
#include "Gfx/KGfxPixelFormat.h"
#include "Sys/KSysLog.h"

namespace Karvo
{

namespace pd = platform::display;

KSYS_DEFINE_CLASS(KGfxDX6System, KGfxSystem)

namespace
{

// The record is the caller's until AddMode takes it. The depth comes from the engine's pixel
// format table, not from the display's description.
KGfxModeRecord* MakeMode(KGfxDevice& device, const pd::SurfaceDesc& desc)
{
    auto* mode = new KGfxModeRecord;
    mode->device = &device;
    mode->width = desc.width;
    mode->height = desc.height;
    mode->pitch = static_cast<uint32_t>(desc.pitch);
    mode->pixelFormat = KGfxPixelFormatFromDDSD(desc);
    mode->bitsPerPixel = KGfxGetPixelFormat(mode->pixelFormat).bitsPerPixel;
    mode->pages = 0;
    mode->fullScreen = true;
    mode->use3D = false;
    mode->desc = desc;
    return mode;
}

// Whether a 3D device can render at a mode's depth; depths it has no bit for are not tested.
bool RendersAtDepth(const pd::DeviceDesc& desc, uint32_t bitsPerPixel)
{
    switch (bitsPerPixel)
    {
    case 32:
        return (desc.renderDepths & pd::kRenderDepth32) != 0;
    case 24:
        return (desc.renderDepths & pd::kRenderDepth24) != 0;
    case 16:
        return (desc.renderDepths & pd::kRenderDepth16) != 0;
    case 8:
        return (desc.renderDepths & pd::kRenderDepth8) != 0;
    // A depth such as 15 lands here and is accepted.
    default:
        return true;
    }
}

uint8_t FlagsOf3DDevice(const KGfxDX6Driver& driver, const pd::DeviceDesc& desc, bool hardware)
{
    uint8_t flags = KGfxDevice3D;
    if (!driver.GetGuid())
        flags |= KGfxDevicePrimaryDriver;
    if (hardware)
        flags |= KGfxDeviceHardware;
    if (desc.depthBufferDepths != 0)
        flags |= KGfxDeviceDepthBits;
    if (desc.deviceCaps & pd::kDeviceCapsTextureNonLocalVideoMemory)
        flags |= KGfxDeviceNonLocalTextures;
    // Both limits must reach 2: two textures with a single blend stage do not earn the flag.
    if (desc.maxSimultaneousTextures >= 2 && desc.maxTextureBlendStages >= 2)
        flags |= KGfxDeviceMultiTexture;
    return flags;
}

} // namespace

KGfxDX6System::~KGfxDX6System() = default;

// A second call returns true at once. If the library does not start, the system stays
// uninitialised, so a later call tries again.
bool KGfxDX6System::Init()
{
    if (IsInitialised())
        return true;
    m_started = false;
    pd::DisplayBackend& backend = pd::Backend();
    if (!backend.Start())
    {
        KSysLog("KARVO: Video: Couldn't load DirectDraw.\n");
        return false;
    }
    m_started = true;
    KSysLog("KARVO: Video: Loading DirectDraw...\n");
    backend.EnumerateDrivers(
        [this](const pd::Guid* guid, const char* description, const char* name, uintptr_t monitor)
        {
            AddDriver(guid, description, name, monitor);
            return true;
        });
    SetInitialised();
    return true;
}

KGfxInterface* KGfxDX6System::CreateInterface(platform::window::WindowHandle window)
{
    auto* interface = new KGfxDX6Interface(window);
    interface->SetSystem(this);
    interface->SetDX6System(this);
    return AddInterface(interface);
}

pd::Display* KGfxDX6System::CreateDirectDraw(const pd::Guid* driver)
{
    pd::Display* display = nullptr;
    if (pd::Backend().CreateDisplay(driver, &display) != pd::kOk)
        return nullptr;
    return display;
}

// A driver whose display or Direct3D object cannot be had is left out of the list altogether, even
// for 2D use.
void KGfxDX6System::AddDriver(const pd::Guid* guid, const char* description, const char* name,
                              uintptr_t monitor)
{
    pd::Display* display = CreateDirectDraw(guid);
    if (!display)
    {
        KSysLog("KARVO: Video: Can't create DirectDraw during enumeration!");
        return;
    }
    pd::Direct3D* direct3D = nullptr;
    if (display->QueryDirect3D(&direct3D) != pd::kOk || !direct3D)
    {
        display->Release();
        return;
    }
    auto* driver = new KGfxDX6Driver;
    // Qualified because this class's own AddDriver hides the base one, which takes the finished
    // driver object.
    KGfxSystem::AddDriver(driver);
    driver->SetGuid(guid);
    driver->SetDescription(description);
    driver->SetName(name);
    driver->SetMonitor(monitor);
    display->GetCaps(&driver->HardwareCaps(), &driver->EmulationCaps());

    auto* plain = new KGfxDX6Device;
    plain->SetGuid(guid);
    plain->SetName(name);
    // A null GUID stands for the primary driver, here and in the 3D flags.
    plain->SetFlags(KGfxDeviceHardware | KGfxDevice2D | KGfxDeviceWindowed |
                    (guid ? 0 : KGfxDevicePrimaryDriver));
    driver->AddDevice(plain);
    AddPlainModes(*display, *plain);
    Add3DDevices(*display, *direct3D, *driver);

    direct3D->Release();
    display->Release();
}

void KGfxDX6System::AddPlainModes(pd::Display& display, KGfxDX6Device& device)
{
    display.EnumDisplayModes(
        [&device](const pd::SurfaceDesc& desc)
        {
            device.AddMode(MakeMode(device, desc));
            return true;
        });
    // Sorting and filtering wait until the enumeration has delivered its modes.
    device.SortModes();
    device.ApplyModeFilter();
}

void KGfxDX6System::Add3DDevices(pd::Display& display, pd::Direct3D& direct3D,
                                 KGfxDX6Driver& driver)
{
    direct3D.EnumDevices(
        [&](const pd::Guid* guid, const char*, const char* name, const pd::DeviceDesc* hardware,
            const pd::DeviceDesc* software)
        {
            // Answers false here, while the devices skipped below answer true so that the next one
            // is still looked at.
            if (!guid || !hardware || !software)
                return false;
            if (*guid == pd::kNullDeviceGuid)
                return true;
            const bool isHardware = hardware->flags != 0;
            // Software devices are listed under the primary driver alone, the one without a GUID;
            // under the others they are passed over.
            if (!isHardware && driver.GetGuid())
                return true;
            // Flags, filter caps and mode depths below are judged from this one description,
            // hardware or software.
            const pd::DeviceDesc& desc = isHardware ? *hardware : *software;
            auto* device = new KGfxDX6Device;
            device->SetGuid(guid);
            device->SetName(name);
            device->SetDeviceDesc(desc);
            device->SetFlags(FlagsOf3DDevice(driver, desc, isHardware));
            device->SetFlags2((desc.textureFilterCaps & pd::kTextureFilterLinearMipLinear)
                                  ? KGfxDeviceLinearMipLinear
                                  : 0);
            driver.AddDevice(device);

            display.EnumDisplayModes(
                [device, &desc](const pd::SurfaceDesc& modeDesc)
                {
                    KGfxModeRecord* mode = MakeMode(*device, modeDesc);
                    // A 16-bit mode, for instance, is kept when the device has the 16-bit render
                    // bit. A rejected record was never handed over, so it is deleted here.
                    if (RendersAtDepth(desc, mode->bitsPerPixel))
                        device->AddMode(mode);
                    else
                        delete mode;
                    return true;
                });
            device->SortModes();
            device->ApplyModeFilter();
            direct3D.EnumDepthFormats(*guid,
                                      [device](const pd::PixelFormat* format)
                                      {
                                          if (!format)
                                              return false;
                                          device->AddDepthFormat(KGfxDepthFormat::FromDD(*format));
                                          return true;
                                      });
            pd::SurfaceDesc current;
            display.GetDisplayMode(current);
            // Added to the flags already set, because SetFlags is given the whole value.
            if (driver.HardwareCaps().caps2 & pd::kDisplayCanRenderWindowed)
                device->SetFlags(device->GetFlags() | KGfxDeviceWindowed);
            return true;
        });
}

} // namespace Karvo
