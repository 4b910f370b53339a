#pragma once

#include "Inp/KInpSystem.h"

#include "platform/input/InputBackend.h"

#include <memory>

namespace Karvo
{

// The input system over the platform's input layer: starts it, lists the attached joysticks and
// creates the devices.
class KInpDXSystem : public KInpSystem
{
    KSYS_DECLARE_CLASS(KInpDXSystem)

public:
    KInpDXSystem();
    ~KInpDXSystem() override;

    // False when the input library is missing; the other failures throw.
    bool Init() override;
    // Null when Init found no input library.
    KInpMouse* CreateMouse(Window window) override;
    KInpKeyboard* CreateKeyboard(Window window) override;
    // Null without a listed joystick.
    KInpJoystick* CreateJoystick(KInpDeviceInfo* description, Window window) override;
    // A mouse whose input thread would not stop is taken off the list but never freed, since
    // its thread may still use it.
    bool DestroyDevice(KInpDevice* device) override;

    // Adds a description of a listed joystick; true asks for the next one.
    bool EnumDeviceCallback(const platform::input::DeviceInstance& instance);

    uint32_t GetVersion() const { return m_version; }

private:
    std::unique_ptr<platform::input::Input> m_input;
    uint32_t m_version = 0;
};

} // namespace Karvo
