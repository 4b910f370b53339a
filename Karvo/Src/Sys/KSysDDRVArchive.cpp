/*
 * Reads and writes archives that hold many named members in one file. Open loads the directory
 * into an array, and the lookups work on that array. Opening a member ties a KSysDataFile to its
 * entry, and the archive keeps a list of these files because their entry pointers must follow the
 * array when it moves. Writing a member changes only the array and appends data at m_dataEnd.
 * Close ends the open members first, then sorts and stores the directory if it changed. Release
 * drops all state and also serves the failure paths of Create and Open.
 */
#include "Sys/KSysDDRVArchive.h"

#include "Sys/KSysDataFile.h"
#include "Sys/KSysFile.h"
#include "Sys/KSysFileException.h"
#include "Sys/KSysLog.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

namespace Karvo
{

namespace
{

constexpr char Magic[4] = {'D', 'D', 'R', 'V'};
// Slots added each time the directory array is full, so that most new members need no
// reallocation.
constexpr uint32_t DirectoryGrowth = 100;
// Every offset is 32 bits, so no directory can hold more.
constexpr uint32_t MaxEntryCount =
    (UINT32_MAX - KSysDDRVArchive::HeaderSize) / KSysDDRVArchive::EntrySize;
constexpr uint32_t OpenReadWriteShared = KSysFile::AccessReadWrite | 0x40;
constexpr uint32_t OpenReadShared = KSysFile::AccessRead | 0x40;
constexpr uint32_t CreateReadWriteShared = KSysFile::OpenCreate | OpenReadWriteShared;

// File times count 100 ns units from 1601-01-01; the system clock counts from 1970-01-01.
constexpr uint64_t FileTimeAtUnixEpoch = 116444736000000000ull;

// Stored numbers have their low byte first. Building them byte by byte makes the result
// independent of the host's byte order and of alignment: 0C 00 00 00 gives 12.
uint32_t GetU32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

void PutU32(uint8_t* bytes, uint32_t value)
{
    bytes[0] = uint8_t(value);
    bytes[1] = uint8_t(value >> 8);
    bytes[2] = uint8_t(value >> 16);
    bytes[3] = uint8_t(value >> 24);
}

// The stored layout is flags at 0, time at 4 (low half first), data offset at 12, data size at 16
// and name at 20. The 128 name bytes end at 148, which is EntrySize. The struct itself cannot be
// copied from the file, as it has padding and a field that is not stored.
void DecodeEntry(const uint8_t* bytes, KSysDDRVEntry& entry)
{
    entry.m_flags = GetU32(bytes);
    entry.m_time = uint64_t(GetU32(bytes + 4)) | uint64_t(GetU32(bytes + 8)) << 32;
    entry.m_dataOffset = GetU32(bytes + 12);
    entry.m_dataSize = GetU32(bytes + 16);
    std::memcpy(entry.m_name, bytes + 20, KSysDDRVEntry::NameSize);
    entry.m_damaged = false;
}

// Must mirror DecodeEntry field by field. The damaged mark is left out, because it is worked out
// again at each load.
void EncodeEntry(const KSysDDRVEntry& entry, uint8_t* bytes)
{
    PutU32(bytes, entry.m_flags);
    PutU32(bytes + 4, uint32_t(entry.m_time));
    PutU32(bytes + 8, uint32_t(entry.m_time >> 32));
    PutU32(bytes + 12, entry.m_dataOffset);
    PutU32(bytes + 16, entry.m_dataSize);
    std::memcpy(bytes + 20, entry.m_name, KSysDDRVEntry::NameSize);
}

unsigned char FoldAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

bool IsNameTerminated(const KSysDDRVEntry& entry)
{
    return std::memchr(entry.m_name, 0, KSysDDRVEntry::NameSize) != nullptr;
}

// The terminator needs a byte too, so the longest name has 127 characters.
bool FitsEntryName(const char* name)
{
    return std::strlen(name) < KSysDDRVEntry::NameSize;
}

} // namespace

KSysDDRVArchive::KSysDDRVArchive(int memberFileRoom)
{
    m_openMembers.Grow(memberFileRoom, -1);
}

KSysDDRVArchive::~KSysDDRVArchive()
{
    // A destructor cannot pass a failed directory write on; Close reports it to callers that ask.
    const KSysString name = m_fileName;
    try
    {
        Close();
    }
    catch (KSysException* exception)
    {
        // The copy of the name is needed here, since Close has already emptied m_fileName through
        // Release when its exception arrives.
        KSysLog("KARVO: DataDrive: Unable to close archive %s.\n", name.GetText());
        exception->Delete();
    }
}

// Stops at the first difference or at the end of the left name; a shorter right name stops it too,
// as its zero differs. "Ab" against "aC" compares b (98) with c (99) and gives -1. Sorting, the
// order check and the binary search all rely on this one order.
int KSysDDRVArchive::CompareNames(const char* a, const char* b)
{
    const auto* left = reinterpret_cast<const unsigned char*>(a);
    const auto* right = reinterpret_cast<const unsigned char*>(b);
    while (*left != 0 && FoldAscii(*left) == FoldAscii(*right))
    {
        ++left;
        ++right;
    }
    return int(FoldAscii(*left)) - int(FoldAscii(*right));
}

uint64_t KSysDDRVArchive::CurrentFileTime()
{
    using namespace std::chrono;
    const auto sinceUnixEpoch = system_clock::now().time_since_epoch();
    const auto units = duration_cast<duration<int64_t, std::ratio<1, 10000000>>>(sinceUnixEpoch);
    // One second after the start of 1970 is 10000000 units, which gives 116444736010000000.
    return FileTimeAtUnixEpoch + uint64_t(units.count());
}

bool KSysDDRVArchive::Create(const char* fileName)
{
    // Settles any archive this object still holds. A failed directory write of that archive is
    // thrown from here, before the new file is touched.
    Close();
    m_fileName = fileName;
    if (!OpenFile(fileName, CreateReadWriteShared))
    {
        Release();
        return false;
    }
    m_base = m_file->GetPosition();
    // An offset of 12 with no entries makes the header alone pass the checks in ReadDirectory.
    m_directoryOffset = HeaderSize;
    m_dataEnd = HeaderSize;
    m_entryCount = 0;
    try
    {
        WriteHeader(m_directoryOffset, m_entryCount);
    }
    catch (KSysException* exception)
    {
        exception->Delete();
        Release();
        return false;
    }
    m_mode = ModeWrite;
    // Makes Close commit the header to disk even when no member is ever added.
    m_directoryChanged = true;
    m_directorySorted = true;
    return true;
}

bool KSysDDRVArchive::Open(const char* fileName, uint32_t mode)
{
    Close();
    m_fileName = fileName;
    // A file that cannot be opened for writing is tried again for reading alone.
    if (!OpenFile(fileName, OpenReadWriteShared) && !OpenFile(fileName, OpenReadShared))
    {
        Release();
        return false;
    }
    m_base = m_file->GetPosition();
    if (!ReadHeader() || !ReadDirectory())
    {
        Release();
        return false;
    }
    // The stored order is checked, not assumed, because a binary search in an unsorted directory
    // would miss members.
    m_directorySorted = IsDirectoryInOrder();
    m_mode = mode;
    m_directoryChanged = false;
    return true;
}

bool KSysDDRVArchive::OpenFile(const char* fileName, uint32_t flags)
{
    if (m_file == nullptr)
    {
        m_file = new KSysFile();
    }
    return m_file != nullptr && m_file->Open(fileName, flags, nullptr);
}

bool KSysDDRVArchive::ReadHeader()
{
    uint8_t header[HeaderSize];
    if (m_file->Read(header, HeaderSize) != HeaderSize || std::memcmp(header, Magic, 4) != 0)
    {
        return false;
    }
    m_directoryOffset = GetU32(header + 4);
    m_entryCount = GetU32(header + 8);
    return true;
}

// Takes the header's values only after checking them against the file's length. With a directory
// at 1000 and 2 entries, the entries need 296 bytes, so the file must have at least 1296; new data
// then starts at 1300, behind the 4-byte trailer.
bool KSysDDRVArchive::ReadDirectory()
{
    // The trailer is not needed: a new empty archive is the header alone.
    const int64_t fileLength = int64_t(m_file->GetLength()) - m_base;
    // The sum is made in 64 bits, so that a large offset cannot wrap round and pass. The limit on
    // the count keeps the 32-bit byte count below from overflowing, and the length check keeps the
    // allocation no larger than the file.
    if (fileLength < HeaderSize || m_directoryOffset < HeaderSize || m_entryCount > MaxEntryCount ||
        m_directoryOffset + uint64_t(m_entryCount) * EntrySize > uint64_t(fileLength))
    {
        return false;
    }
    // New data goes behind the directory and its trailer, so that they stay intact until the
    // header leads to a new directory. Without entries there is nothing to keep.
    m_dataEnd = m_entryCount == 0 ? m_directoryOffset
                                  : m_directoryOffset + m_entryCount * EntrySize + 4;
    if (m_entryCount == 0)
    {
        return true;
    }
    const uint32_t byteCount = m_entryCount * EntrySize;
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[byteCount]);
    // On a failure after this the array stays in m_directory, and Open frees it through Release.
    m_directory = new (std::nothrow) KSysDDRVEntry[m_entryCount];
    if (!bytes || m_directory == nullptr ||
        ReadData(m_directoryOffset, bytes.get(), byteCount) != byteCount)
    {
        return false;
    }
    // No slot is spare after loading, so the first new member makes the directory grow.
    m_directoryCapacity = m_entryCount;
    for (uint32_t index = 0; index < m_entryCount; ++index)
    {
        DecodeEntry(bytes.get() + index * EntrySize, m_directory[index]);
    }
    MarkDamagedEntries();
    return true;
}

