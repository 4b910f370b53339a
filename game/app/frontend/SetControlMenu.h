#pragma once

#include "DaubrixMenu.h"

// The key-binding menu. Still minimal: nothing leads here yet.
class SetControlMenu : public DaubrixMenu
{
    KSYS_DECLARE_CLASS(SetControlMenu)

public:
    SetControlMenu() = default;
};
