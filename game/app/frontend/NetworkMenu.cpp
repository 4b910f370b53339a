/*
 * Answers one control: a click on 0x92 returns to the main menu, others only sound.
 */
#include "NetworkMenu.h"

KSYS_DEFINE_CLASS(NetworkMenu, DaubrixMenu)

namespace
{

constexpr int32_t kBack = 0x92;

} // namespace

void NetworkMenu::OnMenuCommand(int32_t id, int32_t code, int32_t)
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
