#pragma once

#include "DaubrixMenu.h"

// The list of rule topics. Still minimal: the topics open nothing yet; its back button returns
// to the main menu.
class RulesMenu : public DaubrixMenu
{
    KSYS_DECLARE_CLASS(RulesMenu)

public:
    RulesMenu() = default;

    void OnMenuCommand(int32_t id, int32_t code, int32_t extra) override;
};
