/*
 * Defines the class record that names DaubrixMenu as this menu's base.
 */
#include "LobbyMenu.h"

KSYS_DEFINE_CLASS(LobbyMenu, DaubrixMenu)
