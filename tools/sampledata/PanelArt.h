#pragma once

// The art of the in-game panels and of the loading screen, drawn in code:
// - the "SidePanels" group: both panels' backgrounds, the character badges and markers, the hit
//   counts ("hits.anm", a frame per hit from 0 to kMaxPaintHits), the flag indicators
//   ("flag1.anm" and "flag2.anm", frames 0 to 5: the captures, and one more for the blink), the
//   enemy and paint meters, the opponents' icons (animated "icon_<name>.anm" and still
//   "icon_<name>.img") and the radar and off buttons in their four states;
// - the "LoadBar" group: the black backdrop, the red bar and the five splats;
// - a "<name>_gui" group per character (the seven names of kPortraitNames): its portrait
//   animation of each of the eight states of kPortraitStates, as iso animations.

#include "ResourceGroup.h"

#include <string>
#include <vector>

namespace SampleData
{

inline constexpr const char* kPanelGroup = "SidePanels";
inline constexpr const char* kLoadBarGroup = "LoadBar";
inline constexpr const char* kPortraitNames[] = {"Tibbet", "Nuggin", "Zel",       "Voskel",
                                                 "Gorbo",  "grisby", "MrSprocket"};
inline constexpr const char* kPortraitStates[] = {"still", "hit",  "duck", "look",
                                                  "blink", "idle", "peek", "nurse"};
inline constexpr int kFlagFrames = 6;
inline constexpr int kPortraitWidth = 80;
inline constexpr int kPortraitHeight = 72;
inline constexpr int kIconSize = 48;
inline constexpr int kMeterWidth = 34;
inline constexpr int kMeterHeight = 8;
inline constexpr int kPaintMeterWidth = 34;
inline constexpr int kPaintMeterHeight = 91;
inline constexpr int kButtonWidth = 28;
inline constexpr int kButtonHeight = 22;
// The loading screen's pictures, as the loading bar names them.
inline constexpr const char* kLoadBarImages[] = {
    "bkgr_BLK_LDbar.img", "bkgr_RED_LDbar.img", "01splat.img", "02splat.img",
    "03splat.img",        "04splat.img",        "05splat.img",
};
inline constexpr int kLoadBarWidth = 394;
inline constexpr int kLoadBarHeight = 20;

// Where the panels' parts lie, in panel pixels: the left panel is 96 x 480, the right one 64 x 480,
// on both sides of the 480 x 480 world. The left panel: per
// character block the held-item row (its three slots side by side), the portrait above it.
inline constexpr int kPanelWidth = 96;
inline constexpr int kRightPanelWidth = 64;
inline constexpr int kPanelHeight = 480;
inline constexpr int kHeldItemRows[] = {104, 247, 396};
inline constexpr int kHeldItemColumns[] = {5, 35, 65};
inline constexpr int kHeldItemSize = 28;
inline constexpr int kPortraitX = 8;
inline constexpr int kPortraitAbove = 76;
inline constexpr int kBadgeSize = 16;
inline constexpr int kMarkerWidth = 7;
inline constexpr int kMarkerHeight = 16;
inline constexpr int kHitsWidth = 26;
inline constexpr int kHitsHeight = 10;
inline constexpr int kFlagWidth = 56;
inline constexpr int kFlagHeight = 22;
inline constexpr int kFlagX = 20;
inline constexpr int kFlagY = 3;
// The right panel: an icon per opponent with its meter below, the paint meter, the flag.
inline constexpr int kIconRows[] = {34, 144, 254};
inline constexpr int kIconX = 8;
inline constexpr int kMeterBelow = 52;
inline constexpr int kMeterX = 15;
inline constexpr int kPaintMeterY = 345;
inline constexpr int kRightFlagX = 4;
inline constexpr int kRightFlagY = 452;
inline constexpr int kButtonY = 6;
inline constexpr int kButtonXs[] = {3, 33}; // radar, off

// A picture of the panels' group as descriptions name it: "SidePanels::<file>".
std::string PanelArtName(const std::string& file);

std::vector<ResourceGroup> MakePanelArt();

} // namespace SampleData
