#include "world/objects/TutorialFlag.h"

KSYS_DEFINE_CLASS(TutorialFlag, Flag)
