/*
 * Plays the click for each clicked control, and returns to the main menu from button 190.
 */
#include "AboutMenu.h"

KSYS_DEFINE_CLASS(AboutMenu, DaubrixMenu)

namespace
{

constexpr int32_t kBack = 190;

} // namespace

void AboutMenu::OnMenuCommand(int32_t id, int32_t code, int32_t)
{
    if (code != kClicked)
    {
        return;
    }
    PlayClick();
    if (id == kBack)
    {
        ReturnToMainMenu();
    }
}
