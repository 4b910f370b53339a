#pragma once

#include "characters/Squad.h"

// The local player's squad on the training level, which tells the tutorial about selections.
class PlayerSquad : public Squad
{
public:
    void SelectCharacter(int32_t id) override;
    void SelectNext(int32_t module) override;
};
