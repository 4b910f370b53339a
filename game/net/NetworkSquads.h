#pragma once

#include "characters/Squad.h"

// The squads of a network game: the local player's own (NetworkPlayerSquad) and, per team, the
// characters that other machines control (RemotePlayerSquad). Still minimal, as the base squad.
class NetworkPlayerSquad : public Squad
{
};

class RemotePlayerSquad : public Squad
{
};
