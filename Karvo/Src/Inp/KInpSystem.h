#pragma once

#include "Sys/KSysList.h"
#include "Sys/KSysObject.h"

#include "platform/input/InputDevice.h"

namespace Karvo
{

class KInpDevice;
class KInpDeviceInfo;
class KInpJoystick;
class KInpKeyboard;
class KInpMouse;

// The input system: finds devices, creates them and owns what it created.
class KInpSystem : public KSysObject
{
    KSYS_DECLARE_CLASS(KInpSystem)

public:
    using Window = platform::input::WindowHandle;

    KInpSystem();
    ~KInpSystem() override;

    // Base: false.
    virtual bool Init();
    virtual KInpMouse* CreateMouse(Window window) = 0;
    virtual KInpKeyboard* CreateKeyboard(Window window) = 0;
    // description: one of the listed joysticks, or null for the first.
    virtual KInpJoystick* CreateJoystick(KInpDeviceInfo* description, Window window) = 0;
    // Removes the device from the list and deletes it; a device not in the list is left alone.
    // Returns true.
    virtual bool DestroyDevice(KInpDevice* device);

    bool IsInitialized() const { return m_initialized; }
    // In creation order; the application walks them to acquire and let go of every device.
    KSysListOf<KInpDevice*>& GetDevices() { return m_devices; }
    KSysListOf<KInpDeviceInfo*>& GetDeviceInfos() { return m_deviceInfos; }

protected:
    // Appends a device the system made and makes the system its owner.
    void AddDevice(KInpDevice* device);

    bool m_initialized = false;
    KSysListOf<KInpDeviceInfo*> m_deviceInfos{10};
    KSysListOf<KInpDevice*> m_devices{10};
};

} // namespace Karvo
