/*
 * Supplies the class definition that KSYS_DECLARE_CLASS announces, with KGuiDialog as base.
 */
#include "DaubrixMenu.h"

KSYS_DEFINE_CLASS(DaubrixMenu, Karvo::KGuiDialog)
