#pragma once

#include "Inp/KInpDevice.h"
#include "Inp/KInpEvent.h"

namespace Karvo
{

struct KInpPoint
{
    int32_t x = 0;
    int32_t y = 0;
};

// Left and top inclusive, right and bottom exclusive.
struct KInpRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The mouse: its logical buttons (0 left, 1 right, 2 middle, 3 the fourth), the position kept
// inside the clip rectangle, and the building of its events.
class KInpMouse : public KInpDevice
{
    KSYS_DECLARE_CLASS(KInpMouse)

public:
    static constexpr int kButtons = 4;

    KInpMouse();

    void Reset() override;
    void EndFrame() override;
    void CopyEvent(const void* source, void* destination) override;
    void FreeEvent(void* record) override;
    // Stores the position clamped into the clip rectangle; returns true.
    virtual bool SetPosition(int32_t x, int32_t y);
    // Base: stores the flag; returns true.
    virtual bool SetExclusive(bool exclusive);

    bool SetClipRect(const KInpRect& rect);
    // Device buttons 0 and 1 give logical buttons 1 and 0 when swap is set.
    void SwapButtons(bool swap);
    void QueueButtonEvent(int button, bool down, int32_t x, int32_t y, uint32_t time);
    void QueueMoveEvent(int32_t x, int32_t y, uint32_t time);

    // Read under the lock, from any thread.
    KInpPoint GetPosition();
    KInpRect GetClipRect();
    uint8_t GetButtonState(int button);
    KInpPoint GetLastDownPosition(int button);
    KInpPoint GetLastUpPosition(int button);
    bool IsExclusive();

protected:
    // Under the lock: the event record with message and lParam filled and the mouse-key flags
    // of the moment.
    KInpEvent* NewEvent(uint32_t message, int32_t x, int32_t y);
    // Under the lock: the position clamped into the clip rectangle.
    void ClampPosition();

    bool m_exclusive = false;
    uint8_t m_buttonStates[kButtons] = {};
    KInpPoint m_lastDown[kButtons];
    KInpPoint m_lastUp[kButtons];
    int32_t m_x = 0;
    int32_t m_y = 0;
    KInpRect m_clip;
    uint8_t m_buttonMap[kButtons] = {0, 1, 2, 3};
    KSysRecordPool m_eventPool{sizeof(KInpEvent), 100};
};

} // namespace Karvo
