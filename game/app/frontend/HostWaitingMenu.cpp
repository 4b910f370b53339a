/*
 * Supplies the KSYS class definition of HostWaitingMenu, which adds nothing to LobbyMenu.
 */
#include "HostWaitingMenu.h"

KSYS_DEFINE_CLASS(HostWaitingMenu, LobbyMenu)
