#pragma once

#include "Gui/KGuiButton.h"

// The panel button that shows or hides the map of the whole level.
class RadarBtn : public Karvo::KGuiButton
{
    KSYS_DECLARE_CLASS(RadarBtn)

public:
    RadarBtn() = default;

    void OnLButtonUp(uint32_t keys, int32_t x, int32_t y) override;
};
