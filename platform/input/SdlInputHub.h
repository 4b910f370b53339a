#pragma once

#include "platform/input/BufferedDevice.h"
#include "platform/input/InputBackend.h"
#include "platform/window/PageMapping.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::input
{

class SdlMouseDevice;

// What the SDL back end's mouse and keyboard devices share with the translation of SDL events:
// the devices to feed, the window's focus, the pointer and the keys. Events and pointer-mode
// changes come on the main thread (the one that made the hub); the pointer and the keys are read
// from any thread.
class SdlInputHub
{
public:
    // Turns SDL's relative pointer mode on or off; false when SDL refuses.
    using RelativeModeSwitch = std::function<bool(bool on)>;

    SdlInputHub(const window::PageMapping& mapping, RelativeModeSwitch relativeMode, bool hasFocus,
                Point windowPoint);

    void AddMouse(SdlMouseDevice* mouse);
    void RemoveMouse(SdlMouseDevice* mouse);
    void AddKeyboard(BufferedDevice* keyboard);
    void RemoveKeyboard(BufferedDevice* keyboard);
    bool HasFocus() const { return m_hasFocus.load(); }

    // Main thread: input as SDL reports it, with the platform clock's time.
    void SetFocus(bool hasFocus);
    // A motion to the window point; relative gives SDL's own deltas, used in relative mode.
    void MovePointer(Point window, Point relative, uint32_t time);
    // A button or wheel event's place.
    void PlacePointer(Point window);
    void ReportMouse(uint32_t offset, uint32_t data, uint32_t time);
    void ReportKey(uint8_t keyCode, bool down, uint32_t time);

    // Main thread: SDL's relative mode is on while an exclusive mouse is acquired. When SDL
    // refuses it, the exclusive mice are told once and get window-coordinate deltas.
    void UpdatePointerMode();
    bool IsMainThread() const { return std::this_thread::get_id() == m_mainThread; }

    // Any thread: the pointer in page coordinates, and the page's rectangle (the window's while
    // the display has set no page).
    Point CursorPosition() const;
    Rect ClientRect() const;
    bool IsKeyDown(uint8_t keyCode) const { return m_keys[keyCode].load() != 0; }

private:
    Point ToPage(Point window) const;

    const window::PageMapping& m_mapping;
    const RelativeModeSwitch m_relativeMode;
    const std::thread::id m_mainThread;

    std::mutex m_mutex;
    std::vector<SdlMouseDevice*> m_mice;
    std::vector<BufferedDevice*> m_keyboards;
    bool m_relativeWanted = false;
    bool m_relative = false;
    Point m_lastPage; // the page point of the last motion, for window-coordinate deltas

    std::atomic<bool> m_hasFocus;
    std::atomic<uint64_t> m_windowPoint; // x in the low half, y in the high half
    std::atomic<uint8_t> m_keys[kKeyCount]{};
};

// The system mouse: fed by the hub; while exclusive and acquired it asks for relative mode.
class SdlMouseDevice : public BufferedDevice
{
public:
    explicit SdlMouseDevice(std::shared_ptr<SdlInputHub> hub);
    ~SdlMouseDevice() override;

    bool TakeExclusiveFallback() override { return m_fallback.exchange(false); }
    void NoteExclusiveFallback() { m_fallback = true; }

protected:
    // Off the main thread the change waits for the next event the pump hands on.
    void AcquisitionChanged() override;

private:
    std::shared_ptr<SdlInputHub> m_hub;
    std::atomic<bool> m_fallback{false};
};

class SdlKeyboardDevice : public BufferedDevice
{
public:
    explicit SdlKeyboardDevice(std::shared_ptr<SdlInputHub> hub);
    ~SdlKeyboardDevice() override;

private:
    std::shared_ptr<SdlInputHub> m_hub;
};

} // namespace platform::input