// One bad entry costs its own member only: the others stay readable.
void KSysDDRVArchive::MarkDamagedEntries()
{
    for (uint32_t index = 0; index < m_entryCount; ++index)
    {
        KSysDDRVEntry& entry = m_directory[index];
        // Data must lie between the header and the directory. With the directory at 1000, a member
        // at 900 may have 100 bytes but not 101. The 64-bit sum again prevents wrapping.
        const bool insideData =
            entry.m_dataOffset >= HeaderSize &&
            uint64_t(entry.m_dataOffset) + entry.m_dataSize <= m_directoryOffset;
        if (!IsNameTerminated(entry))
        {
            // Cutting the name keeps CompareNames inside the array, since it reads on until a
            // zero.
            entry.m_name[KSysDDRVEntry::NameSize - 1] = '\0';
            entry.m_damaged = true;
        }
        if (!insideData)
        {
            entry.m_damaged = true;
        }
    }
}

bool KSysDDRVArchive::IsDirectoryInOrder() const
{
    for (uint32_t index = 1; index < m_entryCount; ++index)
    {
        // Equal names count as out of order as well, so a directory with duplicates is searched
        // from the front and the first one is found.
        if (CompareNames(m_directory[index - 1].m_name, m_directory[index].m_name) >= 0)
        {
            return false;
        }
    }
    return true;
}

