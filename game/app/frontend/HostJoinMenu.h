#pragma once

#include "DaubrixMenu.h"

// The network menu that chooses between hosting and joining a session. Still minimal: nothing
// leads here yet.
class HostJoinMenu : public DaubrixMenu
{
    KSYS_DECLARE_CLASS(HostJoinMenu)

public:
    HostJoinMenu() = default;
};
