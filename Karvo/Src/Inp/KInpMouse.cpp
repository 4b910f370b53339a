/*
 * Keeps the mouse's position, clip rectangle and button states, and builds its events.
 * QueueButtonEvent and QueueMoveEvent get a record from NewEvent, which packs the position and the
 * mouse-key flags, and pass it to the base queue; FreeEvent takes it back. The position is clamped
 * whenever it or the clip rectangle is set here. The lock is re-entrant, so these methods can call
 * one another while holding it.
 */
#include "Inp/KInpMouse.h"

#include "platform/input/InputBackend.h"

namespace Karvo
{

KSYS_DEFINE_ABSTRACT_CLASS(KInpMouse, KInpDevice)

namespace
{

// By button × 2 + (down ? 0 : 1), for the left, right and middle buttons.
constexpr uint32_t kButtonMessages[] = {kInpLeftButtonDown,   kInpLeftButtonUp,
                                        kInpRightButtonDown,  kInpRightButtonUp,
                                        kInpMiddleButtonDown, kInpMiddleButtonUp};
constexpr int kButtonsWithMessages = 3;

} // namespace

KInpMouse::KInpMouse() = default;

bool KInpMouse::SetPosition(int32_t x, int32_t y)
{
    Locked locked(*this);
    m_x = x;
    m_y = y;
    ClampPosition();
    return true;
}

// Right and bottom lie outside the rectangle: with left 0 and right 640, an x of 700 becomes 639
// and -5 becomes 0. The right and bottom tests run last, so they win when the rectangle is empty.
// The caller holds the lock.
void KInpMouse::ClampPosition()
{
    if (m_x < m_clip.left)
        m_x = m_clip.left;
    if (m_y < m_clip.top)
        m_y = m_clip.top;
    if (m_x >= m_clip.right)
        m_x = m_clip.right - 1;
    if (m_y >= m_clip.bottom)
        m_y = m_clip.bottom - 1;
}

bool KInpMouse::SetExclusive(bool exclusive)
{
    Locked locked(*this);
    m_exclusive = exclusive;
    return true;
}

bool KInpMouse::SetClipRect(const KInpRect& rect)
{
    Locked locked(*this);
    m_clip = rect;
    // The pointer may now lie outside the new rectangle; it is moved in without a move event.
    ClampPosition();
    return true;
}

// Swaps only the first two entries of the map; button states already stored stay where they are.
void KInpMouse::SwapButtons(bool swap)
{
    Locked locked(*this);
    m_buttonMap[0] = swap ? 1 : 0;
    m_buttonMap[1] = swap ? 0 : 1;
    m_buttonMap[2] = 2;
    m_buttonMap[3] = 3;
}

// The caller holds the lock and fills in what is particular to its message; the time is left to
// Enqueue.
KInpEvent* KInpMouse::NewEvent(uint32_t message, int32_t x, int32_t y)
{
    auto* event = static_cast<KInpEvent*>(m_eventPool.Take());
    event->message = message;
    // The masks keep a negative x from spilling into the half that holds y: x 300 and y 200 give
    // 0x00C8012C, and x -1 gives 0xFFFF in the low half.
    event->lParam = (static_cast<uint32_t>(y) & 0xFFFF) << 16 | (static_cast<uint32_t>(x) & 0xFFFF);
    // A state that still carries a went-up mark counts for one more frame.
    uint32_t flags = 0;
    if (m_buttonStates[m_buttonMap[0]] != 0)
        flags |= kInpLeftFlag;
    if (m_buttonStates[m_buttonMap[1]] != 0)
        flags |= kInpRightFlag;
    if (m_buttonStates[m_buttonMap[2]] != 0)
        flags |= kInpMiddleFlag;
    // Shift and control are asked of the platform while the event is built, so they show the keys
    // at that moment and not at the time passed for the event.
    platform::input::InputBackend& backend = platform::input::Backend();
    if (backend.IsShiftDown())
        flags |= kInpShiftFlag;
    if (backend.IsControlDown())
        flags |= kInpControlFlag;
    event->wParam = flags;
    return event;
}

void KInpMouse::QueueButtonEvent(int button, bool down, int32_t x, int32_t y, uint32_t time)
{
    // The fourth button has no message; its state is all it has.
    if (button < 0 || button >= kButtonsWithMessages)
        return;
    Locked locked(*this);
    // Right button up is 1 × 2 + 1, entry 3 of the table.
    KInpEvent* event = NewEvent(kButtonMessages[button * 2 + (down ? 0 : 1)], x, y);
    event->code = static_cast<uint32_t>(button);
    event->down = down ? 1 : 0;
    Enqueue(event, time);
}

void KInpMouse::QueueMoveEvent(int32_t x, int32_t y, uint32_t time)
{
    Locked locked(*this);
    Enqueue(NewEvent(kInpMouseMove, x, y), time);
}

// Drops queued events and button history, but keeps the position, clip rectangle, button map and
// exclusive mode.
void KInpMouse::Reset()
{
    Locked locked(*this);
    FlushEvents();
    for (int button = 0; button < kButtons; ++button)
    {
        m_buttonStates[button] = 0;
        m_lastDown[button] = KInpPoint{};
        m_lastUp[button] = KInpPoint{};
    }
}

void KInpMouse::EndFrame()
{
    Locked locked(*this);
    // A button just pressed goes from 0xC0 to 0x90, and to 0x80 a frame later if it stays held.
    for (uint8_t& state : m_buttonStates)
        state = EndFrameState(state);
}

void KInpMouse::CopyEvent(const void* source, void* destination)
{
    *static_cast<KInpEvent*>(destination) = *static_cast<const KInpEvent*>(source);
}

void KInpMouse::FreeEvent(void* record)
{
    Locked locked(*this);
    m_eventPool.GiveBack(record);
}

KInpPoint KInpMouse::GetPosition()
{
    // Both coordinates are read under one lock, so they belong to the same move.
    Locked locked(*this);
    return KInpPoint{m_x, m_y};
}

KInpRect KInpMouse::GetClipRect()
{
    Locked locked(*this);
    return m_clip;
}

uint8_t KInpMouse::GetButtonState(int button)
{
    Locked locked(*this);
    return button >= 0 && button < kButtons ? m_buttonStates[button] : 0;
}

KInpPoint KInpMouse::GetLastDownPosition(int button)
{
    Locked locked(*this);
    // An out-of-range button gives the same point as one not pressed since the last Reset.
    return button >= 0 && button < kButtons ? m_lastDown[button] : KInpPoint{};
}

KInpPoint KInpMouse::GetLastUpPosition(int button)
{
    Locked locked(*this);
    return button >= 0 && button < kButtons ? m_lastUp[button] : KInpPoint{};
}

bool KInpMouse::IsExclusive()
{
    Locked locked(*this);
    return m_exclusive;
}

} // namespace Karvo
