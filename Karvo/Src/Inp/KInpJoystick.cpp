/*
 * Builds joystick events and guards the button and poll state that readers ask for. The public
 * Queue methods all end in QueueEvent, which fills a record from m_eventPool and passes it to the
 * base queue; the queue hands it back through FreeEvent.
 */
#include "Inp/KInpJoystick.h"

#include <cstring>

namespace Karvo
{

KSYS_DEFINE_ABSTRACT_CLASS(KInpJoystick, KInpDevice)

KInpJoystick::KInpJoystick()
{
    // Each button starts out mapped to itself.
    for (int button = 0; button < kButtons; ++button)
        m_buttonMap[button] = static_cast<uint8_t>(button);
}

void KInpJoystick::QueueEvent(uint32_t kind, uint32_t index, uint32_t value, uint32_t time)
{
    // Held from Take to Enqueue, so that the pool and the queue change in one step; Enqueue enters
    // the same re-entrant lock again.
    Locked locked(*this);
    auto* event = static_cast<KInpJoystickEvent*>(m_eventPool.Take());
    event->kind = kind;
    event->index = index;
    event->value = value;
    Enqueue(event, time);
}

void KInpJoystick::QueueButtonEvent(uint32_t button, bool down, uint32_t time)
{
    QueueEvent(down ? kInpJoyButtonDown : kInpJoyButtonUp, button, down ? 1 : 0, time);
}

void KInpJoystick::QueueAxisEvent(uint32_t kind, uint32_t value, uint32_t time)
{
    QueueEvent(kind, 0, value, time);
}

void KInpJoystick::QueueIndexedEvent(uint32_t kind, uint32_t index, uint32_t value, uint32_t time)
{
    QueueEvent(kind, index, value, time);
}

// Puts back the starting state, including the button map and the record of buttons seen. Held
// buttons are cleared without an up event, and m_exclusive keeps its value.
void KInpJoystick::Reset()
{
    Locked locked(*this);
    FlushEvents();
    std::memset(m_buttonStates, 0, sizeof m_buttonStates);
    for (int button = 0; button < kButtons; ++button)
        m_buttonMap[button] = static_cast<uint8_t>(button);
    m_polled = PolledState{};
}

void KInpJoystick::EndFrame()
{
    Locked locked(*this);
    for (uint8_t& state : m_buttonStates)
        state = EndFrameState(state);
}

void KInpJoystick::CopyEvent(const void* source, void* destination)
{
    *static_cast<KInpJoystickEvent*>(destination) = *static_cast<const KInpJoystickEvent*>(source);
}

void KInpJoystick::FreeEvent(void* record)
{
    Locked locked(*this);
    m_eventPool.GiveBack(record);
}

uint8_t KInpJoystick::GetButtonState(int button)
{
    Locked locked(*this);
    return button >= 0 && button < kButtons ? m_buttonStates[button] : 0;
}

// Returns a copy made under the lock, so the caller's values belong to one moment and do not
// change afterwards.
KInpJoystick::PolledState KInpJoystick::GetPolledState()
{
    Locked locked(*this);
    return m_polled;
}

bool KInpJoystick::IsExclusive()
{
    Locked locked(*this);
    return m_exclusive;
}

} // namespace Karvo
