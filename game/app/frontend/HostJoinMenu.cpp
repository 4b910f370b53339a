/*
 * Supplies the KSYS class definition of HostJoinMenu, which behaves as a plain DaubrixMenu.
 */
#include "HostJoinMenu.h"

KSYS_DEFINE_CLASS(HostJoinMenu, DaubrixMenu)
