#pragma once

// The real input back end: SDL's mouse, keyboard and joysticks. It is the window's input
// listener: the window's one event pump hands it the mouse and keyboard on the main thread, and
// the mouse and keyboard devices buffer what it reports and set their notification events. The
// pointer is read through the window's page mapping. Make it on the main thread after SDL's video
// start, and destroy it there before the window and SDL are shut down.

#include "platform/input/InputBackend.h"
#include "platform/input/SdlInputHub.h"
#include "platform/window/Window.h"

namespace platform::input
{

class SdlInputBackend : public InputBackend, public window::InputListener
{
public:
    // Registers as the window's input listener until destroyed.
    explicit SdlInputBackend(window::WindowBackend& window);
    // With a pointer confinement of the caller's (tests).
    SdlInputBackend(window::WindowBackend& window, SdlInputHub::PointerConfine confine);
    ~SdlInputBackend() override;
    SdlInputBackend(const SdlInputBackend&) = delete;
    SdlInputBackend& operator=(const SdlInputBackend&) = delete;

    // The pump's side, on the main thread. A pointer mode that a device asked for from another
    // thread is applied first.
    void OnInputEvent(const window::InputEvent& event) override;

    bool Load() override;
    bool HasCreateFunction() override { return true; }
    Result Create(uint32_t version, std::unique_ptr<Input>& input) override;

    Point GetCursorPosition(WindowHandle window) override;
    Rect GetClientRect(WindowHandle window) override;
    bool AreMouseButtonsSwapped() override { return false; }
    bool IsShiftDown() override;
    bool IsControlDown() override;

private:
    window::WindowBackend& m_window;
    std::shared_ptr<SdlInputHub> m_hub;
    bool m_eventsStarted = false;
};

} // namespace platform::input
