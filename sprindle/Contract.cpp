/*
 * Reports a broken contract's condition and place on standard error, then aborts; compiled only
 * under SPRINDLE_CHECKED.
 */
#include "Contract.h"

#if defined(SPRINDLE_CHECKED)

#include <cstdio>
#include <cstdlib>

namespace Sprindle
{
void ContractFailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "Sprindle: contract broken: %s (%s:%d)\n", condition, file, line);
    std::abort();
}
} // namespace Sprindle

#endif
