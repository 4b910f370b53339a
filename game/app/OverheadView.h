#pragma once

#include <cstdint>

// The 480 x 480 map of the whole level that the player can open during play, one for the level.
// Still minimal: there is no view yet, so Create makes none and no module images are loaded.
class OverheadView
{
public:
    // Makes the view when the GUI can hold it (none yet).
    static void Create();
    // At the end of a game: the view goes.
    static void Destroy();
    // The view, or null.
    static OverheadView* Get();

    // The theme's map and the module's picture, for each module the level loader reads.
    void LoadImages(int32_t module, const char* moduleFileName);
};
