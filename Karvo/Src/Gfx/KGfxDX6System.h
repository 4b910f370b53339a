#pragma once

#include "Gfx/KGfxSystem.h"
#include "platform/display/Display.h"

namespace Karvo
{

class KGfxDX6Driver;
class KGfxDX6Device;

// The DirectDraw back end: every driver of the display layer, each with its plain 2D device and
// one device per 3D device, with their modes and depth formats.
class KGfxDX6System : public KGfxSystem
{
    KSYS_DECLARE_CLASS(KGfxDX6System)

public:
    KGfxDX6System() = default;
    ~KGfxDX6System() override;

    bool Init() override;
    KGfxInterface* CreateInterface(platform::window::WindowHandle window) override;

    // A display on a driver (null: the primary one), or null when it cannot be made.
    platform::display::Display* CreateDirectDraw(const platform::display::Guid* driver);

private:
    void AddDriver(const platform::display::Guid* guid, const char* description, const char* name,
                   uintptr_t monitor);
    void AddPlainModes(platform::display::Display& display, KGfxDX6Device& device);
    void Add3DDevices(platform::display::Display& display, platform::display::Direct3D& direct3D,
                      KGfxDX6Driver& driver);

    // The display library was brought up.
    bool m_started = false;
};

} // namespace Karvo
