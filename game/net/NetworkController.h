#pragma once

#include "characters/Controller.h"

// Drives, on this machine, a character that another machine controls, from that machine's
// packets. Still minimal: no packets arrive yet, so it queues nothing.
class NetworkController : public Controller
{
    KSYS_DECLARE_CLASS(NetworkController)
};
