#pragma once

#include "Sys/KSysBlockChain.h"

#include <cstddef>

namespace Karvo
{

// Fixed-size records without a header, taken from whole blocks; blocks are kept until FreeAll.
class KSysBlockPool
{
public:
    KSysBlockPool() = default;
    KSysBlockPool(const KSysBlockPool&) = delete;
    KSysBlockPool& operator=(const KSysBlockPool&) = delete;
    ~KSysBlockPool() { FreeAll(); }

    // recordSize is raised to hold the free-list link and to a whole number of words.
    void Init(std::size_t recordSize, std::size_t recordsPerBlock);
    void* Alloc();
    void Free(void* record);
    int FreeAll();

    std::size_t GetRecordSize() const { return m_recordSize; }
    bool HasBlocks() const { return m_blocks != nullptr; }

    // The alignment every record has: records follow the block's link word and are a whole
    // number of words long.
    static constexpr std::size_t kRecordAlignment = alignof(KSysBlockChain);

private:
    struct FreeRecord
    {
        FreeRecord* next;
    };

    void AddBlock();

    std::size_t m_recordSize = 0;
    std::size_t m_recordsPerBlock = 0;
    KSysBlockChain* m_blocks = nullptr;
    FreeRecord* m_freeList = nullptr;
};

} // namespace Karvo
