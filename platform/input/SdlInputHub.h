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
    // Keeps the pointer inside the window (on) or lets it go; false when the window system
    // refuses.
    using PointerConfine = std::function<bool(bool on)>;

    SdlInputHub(const window::PageMapping& mapping, PointerConfine confine, bool hasFocus,
                Point windowPoint);

    void AddMouse(SdlMouseDevice* mouse);
    void RemoveMouse(SdlMouseDevice* mouse);
    void AddKeyboard(BufferedDevice* keyboard);
    void RemoveKeyboard(BufferedDevice* keyboard);
    bool HasFocus() const { return m_hasFocus.load(); }

    // Main thread: input as SDL reports it, with the platform clock's time.
    void SetFocus(bool hasFocus);
    // A motion to the window point. The mice get the move of the pointer's place on the page,
    // held to the page, whatever sent the motion (a mouse, a tablet, a warp).
    void MovePointer(Point window, uint32_t time);
    // A button or wheel event's place; while the pointer is confined, a place the last motion did
    // not report is reported as a move first, so that the button lands where the mouse is.
    void PlacePointer(Point window, uint32_t time);
    void ReportMouse(uint32_t offset, uint32_t data, uint32_t time);
    void ReportKey(uint8_t keyCode, bool down, uint32_t time);

    // Main thread: the pointer is confined to the window while an exclusive mouse is acquired,
    // and the moves start again from where it is then (where an exclusive mouse starts too).
    // When the window system refuses, the exclusive mice are told once; they get the same moves.
    void UpdatePointerMode();
    bool IsMainThread() const { return std::this_thread::get_id() == m_mainThread; }

    // Any thread: the pointer in page coordinates, and the page's rectangle (the window's while
    // the display has set no page).
    Point CursorPosition() const;
    Rect ClientRect() const;
    bool IsKeyDown(uint8_t keyCode) const { return m_keys[keyCode].load() != 0; }

private:
    Point ToPage(Point window) const;
    // The page point, held to the page.
    Point OnThePage(Point window) const;
    // Under the mutex: the move from the last reported place to the window point's, to the mice.
    void ReportMoveLocked(Point window, uint32_t time);

    const window::PageMapping& m_mapping;
    const PointerConfine m_confine;
    const std::thread::id m_mainThread;

    std::mutex m_mutex;
    std::vector<SdlMouseDevice*> m_mice;
    std::vector<BufferedDevice*> m_keyboards;
    bool m_confineWanted = false;
    bool m_confined = false;
    // The place on the page the moves reported so far lead to.
    Point m_lastPage;

    std::atomic<bool> m_hasFocus;
    std::atomic<uint64_t> m_windowPoint; // x in the low half, y in the high half
    std::atomic<uint8_t> m_keys[kKeyCount]{};
};

// The system mouse: fed by the hub; while exclusive and acquired it confines the pointer.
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
