#include "characters/ai/AI.h"

KSYS_DEFINE_CLASS(AI, Controller)
