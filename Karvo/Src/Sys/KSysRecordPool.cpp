/*
 * Places a header word directly before each zeroed payload, so one Header step leads from the
 * payload back to the address the block pool handed out. GiveBack needs that address to free the
 * record, and HeaderOf to read its state.
 */
#include "Sys/KSysRecordPool.h"

#include <cstring>

namespace Karvo
{

KSysRecordPool::KSysRecordPool(std::size_t payloadSize, std::size_t recordsPerBlock)
    : m_payloadSize(payloadSize)
{
    m_records.Init(sizeof(Header) + payloadSize, recordsPerBlock);
}

void* KSysRecordPool::Take()
{
    Header* header = static_cast<Header*>(m_records.Alloc());
    ++m_inUse;
    void* payload = header + 1;
    std::memset(payload, 0, m_payloadSize);
    *header = kSysRecordInUse;
    return payload;
}

void KSysRecordPool::GiveBack(void* payload)
{
    m_records.Free(static_cast<Header*>(payload) - 1);
    --m_inUse;
}

void KSysRecordPool::FreeAll()
{
    m_records.FreeAll();
    m_inUse = 0;
}

uintptr_t KSysRecordPool::HeaderOf(const void* payload)
{
    uintptr_t word;
    std::memcpy(&word, static_cast<const Header*>(payload) - 1, sizeof(word));
    return word;
}

} // namespace Karvo
