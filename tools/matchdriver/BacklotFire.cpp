#include "BacklotFire.h"

#include "characters/Action.h"

namespace MatchDriver
{

namespace
{

constexpr int32_t kFiringFrames = 125;

// The positions of the scene, before team 2's shower at (1280, 1024), whose entrance is
// (1376, 1056).
constexpr int32_t kShooterX = 1200, kShooterY = 1150;
constexpr int32_t kTargetX = 1200, kTargetY = 1300;
constexpr int32_t kCrateShooterX = 1080, kCrateShooterY = 1246;
constexpr int32_t kFloorShooterX = 1000, kFloorShooterY = 1040;

} // namespace

MatchOptions BacklotFire()
{
    MatchOptions options;
    // Each aims at the height of its pellets' flight, so that it fires straight along an axis.
    options.scripts = {{
        {{kFiringFrames, Action::FireAtWorld, kTargetX, kTargetY}},
        {{kFiringFrames, Action::FireAtWorld, 990, kCrateShooterY - 22}},
        {{kFiringFrames, Action::FireAtWorld, 1250, kFloorShooterY - 22}},
        {},
        {},
        {},
    }};
    options.placements = {
        {0, 0, kShooterX, kShooterY},
        {0, 1, kCrateShooterX, kCrateShooterY},
        {0, 2, kFloorShooterX, kFloorShooterY},
        {0, 3, kTargetX, kTargetY},
        {0, 4, 1420, 1200},
        {0, 5, 1420, 1300},
        {kFireBesideShower, 3, 1400, 1110},
        {kFireAtShower, 3, 1376, 1056},
    };
    return options;
}

} // namespace MatchDriver
