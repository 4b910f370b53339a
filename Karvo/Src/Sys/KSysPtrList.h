#pragma once

#include "Sys/KSysList.h"

namespace Karvo
{

// List of pointers; typed users take KSysListOf<Type*>.
using KSysPtrList = KSysListOf<void*>;

} // namespace Karvo
