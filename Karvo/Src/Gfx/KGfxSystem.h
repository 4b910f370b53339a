#pragma once

#include "Sys/KSysList.h"
#include "Sys/KSysObject.h"
#include "platform/window/WindowHandle.h"

namespace Karvo
{

class KGfxDriver;
class KGfxDevice;
class KGfxInterface;

// The entry point of one display back end: its drivers, their devices and modes, and the
// interfaces it made for windows.
class KGfxSystem : public KSysObject
{
    KSYS_DECLARE_CLASS(KGfxSystem)

public:
    KGfxSystem() = default;
    // Deletes every interface still listed, then every driver.
    ~KGfxSystem() override;
    KGfxSystem(const KGfxSystem&) = delete;
    KGfxSystem& operator=(const KGfxSystem&) = delete;

    // Brings the back end up once; false when it cannot run.
    virtual bool Init() { return false; }
    // A new interface of the back end for the window, listed; none from the base.
    virtual KGfxInterface* CreateInterface(platform::window::WindowHandle window);
    // Unlists and deletes the interface (null is ignored); true.
    virtual bool ReleaseInterface(KGfxInterface* interface);

    KSysListOf<KGfxInterface*>::Node* FindInterface(KGfxInterface* interface) const;
    bool IsInitialised() const { return m_initialised; }
    const KSysListOf<KGfxDriver*>& GetDrivers() const { return m_drivers; }
    // The first device of the first driver, or null.
    KGfxDevice* GetFirstDevice() const;

protected:
    void SetInitialised() { m_initialised = true; }
    void AddDriver(KGfxDriver* driver) { m_drivers.AddTail(driver); }
    // Lists an interface made by the back end and gives it back.
    KGfxInterface* AddInterface(KGfxInterface* interface);

private:
    bool m_initialised = false;
    KSysListOf<KGfxDriver*> m_drivers;
    KSysListOf<KGfxInterface*> m_interfaces;
};

} // namespace Karvo
