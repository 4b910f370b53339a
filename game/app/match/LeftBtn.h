#pragma once

#include "Gui/KGuiButton.h"

// A portrait button of the left panel: it runs the portrait step of the local team on every tick
// of the GUI, and does not light up under the pointer. The three subclasses only give the
// descriptions a class name per place.
class LeftBtn : public Karvo::KGuiButton
{
    KSYS_DECLARE_CLASS(LeftBtn)

public:
    LeftBtn() = default;

    // The portrait step, then the background elements.
    void UpdateElements() override;
    void OnMouseMove(uint32_t keys, int32_t x, int32_t y) override;
};

class LeftTopBtn : public LeftBtn
{
    KSYS_DECLARE_CLASS(LeftTopBtn)

public:
    LeftTopBtn() = default;
};

class LeftMiddleBtn : public LeftBtn
{
    KSYS_DECLARE_CLASS(LeftMiddleBtn)

public:
    LeftMiddleBtn() = default;
};

class LeftBottomBtn : public LeftBtn
{
    KSYS_DECLARE_CLASS(LeftBottomBtn)

public:
    LeftBottomBtn() = default;
};

// The GUI classes of the panels' buttons under the names the descriptions give them:
// "LeftTopBtn", "LeftMiddleBtn", "LeftBottomBtn", "RadarBtn" and "OffBtn".
void RegisterPanelButtonClasses();
