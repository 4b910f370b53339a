/*
 * Adds no behaviour of its own; everything comes from DaubrixMenu.
 */
#include "SetControlMenu.h"

KSYS_DEFINE_CLASS(SetControlMenu, DaubrixMenu)
