/*
 * Loads the binary form into one malloc block laid out as header, entries and string area, and
 * serves entries from it by index. Read builds the block aside and sets m_block only after every
 * check has passed, so the accessors see either a complete list or none.
 */
#include "Sys/KSysKeyListBlock.h"

#include "Sys/KSysFile.h"
#include "Sys/KSysKeyListFormat.h"

#include <cstdlib>
#include <new>

namespace Karvo
{

namespace
{

// Entries follow the header at their own alignment.
constexpr size_t EntriesOffset(size_t headerSize)
{
    // Rounds up to the next multiple of the alignment: with alignment 8, 8 stays 8 and 12 becomes
    // 16.
    return (headerSize + alignof(KSysKeyListEntry) - 1) / alignof(KSysKeyListEntry) *
           alignof(KSysKeyListEntry);
}

} // namespace

KSysKeyListEntry* KSysKeyListBlock::Entries() const
{
    return reinterpret_cast<KSysKeyListEntry*>(reinterpret_cast<char*>(m_block) +
                                               EntriesOffset(sizeof(BlockHeader)));
}

int KSysKeyListBlock::GetCount() const
{
    return m_block ? m_block->count : 0;
}

const KSysKeyListEntry* KSysKeyListBlock::GetEntry(int index) const
{
    return index >= 0 && index < GetCount() ? &Entries()[index] : nullptr;
}

void KSysKeyListBlock::Free()
{
    if (m_block && (m_block->flags & KSysKeyListFormat::kFlagOwned))
        std::free(m_block);
    m_block = nullptr;
}

bool KSysKeyListBlock::Read(KSysFile* file)
{
    Free();
    KSysKeyListFormat::Header header;
    if (!KSysKeyListFormat::ReadHeader(file, header))
        return false;
    if (header.totalSize == 0)
        return true;
    const size_t entriesOffset = EntriesOffset(sizeof(BlockHeader));
    const size_t areaOffset = entriesOffset + sizeof(KSysKeyListEntry) * header.count;
    const uint32_t areaSize = KSysKeyListFormat::StringAreaSize(header);
    void* memory = std::malloc(areaOffset + areaSize);
    if (!memory)
        throw std::bad_alloc();
    BlockHeader* block = new (memory) BlockHeader{header.totalSize, header.flags, header.count};
    KSysKeyListEntry* entries =
        reinterpret_cast<KSysKeyListEntry*>(static_cast<char*>(memory) + entriesOffset);
    char* area = static_cast<char*>(memory) + areaOffset;
    // The chain must run in this order: the texts follow the entries in the file, and LinkStrings
    // needs the types that ReadEntries filled in.
    const bool read = KSysKeyListFormat::ReadEntries(file, header, entries) &&
                      file->Read(area, areaSize) == areaSize &&
                      KSysKeyListFormat::LinkStrings(header, entries, area, areaSize);
    if (!read)
    {
        std::free(memory);
        return false;
    }
    // Free passes only a block with this bit to std::free; without it the memory would just be
    // dropped.
    block->flags |= KSysKeyListFormat::kFlagOwned;
    m_block = block;
    return true;
}

} // namespace Karvo
