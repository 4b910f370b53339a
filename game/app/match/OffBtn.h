#pragma once

#include "Gui/KGuiButton.h"

// The left panel's button that leaves the match for the pause menu, as Escape does.
class OffBtn : public Karvo::KGuiButton
{
    KSYS_DECLARE_CLASS(OffBtn)

public:
    OffBtn() = default;

    void OnLButtonUp(uint32_t keys, int32_t x, int32_t y) override;
};
