#pragma once

#include "Gui/KGuiWindow.h"

// The in-game world window, 480 x 480 at (96, 0) between the side panels, over which the world is
// drawn. It hands every mouse message to the human controller as it came, in screen coordinates,
// so that (336, 240) is its centre.
class isoWorldControlWindow : public Karvo::KGuiWindow
{
    KSYS_DECLARE_CLASS(isoWorldControlWindow)

public:
    static constexpr int32_t kLeft = 96;
    static constexpr int32_t kTop = 0;
    static constexpr int32_t kSize = 480;
    static constexpr int32_t kId = 20;

    isoWorldControlWindow() = default;

    // Mouse messages set the crosshair cursor and go to the human controller (1); the others to
    // the window's own handling.
    Karvo::KGuiResult WindowProc(uint32_t message, Karvo::KGuiWParam wParam,
                                 Karvo::KGuiLParam lParam) override;
};

// At level start: the world window, shown and enabled; none when it cannot be made.
void OpenWorldWindow();
// At the end of a game: the window is destroyed after the GUI's next dispatch.
void CloseWorldWindow();
// The open world window, or null.
isoWorldControlWindow* GetWorldWindow();
