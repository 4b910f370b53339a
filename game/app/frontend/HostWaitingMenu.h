#pragma once

#include "LobbyMenu.h"

// The host's lobby, with the start button. Still minimal: nothing leads here yet.
class HostWaitingMenu : public LobbyMenu
{
    KSYS_DECLARE_CLASS(HostWaitingMenu)

public:
    HostWaitingMenu() = default;
};
