/*
 * Requests the options pause from the game flow, if one exists, when the button is released, then
 * lets the base button finish.
 */
#include "OffBtn.h"

#include "app/flow/GameFlow.h"

KSYS_DEFINE_CLASS(OffBtn, Karvo::KGuiButton)

void OffBtn::OnLButtonUp(uint32_t keys, int32_t x, int32_t y)
{
    if (GameFlow* flow = GameFlow::Get())
    {
        flow->m_state = GameFlow::PauseForOptions;
    }
    KGuiButton::OnLButtonUp(keys, x, y);
}
