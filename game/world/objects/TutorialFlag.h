#pragma once

#include "world/objects/Flag.h"

// The flag of the training level, made for "ClassTypeFlag" while the world's tutorial flag is
// set. Still minimal: it behaves as a flag.
class TutorialFlag : public Flag
{
    KSYS_DECLARE_CLASS(TutorialFlag)
};
