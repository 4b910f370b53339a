#pragma once

#include "LobbyMenu.h"

// A client's lobby, built from the host's lobby description. Still minimal: nothing leads here
// yet.
class JoinLobbyMenu : public LobbyMenu
{
    KSYS_DECLARE_CLASS(JoinLobbyMenu)

public:
    JoinLobbyMenu() = default;
};
