#pragma once

// The art of the backlot levels ("backlot": floor tiles, walls, flags, showers, a powerup
// dispenser) and the level markers and spawn regions ("triggers").

#include "ResourceGroup.h"

#include <vector>

namespace SampleData
{

// Floor tiles: plain 64 x 64 images; the fence and the water are impassable (property 1).
inline constexpr const char* kAsphaltTile = "backlot\\asphalt.bobj";
inline constexpr const char* kStripeTile = "backlot\\stripe.bobj";
inline constexpr const char* kTeam1Tile = "backlot\\pad1.bobj";
inline constexpr const char* kTeam2Tile = "backlot\\pad2.bobj";
inline constexpr const char* kFenceTile = "backlot\\fence.bobj";
inline constexpr const char* kWaterTile = "backlot\\water.bobj";
// A moving sidewalk's belt, its arrows running east, and a teleporter's pad.
inline constexpr const char* kBeltTile = "backlot\\belt.bobj";
inline constexpr const char* kTeleporterPadTile = "backlot\\telepad.bobj";

// Static objects, each with one solid box: its footprint from the object's position.
inline constexpr const char* kCrate = "backlot\\crate.bobj";     // 64 x 48, 48 high
inline constexpr const char* kSetWall = "backlot\\setwall.bobj"; // 192 x 24, 80 high
inline constexpr const char* kLamp = "backlot\\lamp.bobj";       // 16 x 16, 96 high
inline constexpr const char* kDispenser = "backlot\\dispenser.bobj";

// Flags (property 2 the team) stand on their pole's foot; showers (property 9 the team) have a
// 64 x 64 footprint from their position.
inline constexpr const char* kFlags[2] = {"backlot\\flag1.bobj", "backlot\\flag2.bobj"};
inline constexpr const char* kShowers[2] = {"backlot\\shower1.bobj", "backlot\\shower2.bobj"};

// Markers without animations.
inline constexpr const char* kModuleBoundary = "triggers\\moduleboundary.bobj";
inline constexpr const char* kPatrolPoint = "triggers\\patrolpoint.bobj";
inline constexpr const char* kPaintSoapRegion = "triggers\\paintsoapregion.bobj";
inline constexpr const char* kPowerupRegion = "triggers\\powerupregion.bobj";
// Regions that carry east at 0.2 units per ms, and that send to the other of their pair.
inline constexpr const char* kSidewalkRegion = "triggers\\sidewalk.bobj";
inline constexpr const char* kTeleporterRegion = "triggers\\teleporter.bobj";

// The six characters of a level, by id.
inline constexpr const char* kCharacters[6] = {
    "tibbet\\tibbet.bobj", "nuggin\\nuggin.bobj", "zel\\zel.bobj",
    "voskel\\voskel.bobj", "gorbo\\gorbo.bobj",   "grisby\\grisby.bobj",
};

std::vector<ResourceGroup> MakeLevelArt();

} // namespace SampleData
