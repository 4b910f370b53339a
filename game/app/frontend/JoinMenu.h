#pragma once

#include "DaubrixMenu.h"

// The network menu that finds sessions and joins one. Still minimal: nothing leads here yet.
class JoinMenu : public DaubrixMenu
{
    KSYS_DECLARE_CLASS(JoinMenu)

public:
    JoinMenu() = default;
};
