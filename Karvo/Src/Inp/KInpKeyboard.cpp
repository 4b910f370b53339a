/*
 * Turns key changes into queued key and character events and keeps a state byte for each key code.
 * QueueKeyEvent maps the device's code through m_keyMap, queues the key event and, for a key that
 * yields a character, a second event after it. It reads the key states for shift but does not set
 * them, so shift's own state has to be stored before the next key is queued.
 */
#include "Inp/KInpKeyboard.h"

#include <cstring>

namespace Karvo
{

KSYS_DEFINE_ABSTRACT_CLASS(KInpKeyboard, KInpDevice)

namespace
{

constexpr uint8_t kLeftShift = 0x2A;
constexpr uint8_t kRightShift = 0x36;
constexpr uint8_t kFirstExtendedKey = 0x80;

// Runs of consecutive key codes and their characters, without and with shift.
struct KeyRow
{
    uint8_t first;
    const char* plain;
    const char* shifted;
};

// The two strings of a row must have the same length, since the length of the plain one bounds
// both.
constexpr KeyRow kKeyRows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    {0x39, " ", " "},
};

} // namespace

KInpKeyboard::KInpKeyboard()
{
    MakeIdentityKeyMap();
}

void KInpKeyboard::MakeIdentityKeyMap()
{
    for (int code = 0; code < kKeys; ++code)
        m_keyMap[code] = static_cast<uint8_t>(code);
}

char KInpKeyboard::ScanCodeToAscii(uint8_t keyCode, bool shift)
{
    for (const KeyRow& row : kKeyRows)
    {
        const std::size_t length = std::strlen(row.plain);
        // Key code 0x20 falls in the row from 0x1E at index 2 and gives d, or D with shift. Code
        // 0x1C lies between two rows and gives 0.
        if (keyCode >= row.first && keyCode < row.first + length)
            return (shift ? row.shifted : row.plain)[keyCode - row.first];
    }
    return 0;
}

void KInpKeyboard::QueueKeyEvent(uint8_t deviceKeyCode, bool down, uint16_t repeatCount,
                                 uint32_t time)
{
    Locked locked(*this);
    // Enqueue would give the record back while events are disabled, and the code below still reads
    // it, so none is taken.
    if (!AreEventsEnabled())
        return;
    const uint8_t key = m_keyMap[deviceKeyCode];
    auto* event = static_cast<KInpEvent*>(m_eventPool.Take());
    event->message = down ? kInpKeyDown : kInpKeyUp;
    event->down = down ? 1 : 0;
    event->wParam = key;
    event->code = key;
    // Key 0x9D with a repeat count of 1 gives 0x019D0001.
    event->lParam = ((key >= kFirstExtendedKey ? 1u : 0u) << 8 | key) << 16 | repeatCount;
    Enqueue(event, time);
    if (!down)
        return;
    const bool shift =
        ((m_keyStates[m_keyMap[kRightShift]] | m_keyStates[m_keyMap[kLeftShift]]) & kDown) != 0;
    const char character = ScanCodeToAscii(key, shift);
    if (character == 0)
        return;
    // The copy keeps the key code, down mark and lParam of the key event; only the message and
    // wParam differ.
    auto* characterEvent = static_cast<KInpEvent*>(m_eventPool.Take());
    *characterEvent = *event;
    characterEvent->message = kInpChar;
    characterEvent->wParam = static_cast<uint8_t>(character);
    // Enqueue has stamped the first event by now, so both events carry the same time.
    Enqueue(characterEvent, event->time);
}

void KInpKeyboard::Reset()
{
    Locked locked(*this);
    FlushEvents();
    std::memset(m_keyStates, 0, sizeof m_keyStates);
    MakeIdentityKeyMap();
}

bool KInpKeyboard::ClearState()
{
    Locked locked(*this);
    // Unlike Reset, this keeps the queued events and the key map.
    std::memset(m_keyStates, 0, sizeof m_keyStates);
    return true;
}

void KInpKeyboard::EndFrame()
{
    Locked locked(*this);
    for (uint8_t& state : m_keyStates)
        state = EndFrameState(state);
}

void KInpKeyboard::CopyEvent(const void* source, void* destination)
{
    *static_cast<KInpEvent*>(destination) = *static_cast<const KInpEvent*>(source);
}

void KInpKeyboard::FreeEvent(void* record)
{
    m_eventPool.GiveBack(record);
}

bool KInpKeyboard::HasBufferedInput()
{
    return false;
}

uint8_t KInpKeyboard::GetKeyState(uint8_t keyCode)
{
    Locked locked(*this);
    return m_keyStates[keyCode];
}

} // namespace Karvo
