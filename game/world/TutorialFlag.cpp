/*
 * Defines the run-time class of TutorialFlag, with Flag as its base.
 */
#include "world/TutorialFlag.h"

KSYS_DEFINE_CLASS(TutorialFlag, Flag)
