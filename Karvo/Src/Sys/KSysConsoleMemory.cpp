/*
 * Records console output as a list of entries, one for each call, so that a test can look at it
 * afterwards. The three overrides pass through Add, and one mutex guards the list.
 */
#include "Sys/KSysConsoleMemory.h"

namespace Karvo
{

void KSysConsoleMemory::WriteLine(const char* text, uint32_t colour)
{
    Add(Kind::Line, text, colour);
}

void KSysConsoleMemory::WriteStatus(const char* text)
{
    Add(Kind::Status, text, 0);
}

void KSysConsoleMemory::ClearStatus()
{
    Add(Kind::ClearStatus, "", 0);
}

void KSysConsoleMemory::Add(Kind kind, const char* text, uint32_t colour)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.push_back({kind, text, colour});
}

std::vector<KSysConsoleMemory::Entry> KSysConsoleMemory::Entries() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The copy is made under the lock, so later writes do not change it.
    return m_entries;
}

std::vector<std::string> KSysConsoleMemory::Lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> lines;
    for (const Entry& entry : m_entries)
    {
        if (entry.kind == Kind::Line)
            lines.push_back(entry.text);
    }
    return lines;
}

} // namespace Karvo
