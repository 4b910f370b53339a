#pragma once

#include "LevelSelectionMenu.h"

// The network host's menu: the session's settings and its level. Still minimal: nothing leads
// here yet.
class HostMenu : public LevelSelectionMenu
{
    KSYS_DECLARE_CLASS(HostMenu)

public:
    HostMenu() = default;
};
