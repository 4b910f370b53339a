#pragma once

#include "net/LocalGameEvents.h"

// The game events of a network game, shared by the host and the clients; and the host's and the
// clients' own. Still minimal: there is no session to send to yet, so every event is applied at
// once on this machine as in a single-machine game.
class NetworkGameEvents : public LocalGameEvents
{
};

class HostGameEvents : public NetworkGameEvents
{
};

class ClientGameEvents : public NetworkGameEvents
{
};
