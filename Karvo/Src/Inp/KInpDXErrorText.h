#pragma once

#include <cstdint>

namespace Karvo
{

// The text of an input layer result code; "Unknown Direct Input Error." for a code without one.
const char* DirectInputErrorText(int32_t result);

} // namespace Karvo
