/*
 * Keeps the key states of its base class in step with a keyboard device and queues an event for
 * each buffered press or release. ReadBuffered follows the changes record by record, whereas
 * ClearState replaces every state with what is held now. Reset throws the buffer away and then
 * relies on ClearState to catch up. Until Init has made the device, the reading methods return
 * false.
 */
#include "Inp/KInpDXKeyboard.h"

namespace Karvo
{

KSYS_DEFINE_ABSTRACT_CLASS(KInpDXKeyboard, KInpKeyboard)

namespace in = platform::input;

KInpDXKeyboard::KInpDXKeyboard() = default;

KInpDXKeyboard::~KInpDXKeyboard()
{
    Close();
}

bool KInpDXKeyboard::Init(Window window)
{
    m_link.CreateDevice(window, in::kSystemKeyboard);
    KInpDXCheck(m_link.device->SetDataFormat(in::DataFormat::Keyboard));
    KInpDXCheck(m_link.device->SetCooperativeLevel(window, false, true));
    m_link.CreateNotification();
    KInpDXCheck(m_link.device->SetEventNotification(m_link.notification.get()));
    KInpDXCheck(m_link.device->SetBufferSize(kInpDXBufferSize));
    return true;
}

bool KInpDXKeyboard::IsAcquired()
{
    Locked locked(*this);
    if (!m_link.device)
        return m_link.acquired;
    in::KeyState keys;
    return m_link.NoteStateAnswer(m_link.device->GetKeyState(keys));
}

bool KInpDXKeyboard::Acquire()
{
    Locked locked(*this);
    return m_link.Acquire();
}

bool KInpDXKeyboard::Unacquire()
{
    Locked locked(*this);
    return m_link.Unacquire();
}

void KInpDXKeyboard::Reset()
{
    Locked locked(*this);
    // The base class resets first, so that it cannot wipe the held keys loaded further down.
    KInpKeyboard::Reset();
    if (!m_link.device)
        return;
    // After a successful discard ClearState takes the lock a second time, so the lock must let its
    // owner in again. A lost or unacquired device is only acquired here, without loading its keys.
    const in::Result result = m_link.device->Discard();
    if (!in::Failed(result))
        ClearState();
    else if (result == in::kInputLost || result == in::kNotAcquired)
        m_link.device->Acquire();
}

bool KInpDXKeyboard::ReadBuffered()
{
    Locked locked(*this);
    if (!m_link.device)
        return false;
    KInpDXRecords read;
    if (!KInpDXReadRecords(*m_link.device, read, "keyboard", nullptr))
        return false;
    for (uint32_t index = 0; index < read.count; ++index)
    {
        const in::DeviceRecord& record = read.records[index];
        // Checked before the narrowing to eight bits, where an offset of 286 would pass for key
        // 30.
        if (record.offset >= kKeys)
            continue;
        const auto keyCode = static_cast<uint8_t>(record.offset);
        const bool down = (record.data & kDown) != 0;
        uint8_t& state = m_keyStates[m_keyMap[keyCode]];
        state = static_cast<uint8_t>((state & 0x7F) | (down ? kDown | kWentDown : kWentUp));
        QueueKeyEvent(keyCode, down, 1, KInpDXRecordTime(record.time));
    }
    return true;
}

bool KInpDXKeyboard::ClearState()
{
    Locked locked(*this);
    if (!m_link.device)
        return false;
    in::KeyState keys;
    in::Result result;
    while ((result = m_link.device->GetKeyState(keys)) == in::kInputLost)
    {
        if (in::Failed(m_link.device->Acquire()))
            return false;
    }
    if (in::Failed(result))
        return false;
    // Only the down bit is kept, so a key that is merely held carries no mark of having just gone
    // down.
    for (int key = 0; key < kKeys; ++key)
        m_keyStates[key] = keys[key] & kDown;
    return true;
}

bool KInpDXKeyboard::HasBufferedInput()
{
    Locked locked(*this);
    if (!m_link.device)
        return false;
    uint32_t count = 0;
    const in::Result result = m_link.device->Peek(count);
    // Acquiring prepares the device for a later call; this one still reports no input.
    if (result == in::kInputLost || result == in::kNotAcquired)
    {
        m_link.device->Acquire();
        return false;
    }
    return !in::Failed(result) && count > 0;
}

void KInpDXKeyboard::Close()
{
    m_link.Close();
}

} // namespace Karvo
