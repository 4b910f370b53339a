/*
 * Lets each portrait button step the whole local team's portraits on its tick, and registers the
 * panel button classes by name.
 */
#include "LeftBtn.h"

#include "InGameLinks.h"
#include "OffBtn.h"
#include "RadarBtn.h"

KSYS_DEFINE_CLASS(LeftBtn, Karvo::KGuiButton)
KSYS_DEFINE_CLASS(LeftTopBtn, LeftBtn)
KSYS_DEFINE_CLASS(LeftMiddleBtn, LeftBtn)
KSYS_DEFINE_CLASS(LeftBottomBtn, LeftBtn)

void LeftBtn::UpdateElements()
{
    // Runs first because the step may replace this button's background element, which the base
    // class then updates.
    InGameLinks::UpdatePortraitAnimations();
    KGuiWindow::UpdateElements();
}

void LeftBtn::OnMouseMove(uint32_t, int32_t, int32_t) {}

void RegisterPanelButtonClasses()
{
    Karvo::KGuiWindow::RegisterClass("LeftTopBtn", KSYS_CLASS(LeftTopBtn));
    Karvo::KGuiWindow::RegisterClass("LeftMiddleBtn", KSYS_CLASS(LeftMiddleBtn));
    Karvo::KGuiWindow::RegisterClass("LeftBottomBtn", KSYS_CLASS(LeftBottomBtn));
    Karvo::KGuiWindow::RegisterClass("RadarBtn", KSYS_CLASS(RadarBtn));
    Karvo::KGuiWindow::RegisterClass("OffBtn", KSYS_CLASS(OffBtn));
}
