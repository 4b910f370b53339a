/*
 * Ties the four variants to PatrollingAI as their parent, and PatrollingAI to AI.
 */
#include "characters/ai/PatrollingAI.h"

KSYS_DEFINE_CLASS(PatrollingAI, AI)
KSYS_DEFINE_CLASS(AmateurPatrollingAI, PatrollingAI)
KSYS_DEFINE_CLASS(ProfessionalPatrollingAI, PatrollingAI)
KSYS_DEFINE_CLASS(AllStarPatrollingAI, PatrollingAI)
KSYS_DEFINE_CLASS(TutorialPatrollingAI, PatrollingAI)
