/*
 * Defines the class record of TestMovie, derived from Karvo::KGfxMovie.
 */
#include "TestMovie.h"

KSYS_DEFINE_CLASS(TestMovie, Karvo::KGfxMovie)
