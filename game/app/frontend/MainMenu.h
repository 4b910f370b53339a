#pragma once

#include "DaubrixMenu.h"

#include "Gfx/KGfxRect.h"

// The main menu: the way to the single-player and network games, the about, rules and options
// screens and the game movie, and out through the farewell screen after a confirmation. Six
// clouds drift across it; it also shows the notice that a network host dropped the game.
class MainMenu : public DaubrixMenu
{
    KSYS_DECLARE_CLASS(MainMenu)

public:
    static constexpr int32_t kCloudCount = 6;
    // Milliseconds between two cloud steps.
    static constexpr uint32_t kCloudStepTime = 33;

    MainMenu() = default;

    void OnMenuCommand(int32_t id, int32_t code, int32_t extra) override;
    // Shows the host-dropped notice once when it is due. The show time is left to the clouds.
    void OnShow() override;
    // The cloud step.
    void UpdateElements() override;

    // The farewell screen, and its last page.
    void ShowFarewell();
    void HideFarewell();

    // The notice shown (and cleared) the next time the main menu is shown.
    static void SetHostDroppedNotice(bool on);
    static bool GetHostDroppedNotice();

    // The clouds' places, kept for the whole program in screen coordinates.
    static const Karvo::KGfxRect& GetCloudRect(int32_t cloud);
    // The next cloud step takes the clouds' places from the menu again, as at start-up.
    static void ResetClouds();
};
