#pragma once

#include "DaubrixMenu.h"

// The lobby of a network session: chat and character slots. Still minimal: nothing leads here
// yet.
class LobbyMenu : public DaubrixMenu
{
    KSYS_DECLARE_CLASS(LobbyMenu)

public:
    LobbyMenu() = default;
};
