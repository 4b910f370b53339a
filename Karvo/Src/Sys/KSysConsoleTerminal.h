#pragma once

#include "Sys/KSysConsoleOutput.h"

#include <string>

namespace Karvo
{

// The console on a terminal: log lines scroll up in their colour, and the status line stays the
// last line, redrawn in place. On anything that is not a terminal (a pipe, a file) lines are plain
// and each new status text is a line of its own. Control characters of the texts (a carriage
// return, an escape, the C1 controls as UTF-8 or as raw bytes) are left out, so that no text can
// move the cursor or change the terminal; well-formed UTF-8 text passes whole.
class KSysConsoleTerminal : public KSysConsoleOutput
{
public:
    // On standard output, a terminal when isatty says so.
    KSysConsoleTerminal();
    KSysConsoleTerminal(int fd, bool isTerminal);

    void WriteLine(const char* text, uint32_t colour) override;
    void WriteStatus(const char* text) override;
    void ClearStatus() override;

    // The escape sequence that selects the colour, empty for black; the nearest of the eight
    // terminal colours.
    static std::string ColourSequence(uint32_t colour);

private:
    void Write(const std::string& bytes);
    static std::string Printable(const char* text);

    int m_fd;
    bool m_isTerminal;
    // The status text shown now (terminal) or written last (otherwise).
    std::string m_status;
};

} // namespace Karvo
