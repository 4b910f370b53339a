#pragma once

#include <cstdint>

// One order for a character, as a controller queues it.
class Action
{
public:
    // The action types.
    enum Type : int32_t
    {
        None = 0,
        StepNorth = 1,
        StepSouth = 2,
        StepEast = 3,
        StepWest = 4,
        StepNorthEast = 5,
        StepSouthEast = 6,
        StepNorthWest = 7,
        StepSouthWest = 8,
        Stop = 9,          // only ever sent to the other machines, never queued
        FacePoint = 10,    // a point of the world window
        FireAtScreen = 11, // a point of the world window
        FireAtWorld = 12,  // a world point
        DropWeapon = 13,
        DropSpecialAmmo = 14,
        DropGeneral = 15,
        Place = 16, // the character to a free spot at a world point
        ResetIdle = 17,
        Duck = 18,
        GoToShower = 19,
        MoveTowardNorth = 20, // 20 to 27: the steps of 1 to 8 within a step limit
        MoveTowardSouthWest = 27,
    };

    // The 8-way directions of the step actions 1 to 8 (and of the move-toward actions 20 to 27).
    static constexpr int32_t kStepDirections[8] = {0, 4, 2, 6, 1, 3, 7, 5};

    Action() = default;
    virtual ~Action() = default;
    Action(const Action&) = default;
    Action& operator=(const Action&) = default;

    int32_t type = None;
    uint16_t argument = 0; // no type gives it a meaning; always 0
};

// A queued action with its point: a world or screen point, or for the move-toward types the
// largest signed step on each axis ((0, 0) for none). The controller's record pool keeps the
// in-use marker in the word before it.
struct ActionRecord : Action
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};
