/*
 * Supplies the KSYS class definition of CreditMenu, whose behaviour all comes from DaubrixMenu.
 */
#include "CreditMenu.h"

KSYS_DEFINE_CLASS(CreditMenu, DaubrixMenu)
