#pragma once

// The pictures of the menus in "GUI/": the studio backdrop behind every menu, the buttons in their
// four states, the clouds of the main menu and the pictures of the results; and the pointers of
// the "In Game GUI" group (its ".res" archive in the resource folder).

#include "ResourceGroup.h"

#include <string>
#include <vector>

namespace SampleData
{

// As the dialog descriptions name them ("GUI\Backdrop.bmp").
inline constexpr const char* kBackdropImage = "GUI\\Backdrop.bmp";
inline constexpr const char* kCloudImages[] = {"GUI\\Cloud1.bmp", "GUI\\Cloud2.bmp",
                                               "GUI\\Cloud3.bmp"};
// By result picture: team 1 won, team 1 lost, team 2 won, team 2 lost.
inline constexpr const char* kResultImages[] = {"GUI\\Team1Won.bmp", "GUI\\Team1Lost.bmp",
                                                "GUI\\Team2Won.bmp", "GUI\\Team2Lost.bmp"};

// A button's pictures by state: normal, highlighted, pressed (a toggle that is on), disabled.
struct ButtonImages
{
    const char* states[4];
    int width;
    int height;
};
inline constexpr ButtonImages kWideButton = {
    {"GUI\\Button.bmp", "GUI\\ButtonLit.bmp", "GUI\\ButtonDown.bmp", "GUI\\ButtonOff.bmp"},
    220,
    32};
inline constexpr ButtonImages kSmallButton = {{"GUI\\SmallButton.bmp", "GUI\\SmallButtonLit.bmp",
                                               "GUI\\SmallButtonDown.bmp",
                                               "GUI\\SmallButtonOff.bmp"},
                                              160,
                                              32};

// The cloud pictures' sizes, by kCloudImages.
inline constexpr int kCloudSizes[][2] = {{120, 48}, {96, 36}, {136, 52}};
inline constexpr int kResultImageWidth = 160;
inline constexpr int kResultImageHeight = 120;

// Every picture file below the root, by its path there ("GUI/Backdrop.bmp").
std::vector<std::string> MenuImagePaths();

// Writes the pictures below root; false, with a message on standard error, when one cannot be
// written.
bool WriteMenuArt(const std::string& root);

// The "In Game GUI" group: the crosshair "cursor1b.img" with its centre in the middle, and the
// arrows "cursorLeft.img" and "cursorRight.img" pointing to their top-left and top-right corners.
std::vector<ResourceGroup> MakeInGameGuiArt();

} // namespace SampleData
