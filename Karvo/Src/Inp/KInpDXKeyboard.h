#pragma once

#include "Inp/KInpDXDeviceLink.h"
#include "Inp/KInpKeyboard.h"

namespace Karvo
{

// The system keyboard through the input layer. No thread reads it: the application does, once
// a frame.
class KInpDXKeyboard : public KInpKeyboard
{
    KSYS_DECLARE_CLASS(KInpDXKeyboard)

public:
    using Window = platform::input::WindowHandle;

    KInpDXKeyboard();
    ~KInpDXKeyboard() override;

    void SetInput(platform::input::Input* input) { m_link.input = input; }
    // Creates and sets up the device for the window; a failing step throws kind 0.
    bool Init(Window window);

    bool IsAcquired() override;
    bool Acquire() override;
    bool Unacquire() override;
    // Also drops what the device buffered and takes the keys held now as the state, without
    // events for them.
    void Reset() override;
    bool ReadBuffered() override;
    // Loads the keys held now; true on success.
    bool ClearState() override;
    bool HasBufferedInput() override;

    void Close();

private:
    KInpDXDeviceLink m_link;
};

} // namespace Karvo
