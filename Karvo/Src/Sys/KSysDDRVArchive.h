#pragma once

#include "Sys/KSysArray.h"
#include "Sys/KSysString.h"

#include <cstdint>

namespace Karvo
{

class KSysDataFile;
class KSysFile;

// One directory entry of a DDRV archive, as it is held in memory.
struct KSysDDRVEntry
{
    static constexpr uint32_t NameSize = 128;

    uint32_t m_flags;      // a member whose flags are not 0 cannot be read
    uint64_t m_time;       // file time: 100 ns units since 1601-01-01 UTC
    uint32_t m_dataOffset; // from the start of the archive
    uint32_t m_dataSize;
    char m_name[NameSize]; // zero-terminated, zero-filled
    // Held in memory only: the stored entry's data lies outside the member data or its name had
    // no terminator, so the member cannot be read.
    bool m_damaged;
};

// A file of named members: a 12-byte header ("DDRV", directory offset, entry count), the member
// data, then the directory of 148-byte entries sorted by name and the entry count again. Members
// are read in place. The directory on disk stays valid until a new one is: new or replacing
// members go behind it, and at close the new directory follows them, after which the header is
// pointed at it; each step is committed to disk before the next. Old directories and replaced
// members stay behind as unused space.
class KSysDDRVArchive
{
public:
    static constexpr uint32_t HeaderSize = 12;
    static constexpr uint32_t EntrySize = 148;
    static constexpr uint32_t ModeWrite = 2; // every archive of the system is opened with it

    explicit KSysDDRVArchive(int memberFileRoom);
    ~KSysDDRVArchive();
    KSysDDRVArchive(const KSysDDRVArchive&) = delete;
    KSysDDRVArchive& operator=(const KSysDDRVArchive&) = delete;

    // Makes a new archive file holding no members, replacing any file of that name.
    bool Create(const char* fileName);
    // Opens an existing archive and reads its directory; false for anything that is not a
    // well-formed archive.
    bool Open(const char* fileName, uint32_t mode);
    // Ends every open member, writes the directory back when it changed, commits the file to disk
    // and releases it. A failed write throws a KSysFileException; the archive is closed all the
    // same, and the file still leads to the directory it had before.
    bool Close();

    // A file that succeeds leaves the member it had open before.
    bool OpenMemberForRead(const char* name, KSysDataFile* file);
    // timeStamp: the file time to record, or null for now.
    bool OpenMemberForWrite(const char* name, KSysDataFile* file, const uint64_t* timeStamp);
    bool CloseMember(KSysDataFile* file);
    int GetOpenMemberCount() const { return m_openMembers.GetSize(); }

    // The archive file's name; empty while closed.
    const KSysString& GetFileName() const { return m_fileName; }

    KSysDDRVEntry* FindEntry(const char* name);
    // The entry at an index below the directory's capacity, else null.
    KSysDDRVEntry* GetEntry(uint32_t index);

    // Member name order: ASCII letters folded to lower case, bytes compared unsigned.
    static int CompareNames(const char* a, const char* b);
    // The current system time as a file time.
    static uint64_t CurrentFileTime();

private:
    friend class KSysDataFile;

    bool OpenFile(const char* fileName, uint32_t flags);
    bool ReadHeader();
    bool ReadDirectory();
    void MarkDamagedEntries();
    bool IsDirectoryInOrder() const;
    void GrowDirectory();
    KSysDDRVEntry* AddEntry();
    bool IsMemberOpen(const char* name, uint32_t mode) const;
    bool HasWriter() const;
    void AttachMember(KSysDataFile* file, KSysDDRVEntry* entry, uint32_t mode);
    void EndOpenMembers();
    void WriteDirectory();
    void WriteHeader(uint32_t directoryOffset, uint32_t entryCount);
    void Release();

    // Member data access for the data files, relative to the start of the archive.
    bool SeekData(uint64_t offset);
    uint32_t ReadData(uint64_t offset, void* buffer, uint32_t count);
    void WriteData(uint64_t offset, const void* buffer, uint32_t count);

    KSysString m_fileName;
    KSysDDRVEntry* m_directory = nullptr;
    uint32_t m_directoryOffset = 0; // as the header on disk has it
    uint32_t m_dataEnd = 0;         // where the next member's data, and then the directory, go
    uint32_t m_entryCount = 0;
    uint32_t m_directoryCapacity = 0;
    KSysFile* m_file = nullptr;
    uint32_t m_base = 0;
    uint32_t m_mode = 0;
    bool m_directoryChanged = false;
    bool m_directorySorted = true;
    KSysArrayOf<KSysDataFile*> m_openMembers; // in the order they were opened
};

} // namespace Karvo
