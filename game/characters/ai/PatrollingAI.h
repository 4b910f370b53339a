#pragma once

#include "characters/ai/AI.h"

// The computer role that guards one level module, and its variants by league and for the
// training level (only the variants are made). Still minimal: it walks no patrol yet, so its
// character stands still.
class PatrollingAI : public AI
{
    KSYS_DECLARE_CLASS(PatrollingAI)
};

class AmateurPatrollingAI : public PatrollingAI
{
    KSYS_DECLARE_CLASS(AmateurPatrollingAI)
};

class ProfessionalPatrollingAI : public PatrollingAI
{
    KSYS_DECLARE_CLASS(ProfessionalPatrollingAI)
};

class AllStarPatrollingAI : public PatrollingAI
{
    KSYS_DECLARE_CLASS(AllStarPatrollingAI)
};

class TutorialPatrollingAI : public PatrollingAI
{
    KSYS_DECLARE_CLASS(TutorialPatrollingAI)
};
