#pragma once

#include <cstdint>

namespace Karvo
{

// Byte counts of the display's memory.
struct KGfxMemoryInfo
{
    uint32_t localFree;
    uint32_t localTotal;
    uint32_t nonLocalFree;
    uint32_t nonLocalTotal;
    uint32_t textureFree;
    uint32_t textureTotal;
};

} // namespace Karvo
