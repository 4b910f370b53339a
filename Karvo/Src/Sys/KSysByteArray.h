#pragma once

#include "Sys/KSysArray.h"

#include <cstdint>

namespace Karvo
{

using KSysByteArray = KSysArrayOf<uint8_t>;

} // namespace Karvo
