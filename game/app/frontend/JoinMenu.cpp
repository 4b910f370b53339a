/*
 * Supplies the KSYS class definition of JoinMenu, which behaves as a plain DaubrixMenu.
 */
#include "JoinMenu.h"

KSYS_DEFINE_CLASS(JoinMenu, DaubrixMenu)
