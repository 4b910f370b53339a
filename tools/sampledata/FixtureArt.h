#pragma once

// The backlot's fixtures: a turret with a barrel for each of its 16 facings, a pop-up turret
// that rises out of a hatch, a drawbridge that lowers over water, the paint target that lowers
// it, and a raft.

#include "ResourceGroup.h"

namespace SampleData
{

inline constexpr const char* kTurret = "backlot\\turret.bobj";
inline constexpr const char* kPopupTurret = "backlot\\popupturret.bobj";
inline constexpr const char* kDrawbridge = "backlot\\drawbridge.bobj";
inline constexpr const char* kTarget = "backlot\\target.bobj";
inline constexpr const char* kRaft = "backlot\\raft.bobj";

// Fixture sizes in world units. The turrets stand on 32 x 32; the drawbridge's hinge lies along
// the west edge of its position, its upright panel is 12 wide and its deck, lowered to the east,
// is as long as the panel is high; the raft floats on 96 x 64.
inline constexpr int kTurretSide = 32;
inline constexpr int kBridgeWidth = 64;   // north to south
inline constexpr int kBridgeLength = 160; // the deck, west to east
inline constexpr int kRaftWidth = 96;
inline constexpr int kRaftLength = 64;
// The trigger group of the drawbridge and its target.
inline constexpr int kDrawbridgeGroup = 1;

void WriteFixtureArt(ResourceGroup& backlot);

} // namespace SampleData
