#pragma once

#include "Gfx/KGfxDevice.h"
#include "Gfx/KGfxDriver.h"
#include "platform/display/Display.h"

namespace Karvo
{

// A display driver of the DirectDraw back end: its GUID (none for the primary display driver)
// and capabilities.
class KGfxDX6Driver : public KGfxDriver
{
public:
    KGfxDX6Driver() : KGfxDriver(KGfxDriverDX6) {}

    // Null for the primary display driver.
    const platform::display::Guid* GetGuid() const { return m_hasGuid ? &m_guid : nullptr; }
    void SetGuid(const platform::display::Guid* guid);
    platform::display::DisplayCaps& HardwareCaps() { return m_hardware; }
    platform::display::DisplayCaps& EmulationCaps() { return m_emulation; }
    uintptr_t GetMonitor() const { return m_monitor; }
    void SetMonitor(uintptr_t monitor) { m_monitor = monitor; }

private:
    bool m_hasGuid = false;
    platform::display::Guid m_guid;
    platform::display::DisplayCaps m_hardware;
    platform::display::DisplayCaps m_emulation;
    uintptr_t m_monitor = 0;
};

// A device of the DirectDraw back end: the driver's plain device (the driver's GUID) or a 3D
// device (its own GUID and description).
class KGfxDX6Device : public KGfxDevice
{
public:
    const platform::display::Guid* GetGuid() const { return m_hasGuid ? &m_guid : nullptr; }
    void SetGuid(const platform::display::Guid* guid);
    const platform::display::DeviceDesc& GetDeviceDesc() const { return m_deviceDesc; }
    void SetDeviceDesc(const platform::display::DeviceDesc& desc) { m_deviceDesc = desc; }

private:
    bool m_hasGuid = false;
    platform::display::Guid m_guid;
    platform::display::DeviceDesc m_deviceDesc;
};

} // namespace Karvo
