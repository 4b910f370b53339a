#pragma once

// The input services the engine uses, behind one interface so that tests can put a back end of
// their own in place of the real one: start-up, devices, and the pointer and modifier state the
// engine reads alongside the devices.

#include "platform/input/InputDevice.h"

#include <functional>
#include <memory>

namespace platform::input
{

struct Point
{
    int32_t x = 0;
    int32_t y = 0;
};

// Left and top inclusive, right and bottom exclusive.
struct Rect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The started input library; it makes the devices.
class Input
{
public:
    virtual ~Input() = default;

    // kSystemMouse, kSystemKeyboard or a listed joystick's instance identifier.
    virtual Result CreateDevice(const Guid& id, std::unique_ptr<Device>& device) = 0;
    // Calls found for each attached joystick until it returns false. None is no failure.
    virtual Result EnumerateJoysticks(const std::function<bool(const DeviceInstance&)>& found) = 0;
};

class InputBackend
{
public:
    virtual ~InputBackend() = default;

    // Start-up in the engine's steps: the library loads (false: it is missing), offers its
    // creation function, and creates the input object for an interface version.
    virtual bool Load() = 0;
    virtual bool HasCreateFunction() = 0;
    virtual Result Create(uint32_t version, std::unique_ptr<Input>& input) = 0;

    // The pointer and the keys as the window sees them, readable from any thread: the pointer in
    // the page's coordinates (it may lie outside the page), the window's client area as the
    // page's rectangle.
    virtual Point GetCursorPosition(WindowHandle window) = 0;
    virtual Rect GetClientRect(WindowHandle window) = 0;
    virtual bool AreMouseButtonsSwapped() = 0;
    virtual bool IsShiftDown() = 0;
    virtual bool IsControlDown() = 0;
};

// The back end in use: the one installed, or one whose library never loads.
InputBackend& Backend();
// Installs a back end (null: none) and returns the one it replaces. The caller keeps the
// installed object alive until it is replaced.
InputBackend* InstallBackend(InputBackend* backend);

// Installs a back end for the life of the object and puts the previous one back afterwards.
class ScopedBackend
{
public:
    explicit ScopedBackend(InputBackend& backend) : m_previous(InstallBackend(&backend)) {}
    ~ScopedBackend() { InstallBackend(m_previous); }
    ScopedBackend(const ScopedBackend&) = delete;
    ScopedBackend& operator=(const ScopedBackend&) = delete;

private:
    InputBackend* m_previous;
};

} // namespace platform::input
