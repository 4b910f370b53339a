#pragma once

#include <cstdint>

namespace Karvo
{
class KGfxInterface;
}

// The loading screen: a black backdrop with a red bar that grows from left to right while a level
// loads, and five paint splats that appear as the bar passes 10, 30, 50, 70 and 90 percent. It
// draws straight onto what the display shows (its primary: the front page in full screen, the
// window's surface in a window) and shows it at once, since a level loads within one frame of the
// frame loop, and it keeps the program responsive by pumping the window messages
// every eighth step. A missing image, or one that no surface can be made for, is left out.
class LoadBar
{
public:
    static constexpr int32_t kSplatCount = 5;
    static constexpr int32_t kBarX = 123;
    static constexpr int32_t kBarY = 217;
    // The steps between two pumps of the window messages.
    static constexpr int32_t kPumpInterval = 8;

    // Before a level loads: the bar's and the splats' surfaces, drawn from their images, in place
    // of any that a failed load left.
    static void Create();
    // The world's load-progress function: the bar as far as step of total.
    static void Progress(int32_t step, int32_t total);
    // After the load: the surfaces go.
    static void Free();
    // The backdrop onto the screen and the back page.
    static void DrawBackground();

    // The bar's width in pixels at step of total for a bar image of full width: a step at or
    // beyond the total counts as the one before it; 0 for a total below 1.
    static int32_t BarWidth(int32_t step, int32_t total, int32_t fullWidth);
    // How many splats show at step of total (0 to kSplatCount).
    static int32_t SplatsShown(int32_t step, int32_t total);
};
