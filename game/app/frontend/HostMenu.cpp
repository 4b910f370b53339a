/*
 * Supplies the KSYS class definition of HostMenu, which inherits its level handling from
 * LevelSelectionMenu.
 */
#include "HostMenu.h"

KSYS_DEFINE_CLASS(HostMenu, LevelSelectionMenu)
