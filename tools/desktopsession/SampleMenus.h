#pragma once

// What the sample tree's menus show where, for the desktop tests and benchmarks: places on the
// 640 x 480 page and the colours that tell the menus and the pointer apart.

#include "DesktopScreen.h"

#include <cstdlib>

namespace desktop
{

inline constexpr int kPageWidth = 640;
inline constexpr int kPageHeight = 480;

struct PagePoint
{
    int x;
    int y;
};

inline constexpr PagePoint kSinglePlayer = {320, 156};
inline constexpr PagePoint kSinglePlayerEdge = {216, 156}; // inside the button, left of its text
inline constexpr PagePoint kQuit = {320, 396};
inline constexpr PagePoint kLeaveYes = {460, 280}; // in "Yes" of "Leave the studio?"
inline constexpr PagePoint kNameEdit = {320, 140}; // the sign-in menu's name
inline constexpr PagePoint kTrainingLevel = {170, 412};
inline constexpr PagePoint kLeftPanelTop = {48, 20}; // sky in the menus, the panel in a level
inline constexpr PagePoint kAwayFromTheButtons = {100, 300};

inline bool IsButtonBlue(Colour c)
{
    return c.blue > 200 && c.red < 130 && c.green < 160;
}

inline bool IsDialogNavy(Colour c)
{
    return c.red < 40 && c.green < 64 && c.blue >= 64 && c.blue < 130;
}

inline bool IsPointerYellow(Colour c)
{
    return c.red > 230 && c.green > 190 && c.blue < 90;
}

inline bool IsDark(Colour c)
{
    return c.red < 80 && c.green < 80 && c.blue < 100;
}

// The grey of SDL's message box on X.
inline bool IsBoxGrey(Colour c)
{
    return c.red > 40 && c.red < 100 && std::abs(c.red - c.green) < 8 &&
           std::abs(c.green - c.blue) < 8;
}

// Where the page lies on a screen of this size: centred in full screen (at scale 1 below twice
// its size), at the corner in a window that a bare X server leaves where it opened.
inline PagePoint PageOrigin(const DesktopScreen& screen, bool fullScreen)
{
    return fullScreen
               ? PagePoint{(screen.Width() - kPageWidth) / 2, (screen.Height() - kPageHeight) / 2}
               : PagePoint{0, 0};
}

} // namespace desktop
