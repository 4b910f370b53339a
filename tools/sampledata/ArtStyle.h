#pragma once

// Colours and shapes shared by the art of the sample tree.

#include "Canvas.h"

namespace SampleData
{

inline constexpr Colour kTeam1{40, 90, 220};  // blue: characters 0 to 2
inline constexpr Colour kTeam2{210, 50, 50};  // red: characters 3 to 5
inline constexpr Colour kNoTeam{60, 170, 70}; // green: shots of neither team
inline constexpr Colour kInk{25, 25, 30};     // outlines
inline constexpr Colour kShadow{70, 70, 80};
inline constexpr Colour kSkin{240, 200, 160};
inline constexpr Colour kWhite{245, 245, 245};
inline constexpr Colour kYellow{250, 215, 40};
inline constexpr Colour kGrey{150, 150, 160};

// The team colour of a team number (1 or 2, anything else no team).
inline Colour TeamColour(int team)
{
    return team == 1 ? kTeam1 : team == 2 ? kTeam2 : kNoTeam;
}

// A unit step in a direction of a 16-way compass (0 north = up the screen, 4 east, 8 south, 12
// west), scaled to length: x right, y down.
Point CompassStep(int direction16, int length);

} // namespace SampleData
