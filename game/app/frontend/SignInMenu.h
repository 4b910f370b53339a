#pragma once

#include "DaubrixMenu.h"

// The sign-in menu of a single-player game: the list of profiles, the name edit, deleting a
// profile after a confirmation, and the way on to the league menu.
class SignInMenu : public DaubrixMenu
{
    KSYS_DECLARE_CLASS(SignInMenu)

public:
    // More names than this scroll the list with the slider.
    static constexpr int32_t kVisibleNames = 9;

    SignInMenu() = default;

    void OnMenuCommand(int32_t id, int32_t code, int32_t extra) override;
    // The first profile is put in the edit and selected, and the list filled.
    void OnShow() override;
    void OnVScroll(uint32_t code, uint32_t position, Karvo::KGuiWindow* scroll) override;
    // The background does not move.
    void UpdateElements() override;

    // Selects (or makes) the profile named by the edit and goes on to the league menu.
    void SignIn();
};
