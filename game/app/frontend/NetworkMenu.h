#pragma once

#include "DaubrixMenu.h"

// The first network menu: the choice of service provider. Still minimal: no provider is offered
// yet; its back button returns to the main menu.
class NetworkMenu : public DaubrixMenu
{
    KSYS_DECLARE_CLASS(NetworkMenu)

public:
    NetworkMenu() = default;

    void OnMenuCommand(int32_t id, int32_t code, int32_t extra) override;
};