bool KSysDDRVArchive::Close()
{
    // Must come before the directory is written: closing a writer sets m_dataEnd, where the
    // directory goes, and sorting would leave the entry pointers of open files on other members.
    EndOpenMembers();
    try
    {
        if (m_directory != nullptr && m_directoryChanged)
        {
            WriteDirectory();
        }
        else if (m_directoryChanged)
        {
            m_file->Flush(); // a new archive's header
        }
        if (m_file != nullptr)
        {
            m_file->Close();
        }
    }
    catch (...)
    {
        // Releasing before the exception goes on leaves the object empty, so a second Close has
        // nothing to do.
        Release();
        throw;
    }
    Release();
    return true;
}

void KSysDDRVArchive::EndOpenMembers()
{
    while (GetOpenMemberCount() > 0)
    {
        KSysDataFile* file = m_openMembers[GetOpenMemberCount() - 1];
        // CloseMember comes before the detaching because it reads the file's mode and entry. Its
        // removal of the file from the list is also what ends this loop.
        CloseMember(file);
        file->DetachFromArchive();
    }
}

void KSysDDRVArchive::WriteDirectory()
{
    if (m_entryCount > 1)
    {
        std::sort(m_directory, m_directory + m_entryCount,
                  [](const KSysDDRVEntry& a, const KSysDDRVEntry& b)
                  { return CompareNames(a.m_name, b.m_name) < 0; });
    }
    m_directorySorted = true;

    // The extra 4 bytes hold the count that follows the entries: 3 entries take 444 + 4 = 448
    // bytes.
    const uint32_t byteCount = m_entryCount * EntrySize + 4;
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[byteCount]);
    for (uint32_t index = 0; index < m_entryCount; ++index)
    {
        EncodeEntry(m_directory[index], bytes.get() + index * EntrySize);
    }
    PutU32(bytes.get() + m_entryCount * EntrySize, m_entryCount);
    // Until the header is written the file leads to the old directory, which nothing here
    // overwrites: a failure or a crash at any step leaves the archive as it was.
    m_file->Flush();
    WriteData(m_dataEnd, bytes.get(), byteCount);
    m_file->Flush();
    WriteHeader(m_dataEnd, m_entryCount);
    m_file->Flush();
    // Reached only when the header is on disk. m_dataEnd is not moved past the new directory,
    // which is enough because Close, the only caller, releases the archive next.
    m_directoryOffset = m_dataEnd;
    m_directoryChanged = false;
}

