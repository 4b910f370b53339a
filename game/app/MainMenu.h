#pragma once

#include "DaubrixMenu.h"

// The main menu, which also shows the farewell screen and the notice that the host dropped.
// Still minimal: it has no controls yet, so its farewell pages show nothing.
class MainMenu : public DaubrixMenu
{
    KSYS_DECLARE_CLASS(MainMenu)

public:
    MainMenu() = default;

    // The farewell screen, and its last page.
    void ShowFarewell();
    void HideFarewell();

    // The notice shown (and cleared) the next time the main menu is shown.
    static void SetHostDroppedNotice(bool on);
    static bool GetHostDroppedNotice();
};
