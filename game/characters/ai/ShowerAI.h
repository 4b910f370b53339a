#pragma once

#include "characters/ai/AI.h"

// The temporary controller that takes a character to its team's shower, installed over the
// character's own controller while it walks there and washes. It answers the class queries of
// AI. Still minimal: it finds no way to the shower, so its character stands where it was sent.
class ShowerAI : public AI
{
};
