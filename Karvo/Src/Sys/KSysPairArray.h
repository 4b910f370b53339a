#pragma once

#include "Sys/KSysArray.h"

#include <cstdint>

namespace Karvo
{

// Two words, each wide enough for a pointer.
struct KSysPair
{
    uintptr_t first;
    uintptr_t second;
};

using KSysPairArray = KSysArrayOf<KSysPair>;

} // namespace Karvo
