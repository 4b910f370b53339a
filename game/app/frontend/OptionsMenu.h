#pragma once

#include "DaubrixMenu.h"

// The options menu, opened from the main menu or as the pause menu of a running game. Still
// minimal: it shows the buttons of the mode it was opened in and lets the player leave, back to
// the main menu, or in a game back to it (quitting the game) or on with the game; the options,
// volumes and key bindings are not offered yet.
class OptionsMenu : public DaubrixMenu
{
    KSYS_DECLARE_CLASS(OptionsMenu)

public:
    OptionsMenu() = default;

    void OnMenuCommand(int32_t id, int32_t code, int32_t extra) override;
    void OnShow() override;

    // In a game: leave, resume and quit shown, back hidden; otherwise the reverse.
    void ShowModeButtons(bool inGame);

    bool IsInGame() const { return m_inGame; }

private:
    bool m_inGame = false;
};
