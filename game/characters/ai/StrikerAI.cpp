/*
 * Ties the four variants to StrikerAI as their parent, and StrikerAI to AI.
 */
#include "characters/ai/StrikerAI.h"

KSYS_DEFINE_CLASS(StrikerAI, AI)
KSYS_DEFINE_CLASS(AmateurStrikerAI, StrikerAI)
KSYS_DEFINE_CLASS(ProfessionalStrikerAI, StrikerAI)
KSYS_DEFINE_CLASS(AllStarStrikerAI, StrikerAI)
KSYS_DEFINE_CLASS(TutorialStrikerAI, StrikerAI)
