#pragma once

#include <cstdint>

namespace Karvo
{
struct KSysClassRecord;
}

class Controller;
class Squad;

// How the game object makes the squads, squad brains and controllers of a level: squads and
// brains by kind, controllers through their class records, all on the heap. Tests put their own
// in its place to see what is made and to make an allocation fail.
class SquadFactory
{
public:
    enum Kind : int32_t
    {
        PlainSquad,           // Squad: the local player's
        TrainingSquad,        // PlayerSquad: the local player's on the training level
        AmateurBrain,         // AmateurAIPlayer
        ProfessionalBrain,    // ProfessionalAIPlayer
        AllStarBrain,         // AllStarAIPlayer
        TutorialBrain,        // TutorialAIPlayer
        NetworkBrain,         // NetworkAIPlayer
        NetworkComputerBrain, // NetworkComputerAIPlayer
        NetworkLocalSquad,    // NetworkPlayerSquad
        RemoteSquad,          // RemotePlayerSquad
    };

    SquadFactory() = default;
    virtual ~SquadFactory() = default;
    SquadFactory(const SquadFactory&) = delete;
    SquadFactory& operator=(const SquadFactory&) = delete;

    // Each answers null when the allocation fails.
    virtual Squad* MakeSquad(Kind kind);
    // A controller of the class (a Controller or one derived from it), made in the heap's pool.
    virtual Controller* MakeController(const Karvo::KSysClassRecord* record);
};
