#pragma once

// Shared by the paint tests: the pellet, refill and powerup art of a small group "p" set as the
// pools' shared art, beside the character fixture's characters and walls.

#include "../characters/CharacterFixture.h"

#include <cstdint>

class Projectile;

namespace PaintTest
{

using namespace CharacterTest;

// The pellet's footprint from its position, 6 x 6 and 6 high; a floor splat's, 16 x 8 and 1 high.
inline constexpr BBoxKey kPelletBox = {0, -3, -3, 0, 6, 6, 6};
inline constexpr BBoxKey kFloorSplatBox = {0, -8, -4, 0, 16, 8, 1};
// A crate: a static object of 64 x 48, 48 high, from its position.
inline constexpr const char* kCrate = "p\\crate.bobj";

class PaintFixture : public CharacterFixture
{
protected:
    PaintFixture();
    ~PaintFixture() override;

    // A pellet from the pool, placed at (x, y, z) without a shooter.
    Projectile* NewPellet(int32_t x, int32_t y, int32_t z = 0);
};

} // namespace PaintTest
