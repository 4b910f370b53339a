#pragma once

#include "characters/ai/AI.h"

// The computer role that goes for the enemy flag and carries it home, and its variants by
// league and for the training level (only the variants are made). Still minimal: it has no plan
// yet, so its character stands still.
class StrikerAI : public AI
{
    KSYS_DECLARE_CLASS(StrikerAI)
};

class AmateurStrikerAI : public StrikerAI
{
    KSYS_DECLARE_CLASS(AmateurStrikerAI)
};

class ProfessionalStrikerAI : public StrikerAI
{
    KSYS_DECLARE_CLASS(ProfessionalStrikerAI)
};

class AllStarStrikerAI : public StrikerAI
{
    KSYS_DECLARE_CLASS(AllStarStrikerAI)
};

class TutorialStrikerAI : public StrikerAI
{
    KSYS_DECLARE_CLASS(TutorialStrikerAI)
};
