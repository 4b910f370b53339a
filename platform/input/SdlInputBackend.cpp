/*
 * Connects SDL and the window to the input interface through one shared hub. Window events arrive
 * at the listener, pass through the translator and end in the hub, which also answers the pointer
 * and modifier queries. Mouse and keyboard devices are built on that same hub, while joysticks are
 * opened from SDL directly. SDL's event and joystick subsystems are started on demand, and
 * whichever object started one shuts it down.
 */
#include "platform/input/SdlInputBackend.h"

#include "platform/input/SdlEventTranslator.h"
#include "platform/input/SdlJoystickDevice.h"

#include <SDL2/SDL.h>

#include <type_traits>

namespace platform::input
{

// The engine hands the input the window's own handle.
static_assert(std::is_same_v<WindowHandle, window::WindowHandle>);

namespace
{

// The newest interface version the layer serves.
constexpr uint32_t kNewestVersion = 0x0500;

constexpr uint8_t kLeftShift = 0x2A;
constexpr uint8_t kRightShift = 0x36;
constexpr uint8_t kLeftControl = 0x1D;
// The right control key is an extended key: 0x1D with 0x80 added.
constexpr uint8_t kRightControl = 0x9D;

// The window grabs the pointer, which then stays inside it, on a desktop of several monitors too.
// SDL's relative mode is not used: it sees only relative devices, never a tablet's or a warp's
// motion, and leaves SDL's pointer behind.
bool ConfinePointer(window::WindowBackend& window, bool on)
{
    SDL_Window* sdlWindow = SDL_GetWindowFromID(static_cast<uint32_t>(window.GetHandle()));
    if (sdlWindow == nullptr)
    {
        // Without a window there is nothing to release, so switching off succeeds and switching on
        // fails.
        return !on;
    }
    SDL_SetWindowGrab(sdlWindow, on ? SDL_TRUE : SDL_FALSE);
    // SDL's setter returns nothing, so the grab is read back to learn whether it took hold.
    return (SDL_GetWindowGrab(sdlWindow) == SDL_TRUE) == on;
}

Point SdlPointerPosition()
{
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    return Point{x, y};
}

// Holds a share of the hub, which therefore stays alive as long as an input object does.
class SdlInput : public Input
{
public:
    explicit SdlInput(std::shared_ptr<SdlInputHub> hub) : m_hub(std::move(hub)) {}

    ~SdlInput() override
    {
        if (m_joysticksStarted)
        {
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        }
    }

    Result CreateDevice(const Guid& id, std::unique_ptr<Device>& device) override
    {
        if (id == kSystemMouse)
        {
            device = std::make_unique<SdlMouseDevice>(m_hub);
            return kOk;
        }
        if (id == kSystemKeyboard)
        {
            device = std::make_unique<SdlKeyboardDevice>(m_hub);
            return kOk;
        }
        // Joysticks are known only once EnumerateJoysticks has started the subsystem; before that,
        // their identifiers give kDeviceNotRegistered.
        const int count = m_joysticksStarted ? SDL_NumJoysticks() : 0;
        for (int index = 0; index < count; ++index)
        {
            // An SDL index can shift as joysticks come and go, so the match is on the instance
            // identifier, and the index is looked up afresh for each call.
            if (JoystickInstanceGuid(SDL_JoystickGetDeviceInstanceID(index)) == id)
            {
                auto joystick = std::make_unique<SdlJoystickDevice>(index);
                if (!joystick->IsOpen())
                {
                    return kGenericFailure;
                }
                device = std::move(joystick);
                return kOk;
            }
        }
        return kDeviceNotRegistered;
    }

    // Without SDL's joystick support the list is empty.
    Result EnumerateJoysticks(const std::function<bool(const DeviceInstance&)>& found) override
    {
        if (!m_joysticksStarted)
        {
            // A failed start leaves the flag false, so the next enumeration tries again, and the
            // destructor quits only what was started.
            m_joysticksStarted = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
        }
        const int count = m_joysticksStarted ? SDL_NumJoysticks() : 0;
        for (int index = 0; index < count; ++index)
        {
            if (!found(DescribeJoystick(index)))
            {
                break;
            }
        }
        return kOk;
    }

private:
    std::shared_ptr<SdlInputHub> m_hub;
    bool m_joysticksStarted = false;
};

} // namespace

SdlInputBackend::SdlInputBackend(window::WindowBackend& window)
    : SdlInputBackend(window, [&window](bool on) { return ConfinePointer(window, on); })
{
}

SdlInputBackend::SdlInputBackend(window::WindowBackend& window, SdlInputHub::PointerConfine confine)
    : m_window(window),
      m_hub(std::make_shared<SdlInputHub>(window.Mapping(), std::move(confine),
                                          SDL_GetKeyboardFocus() != nullptr, SdlPointerPosition()))
{
    // Registered last, when the hub already exists, because an event uses it at once.
    m_window.SetInputListener(this);
}

SdlInputBackend::~SdlInputBackend()
{
    // The window is still called here, so it must outlive the back end.
    m_window.SetInputListener(nullptr);
    if (m_eventsStarted)
    {
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
}

void SdlInputBackend::OnInputEvent(const window::InputEvent& event)
{
    // Runs before the event is translated, so that a due change of pointer mode comes ahead of the
    // event's own report.
    m_hub->UpdatePointerMode();
    TranslateInputEvent(event, *m_hub);
}

bool SdlInputBackend::Load()
{
    // SDL counts subsystem starts, so repeated loads must not start it again: the destructor quits
    // only once.
    if (!m_eventsStarted)
    {
        m_eventsStarted = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    }
    return m_eventsStarted;
}

Result SdlInputBackend::Create(uint32_t version, std::unique_ptr<Input>& input)
{
    // Only newer versions are refused: 0x0700 fails and leaves input untouched, while 0x0300 is
    // served like 0x0500.
    if (version > kNewestVersion)
    {
        return kOldVersion;
    }
    input = std::make_unique<SdlInput>(m_hub);
    return kOk;
}

Point SdlInputBackend::GetCursorPosition(WindowHandle)
{
    return m_hub->CursorPosition();
}

Rect SdlInputBackend::GetClientRect(WindowHandle)
{
    return m_hub->ClientRect();
}

bool SdlInputBackend::IsShiftDown()
{
    return m_hub->IsKeyDown(kLeftShift) || m_hub->IsKeyDown(kRightShift);
}

bool SdlInputBackend::IsControlDown()
{
    return m_hub->IsKeyDown(kLeftControl) || m_hub->IsKeyDown(kRightControl);
}

} // namespace platform::input
