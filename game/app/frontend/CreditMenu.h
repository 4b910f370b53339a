#pragma once

#include "DaubrixMenu.h"

// One credit page. Still minimal: nothing leads here yet.
class CreditMenu : public DaubrixMenu
{
    KSYS_DECLARE_CLASS(CreditMenu)

public:
    CreditMenu() = default;
};
