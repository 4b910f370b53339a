/*
 * Toggles the overhead view on button release, then lets the base button finish.
 */
#include "RadarBtn.h"

#include "InGameLinks.h"

KSYS_DEFINE_CLASS(RadarBtn, Karvo::KGuiButton)

void RadarBtn::OnLButtonUp(uint32_t keys, int32_t x, int32_t y)
{
    InGameLinks::ToggleOverheadView();
    KGuiButton::OnLButtonUp(keys, x, y);
}
