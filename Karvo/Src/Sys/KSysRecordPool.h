#pragma once

#include "Sys/KSysBlockPool.h"

#include <cstddef>
#include <cstdint>

namespace Karvo
{

// Fixed-size records behind a header that links free records and holds kSysRecordInUse while
// the record is taken. Callers see only the payload. Not locked: owners shared with another
// thread guard Take and GiveBack themselves.
class KSysRecordPool
{
public:
    static constexpr uintptr_t kSysRecordInUse = 0x12345678;

    explicit KSysRecordPool(std::size_t payloadSize, std::size_t recordsPerBlock = 10);
    KSysRecordPool(const KSysRecordPool&) = delete;
    KSysRecordPool& operator=(const KSysRecordPool&) = delete;

    // A zeroed payload.
    void* Take();
    void GiveBack(void* payload);
    // Frees every block; every record taken before is gone.
    void FreeAll();

    int GetInUseCount() const { return m_inUse; }
    // The header word of a taken or given-back payload.
    static uintptr_t HeaderOf(const void* payload);

private:
    // The block pool links free records through this word, which is the header.
    using Header = uintptr_t;

    std::size_t m_payloadSize;
    KSysBlockPool m_records;
    int m_inUse = 0;
};

} // namespace Karvo
