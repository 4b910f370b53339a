#pragma once

#include <cstdint>

namespace Karvo
{
class KGfxSurface;
class KGuiWindow;
} // namespace Karvo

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
    // The view's window, which the game shows and hides; the map drawn into the surface.
    Karvo::KGuiWindow* GetWindow() { return nullptr; }
    void OnPaint(Karvo::KGfxSurface*) {}
};

// The empty window that takes the view's place for the mouse while the view is off, made on
// first use. Still minimal: none.
Karvo::KGuiWindow* GetOverheadViewControlWindow();