void KSysDDRVArchive::WriteHeader(uint32_t directoryOffset, uint32_t entryCount)
{
    uint8_t header[HeaderSize];
    std::memcpy(header, Magic, sizeof(Magic));
    PutU32(header + 4, directoryOffset);
    PutU32(header + 8, entryCount);
    WriteData(0, header, HeaderSize);
}

// Writes no directory, so changes not yet stored are dropped. Open members are detached first,
// since their entry pointers lead into the array freed here.
void KSysDDRVArchive::Release()
{
    EndOpenMembers();
    delete[] m_directory;
    m_directory = nullptr;
    m_directoryCapacity = 0;
    m_entryCount = 0;
    m_directoryOffset = 0;
    m_dataEnd = 0;
    m_directoryChanged = false;
    m_directorySorted = true;
    delete m_file;
    m_file = nullptr;
    m_fileName.Empty();
    m_openMembers.RemoveAll();
}

// Searches by halves while the directory is sorted, and one by one after a member was opened for
// writing. The pointer is good until the directory grows, is sorted or is released.
KSysDDRVEntry* KSysDDRVArchive::FindEntry(const char* name)
{
    if (m_directory == nullptr)
    {
        return nullptr;
    }
    if (!m_directorySorted)
    {
        for (uint32_t index = 0; index < m_entryCount; ++index)
        {
            if (CompareNames(m_directory[index].m_name, name) == 0)
            {
                return &m_directory[index];
            }
        }
        return nullptr;
    }
    KSysDDRVEntry* end = m_directory + m_entryCount;
    KSysDDRVEntry* found = std::lower_bound(m_directory, end, name,
                                            [](const KSysDDRVEntry& entry, const char* key)
                                            { return CompareNames(entry.m_name, key) < 0; });
    // lower_bound gives the first name not below the key, which may be a different name or the
    // end.
    return found != end && CompareNames(found->m_name, name) == 0 ? found : nullptr;
}

KSysDDRVEntry* KSysDDRVArchive::GetEntry(uint32_t index)
{
    // The test is against the capacity, so after a growth an index past the last member gives a
    // zeroed slot, not null.
    return index < m_directoryCapacity ? &m_directory[index] : nullptr;
}

bool KSysDDRVArchive::IsMemberOpen(const char* name, uint32_t mode) const
{
    for (int index = 0; index < GetOpenMemberCount(); ++index)
    {
        const KSysDataFile* file = m_openMembers[index];
        if (file->m_mode == mode && CompareNames(file->m_entry->m_name, name) == 0)
        {
            return true;
        }
    }
    return false;
}

bool KSysDDRVArchive::HasWriter() const
{
    for (int index = 0; index < GetOpenMemberCount(); ++index)
    {
        if (m_openMembers[index]->m_mode == KSysDataFile::ModeWrite)
        {
            return true;
        }
    }
    return false;
}

bool KSysDDRVArchive::OpenMemberForRead(const char* name, KSysDataFile* file)
{
    // A member being written has no final size yet. Several files may read the same member at
    // once.
    if (!FitsEntryName(name) || IsMemberOpen(name, KSysDataFile::ModeWrite))
    {
        return false;
    }
    KSysDDRVEntry* entry = FindEntry(name);
    if (entry == nullptr || entry->m_flags != 0 || entry->m_damaged)
    {
        return false;
    }
    AttachMember(file, entry, KSysDataFile::ModeRead);
    return true;
}

