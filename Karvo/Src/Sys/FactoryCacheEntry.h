#pragma once

#include "Sys/KSysString.h"

#include <cstdint>

namespace Karvo
{

class KSysObject;

// An entry of the graphics factories' caches: the lower-cased name an object was loaded under,
// the object (on which the cache holds one reference) and the tag current when it was loaded.
struct FactoryCacheEntry
{
    FactoryCacheEntry(const KSysString& entryName, KSysObject* entryObject, uint32_t entryTag)
        : name(entryName), object(entryObject), tag(entryTag)
    {
    }

    KSysString name;
    KSysObject* object;
    uint32_t tag;
};

} // namespace Karvo
