#pragma once

#include <cstdint>

namespace Karvo
{

// Where the console writes: the terminal in the program, memory in tests. Called on the console's
// own thread only.
class KSysConsoleOutput
{
public:
    virtual ~KSysConsoleOutput() = default;

    // One finished log line, without its line end, in the colour of its prefix word (a Windows
    // colour value, 0x00BBGGRR; 0, black, is the output's own colour).
    virtual void WriteLine(const char* text, uint32_t colour) = 0;
    // The status line's new text; empty text leaves no status line.
    virtual void WriteStatus(const char* text) = 0;
    // The console was hidden or stopped: the status line goes.
    virtual void ClearStatus() = 0;
};

} // namespace Karvo