bool KSysDDRVArchive::OpenMemberForWrite(const char* name, KSysDataFile* file,
                                         const uint64_t* timeStamp)
{
    // One member is written at a time, and never one that somebody is reading.
    if ((m_mode & ModeWrite) == 0 || m_file == nullptr || !FitsEntryName(name) || HasWriter() ||
        IsMemberOpen(name, KSysDataFile::ModeRead))
    {
        return false;
    }
    KSysDDRVEntry* entry = FindEntry(name);
    if (entry == nullptr)
    {
        entry = AddEntry();
        if (entry == nullptr)
        {
            return false;
        }
    }
    // An existing entry is reused for a replaced member. Clearing it resets size, flags and the
    // damaged mark, so a damaged member becomes readable once it is written anew.
    std::memset(entry, 0, sizeof(*entry));
    std::strcpy(entry->m_name, name);
    entry->m_dataOffset = m_dataEnd; // behind everything the directory on disk leads to
    entry->m_time = timeStamp != nullptr ? *timeStamp : CurrentFileTime();
    AttachMember(file, entry, KSysDataFile::ModeWrite);
    m_directoryChanged = true;
    // A new entry stands at the end whatever its name, so lookups go one by one until
    // WriteDirectory sorts.
    m_directorySorted = false;
    return true;
}

KSysDDRVEntry* KSysDDRVArchive::AddEntry()
{
    if (m_entryCount == m_directoryCapacity)
    {
        GrowDirectory();
        // GrowDirectory reports no failure itself; an unchanged capacity is the sign that memory
        // ran out.
        if (m_entryCount == m_directoryCapacity)
        {
            return nullptr;
        }
    }
    return &m_directory[m_entryCount++];
}

void KSysDDRVArchive::GrowDirectory()
{
    const uint32_t capacity = m_entryCount + DirectoryGrowth;
    auto* grown = new (std::nothrow) KSysDDRVEntry[capacity];
    if (grown == nullptr)
    {
        return;
    }
    std::copy(m_directory, m_directory + m_entryCount, grown);
    std::memset(grown + m_entryCount, 0, DirectoryGrowth * sizeof(KSysDDRVEntry));
    // Open member files point into the directory: move them to the new block.
    for (int index = 0; index < GetOpenMemberCount(); ++index)
    {
        KSysDataFile* file = m_openMembers[index];
        // The index is kept: a file on entry 3 of the old block gets entry 3 of the new one. This
        // must happen before the old block is deleted, as the subtraction needs its address.
        file->m_entry = grown + (file->m_entry - m_directory);
    }
    delete[] m_directory;
    m_directory = grown;
    m_directoryCapacity = capacity;
}

void KSysDDRVArchive::AttachMember(KSysDataFile* file, KSysDDRVEntry* entry, uint32_t mode)
{
    file->Close(); // an archive must never keep a file that has moved on to another member
    file->AttachToArchive(this, entry, mode);
    m_openMembers.Add(file);
}

// Returns false for a file that is not in the list. For a writer whose member starts at 1300 and
// has 500 bytes, m_dataEnd becomes 1800.
bool KSysDDRVArchive::CloseMember(KSysDataFile* file)
{
    for (int index = 0; index < GetOpenMemberCount(); ++index)
    {
        if (m_openMembers[index] != file)
        {
            continue;
        }
        if (file->m_mode == KSysDataFile::ModeWrite)
        {
            // A member may have been written after a seek back: the next data follows its end.
            m_dataEnd = file->m_entry->m_dataOffset + file->m_entry->m_dataSize;
        }
        m_openMembers.RemoveAt(index);
        return true;
    }
    return false;
}

bool KSysDDRVArchive::SeekData(uint64_t offset)
{
    const uint64_t target = m_base + offset;
    // The file's seek takes a signed 32-bit position, which limits an archive to 2147483647 bytes,
    // counted with m_base.
    return target <= INT32_MAX && m_file->Seek(int32_t(target), 0) == int32_t(target);
}

// An offset out of reach reads as 0 bytes, so callers must compare the result with the count they
// asked for.
uint32_t KSysDDRVArchive::ReadData(uint64_t offset, void* buffer, uint32_t count)
{
    return SeekData(offset) ? m_file->Read(buffer, count) : 0;
}

void KSysDDRVArchive::WriteData(uint64_t offset, const void* buffer, uint32_t count)
{
    // Bytes that cannot be put where the directory says they are would corrupt the archive.
    if (m_base + offset + count > INT32_MAX || !SeekData(offset))
    {
        // Running past the reachable size is reported as a full disk, before any byte is written.
        ThrowFileException(KSysFileException::DiskFull, -1, m_fileName);
    }
    m_file->Write(buffer, count);
}

} // namespace Karvo
