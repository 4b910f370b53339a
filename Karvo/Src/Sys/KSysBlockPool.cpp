/*
 * Hands out fixed-size records from a free list threaded through the unused records themselves,
 * adding a block when the list is empty. Init has to come before Alloc, because both the record
 * size and the count per block start at 0.
 */
#include "Sys/KSysBlockPool.h"

namespace Karvo
{

void KSysBlockPool::Init(std::size_t recordSize, std::size_t recordsPerBlock)
{
    static_assert(alignof(FreeRecord) <= kRecordAlignment);
    m_recordSize = (recordSize < sizeof(FreeRecord) ? sizeof(FreeRecord) : recordSize);
    // Rounds up to the alignment: with 8-byte words, 20 becomes (20 + 7) / 8 * 8 = 24.
    m_recordSize = (m_recordSize + kRecordAlignment - 1) / kRecordAlignment * kRecordAlignment;
    m_recordsPerBlock = recordsPerBlock < 1 ? 1 : recordsPerBlock;
}

void KSysBlockPool::AddBlock()
{
    KSysBlockChain* block = KSysBlockChain::Create(m_blocks, m_recordsPerBlock, m_recordSize);
    char* records = static_cast<char*>(block->Records());
    // Linked from the top down, so the lowest record is handed out first.
    for (std::size_t index = m_recordsPerBlock; index-- > 0;)
    {
        FreeRecord* record = reinterpret_cast<FreeRecord*>(records + index * m_recordSize);
        record->next = m_freeList;
        m_freeList = record;
    }
}

void* KSysBlockPool::Alloc()
{
    if (!m_freeList)
        AddBlock();
    FreeRecord* record = m_freeList;
    m_freeList = record->next;
    return record;
}

void KSysBlockPool::Free(void* record)
{
    if (!record)
        return;
    FreeRecord* freed = static_cast<FreeRecord*>(record);
    freed->next = m_freeList;
    m_freeList = freed;
}

int KSysBlockPool::FreeAll()
{
    KSysBlockChain::FreeChain(m_blocks);
    m_blocks = nullptr;
    // The list runs through the blocks just freed, so it is dropped with them.
    m_freeList = nullptr;
    return 0;
}

} // namespace Karvo
