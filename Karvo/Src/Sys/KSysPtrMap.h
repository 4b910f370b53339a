#pragma once

#include "Sys/KSysMap.h"

#include <cstdint>
#include <type_traits>

namespace Karvo
{

// Keys are pointers or integers; bucket = (key >> 4) modulo the bucket count, the key taken as
// unsigned of its own width (the int -1 as 0xFFFFFFFF).
template <class KeyType> struct KSysPtrKeyTraits
{
    using Key = KeyType;
    using KeyArg = KeyType;

    static uintptr_t Bits(KeyType key)
    {
        if constexpr (std::is_pointer_v<KeyType>)
            return reinterpret_cast<uintptr_t>(key);
        else
            return static_cast<std::make_unsigned_t<KeyType>>(key);
    }
    static unsigned Hash(KeyType key) { return static_cast<unsigned>(Bits(key) >> 4); }
    static bool Equal(KeyType left, KeyType right) { return left == right; }
};

template <class Key, class Value> using KSysPtrMapOf = KSysHashMap<KSysPtrKeyTraits<Key>, Value>;

using KSysPtrMap = KSysPtrMapOf<void*, void*>;

} // namespace Karvo
