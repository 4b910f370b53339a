/*
 * Defines the class-system entry for AI, with Controller as its base.
 */
#include "characters/AI.h"

KSYS_DEFINE_CLASS(AI, Controller)
