#pragma once

#include "characters/Squad.h"

// The local player's squad on the training level, which tells the tutorial about selections.
// Still minimal: it selects nobody yet.
class PlayerSquad : public Squad
{
};
