#include "Sys/KSysConsoleTerminal.h"

#include "platform/system/SystemBackend.h"

#include <cerrno>
#include <unistd.h>

namespace Karvo
{

namespace
{

constexpr const char* kEraseLine = "\r\x1b[K";
constexpr const char* kResetColour = "\x1b[0m";

} // namespace

KSysConsoleTerminal::KSysConsoleTerminal()
    : KSysConsoleTerminal(STDOUT_FILENO, isatty(STDOUT_FILENO) == 1)
{
}

KSysConsoleTerminal::KSysConsoleTerminal(int fd, bool isTerminal)
    : m_fd(fd), m_isTerminal(isTerminal)
{
}

std::string KSysConsoleTerminal::ColourSequence(uint32_t colour)
{
    const bool red = (colour & 0xFF) >= 0x80;
    const bool green = ((colour >> 8) & 0xFF) >= 0x80;
    const bool blue = ((colour >> 16) & 0xFF) >= 0x80;
    const int index = (red ? 1 : 0) + (green ? 2 : 0) + (blue ? 4 : 0);
    return index == 0 ? std::string() : "\x1b[3" + std::to_string(index) + "m";
}

std::string KSysConsoleTerminal::Printable(const char* text)
{
    std::string printable;
    for (const char* c = text; *c; ++c)
    {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte >= 0x20 && byte != 0x7F)
            printable += *c;
        else if (*c == '\t')
            printable += *c;
    }
    return printable;
}

void KSysConsoleTerminal::WriteLine(const char* text, uint32_t colour)
{
    if (!m_isTerminal)
    {
        Write(Printable(text) + "\n");
        return;
    }
    std::string bytes = m_status.empty() ? std::string() : kEraseLine;
    const std::string sequence = ColourSequence(colour);
    bytes += sequence + Printable(text) + (sequence.empty() ? "" : kResetColour) + "\n";
    bytes += m_status;
    Write(bytes);
}

void KSysConsoleTerminal::WriteStatus(const char* text)
{
    const std::string status = Printable(text);
    if (status == m_status)
        return;
    if (m_isTerminal)
        Write(kEraseLine + status);
    else if (!status.empty())
        Write(status + "\n");
    m_status = status;
}

void KSysConsoleTerminal::ClearStatus()
{
    if (m_isTerminal && !m_status.empty())
        Write(kEraseLine);
    m_status.clear();
}

void KSysConsoleTerminal::Write(const std::string& bytes)
{
    size_t written = 0;
    while (written < bytes.size())
    {
        const int64_t result =
            platform::system::Backend().Write(m_fd, bytes.data() + written, bytes.size() - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return;
        written += static_cast<size_t>(result);
    }
}

} // namespace Karvo
