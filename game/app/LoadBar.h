#pragma once

#include <cstdint>

// The loading screen's red bar, which grows while a level loads. Still minimal: nothing is drawn.
class LoadBar
{
public:
    // Before a level loads: the bar's surfaces.
    static void Create();
    // The world's load-progress function.
    static void Progress(int32_t step, int32_t total);
    // After the load: the surfaces go.
    static void Free();
};
