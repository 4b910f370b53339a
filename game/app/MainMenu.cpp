/*
 * Holds the host-dropped notice in one file-wide flag, so setting it needs no menu object.
 */
#include "MainMenu.h"

KSYS_DEFINE_CLASS(MainMenu, DaubrixMenu)

namespace
{

bool s_hostDroppedNotice = false;

} // namespace

void MainMenu::ShowFarewell() {}

void MainMenu::HideFarewell() {}

void MainMenu::SetHostDroppedNotice(bool on)
{
    s_hostDroppedNotice = on;
}

bool MainMenu::GetHostDroppedNotice()
{
    return s_hostDroppedNotice;
}
