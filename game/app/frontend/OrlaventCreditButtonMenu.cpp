/*
 * Defines the class record that names DaubrixMenu as this menu's base.
 */
#include "OrlaventCreditButtonMenu.h"

KSYS_DEFINE_CLASS(OrlaventCreditButtonMenu, DaubrixMenu)
