#pragma once

#include "DaubrixMenu.h"

// The results of a match that ended with four captures: won or lost, a picture for the result
// and the local team, and the statistics of the six characters.
class YouWonMenu : public DaubrixMenu
{
    KSYS_DECLARE_CLASS(YouWonMenu)

public:
    YouWonMenu() = default;

    void OnMenuCommand(int32_t id, int32_t code, int32_t extra) override;
    void OnShow() override;
};
