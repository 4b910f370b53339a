#pragma once

#include "Sys/KSysFile.h"

#include <cstdint>

namespace Karvo
{

// Little-endian fields of the image file formats, read and written byte by byte.
inline uint16_t KGfxGet16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

inline uint32_t KGfxGet32(const uint8_t* at)
{
    return at[0] | (at[1] << 8) | (at[2] << 16) | (uint32_t{at[3]} << 24);
}

inline void KGfxPut16(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

inline void KGfxPut32(uint8_t* at, uint32_t value)
{
    KGfxPut16(at, value);
    KGfxPut16(at + 2, value >> 16);
}

// True when the stream delivered all count bytes.
inline bool KGfxReadExactly(KSysFile* stream, void* buffer, uint32_t count)
{
    return stream->Read(buffer, count) == count;
}

} // namespace Karvo
