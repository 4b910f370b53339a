#pragma once

#include "Sys/KSysKeyListEntry.h"

#include <cstdint>

namespace Karvo
{

class KSysFile;

// The read-only form of a key list: the binary form read into one heap block, its string
// entries pointing at their texts inside the same block, so that the whole list is one
// allocation.
class KSysKeyListBlock
{
public:
    KSysKeyListBlock() = default;
    KSysKeyListBlock(const KSysKeyListBlock&) = delete;
    KSysKeyListBlock& operator=(const KSysKeyListBlock&) = delete;
    ~KSysKeyListBlock() { Free(); }

    // A form that is not exactly as written is refused: false, block empty.
    bool Read(KSysFile* file);
    // Null when the index names no entry.
    const KSysKeyListEntry* GetEntry(int index) const;
    int GetCount() const;
    // Frees the block when it is owned; afterwards empty.
    void Free();

private:
    // The block: this header, the entries, then the lengths and texts of the strings.
    struct BlockHeader
    {
        uint32_t totalSize;
        uint16_t flags;
        uint16_t count;
    };

    KSysKeyListEntry* Entries() const;

    BlockHeader* m_block = nullptr;
};

} // namespace Karvo
