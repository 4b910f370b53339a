#pragma once

#include "world/World.h"

#include <cstdint>

// Whether the point lies strictly inside the rectangle: for a positive width and length,
// x < px < x + width and y < py < y + length (a point on an edge is outside).
bool IsPointInRect(int32_t px, int32_t py, const World::Rectangle& rect);
