#pragma once

// A message box shown in a child process of its own, so that the program can still be ended while
// the box waits for the user: a termination or an interrupt that comes meanwhile takes the box
// away at once and is then handed on to the handler that was installed before (SDL's, which turns
// it into the quit request), as if it had come after the box.

#include <functional>

namespace platform::window
{

// Runs show in a child process and waits for it. True when the box was shown and closed, or taken
// away by a signal; false when no child could be made or show answered false.
bool ShowInChildProcess(const std::function<bool()>& show);

} // namespace platform::window
