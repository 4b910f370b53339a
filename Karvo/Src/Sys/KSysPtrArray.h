#pragma once

#include "Sys/KSysArray.h"

namespace Karvo
{

// Array of pointer-sized elements; typed users take KSysArrayOf<Type*>.
using KSysPtrArray = KSysArrayOf<void*>;

} // namespace Karvo
