#pragma once

#include "Gui/KGuiDialog.h"

// The right side panel, built from the description "RightDlg": the other team's meters and
// character icons, the local team's paint meter and the other team's flag indicator. The game
// object drives its controls; the panel takes no part in the pointer's moves.
class RightDlg : public Karvo::KGuiDialog
{
    KSYS_DECLARE_CLASS(RightDlg)

public:
    static constexpr int32_t kId = 13;

    RightDlg() = default;

    void OnMouseMove(uint32_t keys, int32_t x, int32_t y) override;
};
