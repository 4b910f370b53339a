/*
 * Supplies the KSYS class definition of JoinLobbyMenu, which adds nothing to LobbyMenu.
 */
#include "JoinLobbyMenu.h"

KSYS_DEFINE_CLASS(JoinLobbyMenu, LobbyMenu)
