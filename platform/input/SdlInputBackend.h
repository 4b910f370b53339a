#pragma once

// The real input back end: SDL's mouse, keyboard and joysticks. The program's one event pump
// hands every SDL event to HandleEvent on the main thread; the mouse and keyboard devices buffer
// what it reports and set their notification events. Make it on the main thread after SDL's
// video start, and destroy it there before SDL is shut down.

#include "platform/input/InputBackend.h"
#include "platform/input/SdlInputHub.h"

#include <SDL2/SDL_events.h>

namespace platform::input
{

class SdlInputBackend : public InputBackend
{
public:
    explicit SdlInputBackend(const PageMapping& mapping);
    // With a switch of SDL's relative mode of the caller's (tests).
    SdlInputBackend(const PageMapping& mapping, SdlInputHub::RelativeModeSwitch relativeMode);
    ~SdlInputBackend() override;
    SdlInputBackend(const SdlInputBackend&) = delete;
    SdlInputBackend& operator=(const SdlInputBackend&) = delete;

    // The pump's side, on the main thread: one SDL event, and a pass with no event at all
    // (it applies a pointer mode that a device asked for from another thread).
    void HandleEvent(const SDL_Event& event);
    void Update();

    bool Load() override;
    bool HasCreateFunction() override { return true; }
    Result Create(uint32_t version, std::unique_ptr<Input>& input) override;

    Point GetCursorPosition(WindowHandle window) override;
    Rect GetClientRect(WindowHandle window) override;
    bool AreMouseButtonsSwapped() override { return false; }
    bool IsShiftDown() override;
    bool IsControlDown() override;

private:
    std::shared_ptr<SdlInputHub> m_hub;
    bool m_eventsStarted = false;
};

} // namespace platform::input
