// Whether the processor runs the code built for AVX2: the processor has it and the system saves
// its 256-bit registers. The compiler's run time reads the processor's features once, as the
// library is loaded; each question after that is a test of one bit.
#pragma once

#include "PixelWords.h"

#if defined(SPRINDLE_AVX2)

namespace Sprindle
{

inline bool Avx2Usable()
{
    return __builtin_cpu_supports("avx2");
}

} // namespace Sprindle

#endif
