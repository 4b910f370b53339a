#pragma once

#include "Inp/KInpDevice.h"
#include "Inp/KInpEvent.h"

namespace Karvo
{

// The keyboard: a state byte per key code and the building of key and character events. Key
// codes are set-1 scan codes, with 0x80 added for the extended keys.
class KInpKeyboard : public KInpDevice
{
    KSYS_DECLARE_CLASS(KInpKeyboard)

public:
    static constexpr int kKeys = 256;

    KInpKeyboard();

    void Reset() override;
    bool ClearState() override;
    void EndFrame() override;
    void CopyEvent(const void* source, void* destination) override;
    // Called only under the lock.
    void FreeEvent(void* record) override;
    // Whether the device has input waiting; base: false.
    virtual bool HasBufferedInput();

    // Queues the key event of the device's key code and, for a key going down that gives a
    // character, the character event after it.
    void QueueKeyEvent(uint8_t deviceKeyCode, bool down, uint16_t repeatCount, uint32_t time);
    // The character of a key on the US layout, or 0.
    static char ScanCodeToAscii(uint8_t keyCode, bool shift);

    uint8_t GetKeyState(uint8_t keyCode);

protected:
    void MakeIdentityKeyMap();

    uint8_t m_keyStates[kKeys] = {};
    // Device key code to the key code of states and events.
    uint8_t m_keyMap[kKeys];
    KSysRecordPool m_eventPool{sizeof(KInpEvent), 100};
};

} // namespace Karvo
