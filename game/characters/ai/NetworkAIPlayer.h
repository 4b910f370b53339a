#pragma once

#include "characters/ai/AIPlayer.h"

// The brains of a network game: NetworkAIPlayer in place of a league brain for a computer squad
// of two or more strikers, NetworkComputerAIPlayer for the one or two computer-filled characters
// of a team. Still minimal: no roles are handed out yet.
class NetworkAIPlayer : public AIPlayer
{
};

class NetworkComputerAIPlayer : public AIPlayer
{
};
