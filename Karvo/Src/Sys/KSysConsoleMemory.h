#pragma once

#include "Sys/KSysConsoleOutput.h"

#include <mutex>
#include <string>
#include <vector>

namespace Karvo
{

// The console's output for tests: it keeps what the console wrote, in order.
class KSysConsoleMemory : public KSysConsoleOutput
{
public:
    enum class Kind
    {
        Line,
        Status,
        ClearStatus,
    };

    struct Entry
    {
        Kind kind;
        std::string text;
        uint32_t colour;
    };

    void WriteLine(const char* text, uint32_t colour) override;
    void WriteStatus(const char* text) override;
    void ClearStatus() override;

    std::vector<Entry> Entries() const;
    // The texts of the lines alone.
    std::vector<std::string> Lines() const;

private:
    void Add(Kind kind, const char* text, uint32_t colour);

    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

} // namespace Karvo
