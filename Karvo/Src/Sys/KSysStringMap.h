#pragma once

#include "Sys/KSysMap.h"
#include "Sys/KSysString.h"

#include <cstring>

namespace Karvo
{

// Keys are strings, compared exactly (case matters); bucket = HashStringKey modulo the count.
struct KSysStringKeyTraits
{
    using Key = KSysString;
    using KeyArg = const char*;

    static unsigned Hash(const char* key) { return HashStringKey(key); }
    static bool Equal(const KSysString& left, const char* right)
    {
        return std::strcmp(left, right ? right : "") == 0;
    }
};

template <class Value> using KSysStringMapOf = KSysHashMap<KSysStringKeyTraits, Value>;

using KSysStringMap = KSysStringMapOf<void*>;

} // namespace Karvo
