// Checks of the callers' contract (counts, parity, clip values, alignment). They exist only in
// the checked build, for tests and fuzzing; the normal build keeps the hot path free of them.
#pragma once

#if defined(SPRINDLE_CHECKED)

namespace Sprindle
{
[[noreturn]] void ContractFailed(const char* condition, const char* file, int line);
}

#define SPRINDLE_EXPECT(condition)                                                                 \
    ((condition) ? static_cast<void>(0)                                                            \
                 : ::Sprindle::ContractFailed(#condition, __FILE__, __LINE__))

#else

#define SPRINDLE_EXPECT(condition) static_cast<void>(0)

#endif
