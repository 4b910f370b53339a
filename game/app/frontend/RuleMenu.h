#pragma once

#include "DaubrixMenu.h"

// The text of one rule topic. Still minimal: nothing leads here yet.
class RuleMenu : public DaubrixMenu
{
    KSYS_DECLARE_CLASS(RuleMenu)

public:
    RuleMenu() = default;
};
