/*
 * Computes growth for the array template: capacity 100 with growBy 0 becomes 112.
 */
#include "Sys/KSysArray.h"

#include <algorithm>

namespace Karvo
{

int KSysArrayGrownCapacity(int capacity, int growBy, int n)
{
    const int step = growBy != 0 ? growBy : std::clamp(capacity / 8, 4, 1024);
    return std::max(capacity + step, n);
}

} // namespace Karvo
