#pragma once

#include "DaubrixMenu.h"

// The publisher's list of credit pages. Still minimal: nothing leads here yet.
class OrlaventCreditButtonMenu : public DaubrixMenu
{
    KSYS_DECLARE_CLASS(OrlaventCreditButtonMenu)

public:
    OrlaventCreditButtonMenu() = default;
};
