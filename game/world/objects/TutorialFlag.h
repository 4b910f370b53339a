#pragma once

#include "world/objects/Flag.h"

// The flag of the training level, made for "ClassTypeFlag" while the world's tutorial flag is
// set: its touches also tell the tutorial what happened, and it never moves by itself.
class TutorialFlag : public Flag
{
    KSYS_DECLARE_CLASS(TutorialFlag)

public:
    void PickedUpByCharacter(Character* character) override;
    void Step(int32_t direction, int32_t limitX, int32_t limitY, int32_t z) override;
};
