/*
 * Supplies the class definition that KSYS_DECLARE_CLASS announces, with KGfxElementAnimation as
 * base.
 */
#include "DbxElementAnimation.h"

KSYS_DEFINE_CLASS(DbxElementAnimation, Karvo::KGfxElementAnimation)
