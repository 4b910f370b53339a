#pragma once

#include <cstdint>

namespace Karvo
{

// The engine's time base: milliseconds since the program started. It does not wrap although the
// system's 32-bit millisecond timer does. Safe to call from any thread.
class KSysClock
{
public:
    static uint64_t Now();
};

} // namespace Karvo
