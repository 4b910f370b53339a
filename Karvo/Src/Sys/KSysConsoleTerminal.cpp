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

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence of more than one byte that starts here (no
// overlong forms, no surrogates, nothing above U+10FFFF), or 1 for any other byte. The text ends
// at its zero, which is no continuation byte, so no byte past it is read.
size_t Utf8SequenceLength(const unsigned char* at)
{
    const unsigned char lead = at[0];
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    else
        return 1;
    if (at[1] < low || at[1] > high)
        return 1;
    for (size_t next = 2; next < length; ++next)
    {
        if (!IsContinuation(at[next]))
            return 1;
    }
    return length;
}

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
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t at = 0; bytes[at] != 0;)
    {
        const size_t length = Utf8SequenceLength(bytes + at);
        if (length > 1)
        {
            // U+0080 to U+009F are the C1 controls, which terminals act on as escapes do.
            const bool c1 = bytes[at] == 0xC2 && bytes[at + 1] < 0xA0;
            if (!c1)
                printable.append(text + at, length);
            at += length;
            continue;
        }
        const unsigned char byte = bytes[at];
        // A byte of no sequence is kept, unless it is a control: below a blank (but the tab),
        // DEL, and the raw C1 controls 0x80 to 0x9F.
        const bool control = (byte < 0x20 && byte != '\t') || (byte >= 0x7F && byte <= 0x9F);
        if (!control)
            printable += static_cast<char>(byte);
        ++at;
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
