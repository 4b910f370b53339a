#pragma once

#include "DaubrixMenu.h"

// The legal text and the way to the credit pages. Still minimal: it shows the legal page of its
// description; its back button returns to the main menu.
class AboutMenu : public DaubrixMenu
{
    KSYS_DECLARE_CLASS(AboutMenu)

public:
    AboutMenu() = default;

    void OnMenuCommand(int32_t id, int32_t code, int32_t extra) override;
};
