#pragma once

#include "characters/Controller.h"

#include "Inp/KInpEvent.h"

// The local player's controller: turns keyboard and mouse events into the actions of the
// character it drives. Still minimal: it reads no keys or buttons yet, so it takes no key
// message and queues nothing.
class HardwareController : public Controller
{
    KSYS_DECLARE_CLASS(HardwareController)

public:
    HardwareController();

    // Forgets which keys and buttons are held.
    void Reset() override;
    // A keyboard event from the frame's input dispatch; true when the controller took it.
    bool HandleKeyMessage(const Karvo::KInpEvent& event);
};

// The one controller of the local player, made on first use in memory pool 2.
HardwareController* GetHardwareController();
// Deletes it (at shut-down); the next GetHardwareController makes a new one.
void DestroyHardwareController();
