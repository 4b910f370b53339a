#pragma once

#include "Sys/KSysString.h"

#include <cstdint>

namespace Karvo
{

// An entry of the graphics factories' name caches.
struct FactoryCacheEntry
{
    FactoryCacheEntry(const KSysString& entryName, void* entryResource, uint32_t entryWord)
        : name(entryName), resource(entryResource), word(entryWord)
    {
    }

    KSysString name;
    void* resource;
    uint32_t word;
};

} // namespace Karvo
