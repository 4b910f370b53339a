/*
 * Stands in for the overhead map with empty operations and null results, so callers must cope with
 * null.
 */
#include "OverheadView.h"

void OverheadView::Create() {}

void OverheadView::Destroy() {}

OverheadView* OverheadView::Get()
{
    return nullptr;
}

void OverheadView::LoadImages(int32_t, const char*) {}

Karvo::KGuiWindow* GetOverheadViewControlWindow()
{
    return nullptr;
}
