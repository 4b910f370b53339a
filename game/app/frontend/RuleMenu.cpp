/*
 * Adds no behaviour of its own; everything comes from DaubrixMenu.
 */
#include "RuleMenu.h"

KSYS_DEFINE_CLASS(RuleMenu, DaubrixMenu)
