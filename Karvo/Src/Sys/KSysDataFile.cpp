/*
 * Presents one archive member as a file with its own 32-bit position. Open lets the data drive
 * turn the name into an archive and a member name, then asks that archive to open the member for
 * this object. AttachToArchive stores the archive, entry and mode that later calls depend on. Read
 * and Write turn the position into an archive offset by adding the entry's data offset, and the
 * archive moves the bytes. The base class's handle and read buffer stay unused, so the archive and
 * entry pointers must remain valid until Close.
 */
#include "Sys/KSysDataFile.h"

#include "Sys/KSysDDRVArchive.h"
#include "Sys/KSysDataDrive.h"
#include "Sys/KSysFileException.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Karvo
{

KSYS_DEFINE_CLASS(KSysDataFile, KSysFile)

namespace
{

constexpr int PathBufferSize = KSysDataDrive::PathBufferSize;

} // namespace

KSysDataFile::KSysDataFile() : m_dataDrive(KSysDataDrive::GetDefault()) {}

KSysDataFile::~KSysDataFile()
{
    // The base destructor can't reach this override, so the member has to be handed back to its
    // archive here.
    Close();
}

bool KSysDataFile::SetDataDrive(KSysDataDrive* drive)
{
    if (drive == nullptr)
    {
        return false;
    }
    // A member that is already open keeps its archive; the new drive matters from the next Open
    // on.
    m_dataDrive = drive;
    return true;
}

void KSysDataFile::CheckOpen() const
{
    if (!m_open)
    {
        ThrowFileErrno(EBADF, KSysString());
    }
}

bool KSysDataFile::Open(const char* name, uint32_t flags, KSysFileException*)
{
    Close(); // as with every file, an open one is closed first, whether or not this open succeeds
    // Equal length is refused too, because the copy into path needs one more byte for the
    // terminator.
    if (m_dataDrive == nullptr || std::strlen(name) >= PathBufferSize)
    {
        return false;
    }
    char path[PathBufferSize];
    char member[PathBufferSize] = {};
    // GetArchive rewrites its path argument, so it gets a copy, and name stays whole for the
    // second lookup in CreateArchive.
    std::strcpy(path, name);
    KSysDDRVArchive* archive = m_dataDrive->GetArchive(path, member);
    if ((flags & OpenCreate) == 0)
    {
        // Without OpenCreate the member is opened for reading, even if flags ask for write access.
        return archive != nullptr && archive->OpenMemberForRead(member, this);
    }
    if (archive == nullptr)
    {
        archive = CreateArchive(name, path, member);
    }
    return archive != nullptr && archive->OpenMemberForWrite(member, this, nullptr);
}

// path holds the archive file name that the drive did not find. Only an archive that is missing
// is made: one that exists but would not open is left as it is.
KSysDDRVArchive* KSysDataFile::CreateArchive(const char* name, char* path, char* member)
{
    KSysSearchPath& searchPath = m_dataDrive->GetSearchPath();
    char fullName[PathBufferSize];
    // The new archive goes into the first search directory. With the default split,
    // "Sounds/Shot.wav" has left "Sounds.res" in path, and that name is joined to the directory.
    if (path[0] == '\0' || searchPath.GetDirectoryCount() == 0 ||
        searchPath.FindFile(path, fullName) ||
        !KSysSearchPath::JoinName(searchPath.GetDirectory(0), path, fullName))
    {
        return nullptr;
    }
    KSysDDRVArchive created(0);
    try
    {
        // The new archive is closed before the drive looks for it, so that the drive opens a
        // finished file itself and keeps it in its own cache.
        if (!created.Create(fullName) || !created.Close())
        {
            return nullptr;
        }
    }
    catch (KSysException* exception)
    {
        // The exception ends here, so it has to be deleted here; the caller only sees null.
        exception->Delete();
        return nullptr;
    }
    // The first lookup replaced path with the archive name, so the full name is restored for the
    // drive to split again.
    std::strcpy(path, name);
    return m_dataDrive->GetArchive(path, member);
}

void KSysDataFile::AttachToArchive(KSysDDRVArchive* archive, KSysDDRVEntry* entry, uint32_t mode)
{
    m_archive = archive;
    m_entry = entry;
    m_position = 0;
    m_mode = mode;
    m_open = true;
}

void KSysDataFile::DetachFromArchive()
{
    m_archive = nullptr;
    m_entry = nullptr;
    m_position = 0;
    m_mode = 0;
    m_open = false;
}

void KSysDataFile::Close()
{
    if (m_open)
    {
        // CloseMember comes first because detaching clears the archive pointer it is called
        // through, along with the entry and mode.
        m_archive->CloseMember(this);
        DetachFromArchive();
    }
}

int32_t KSysDataFile::GetPosition() const
{
    CheckOpen();
    return int32_t(m_position);
}

int32_t KSysDataFile::GetLength()
{
    CheckOpen();
    return int32_t(m_entry->m_dataSize);
}

KSysFile* KSysDataFile::Duplicate()
{
    CheckOpen();
    return nullptr;
}

// Positions from 0 up to and including the size are accepted; a refused seek returns -1 and leaves
// the position alone. In a member of 100 bytes, Seek(-10, 2) gives 90 and Seek(1, 2) gives -1. An
// unknown origin returns the current position, where the base class returns -1.
int32_t KSysDataFile::Seek(int32_t offset, int origin)
{
    CheckOpen();
    const int64_t size = m_entry->m_dataSize;
    int64_t target;
    switch (origin)
    {
    case 0:
        target = uint32_t(offset); // a negative offset is far beyond any member
        break;
    case 1:
        target = int64_t(m_position) + offset;
        break;
    case 2:
        target = offset > 0 ? -1 : size + offset;
        break;
    default:
        return int32_t(m_position);
    }
    if (target < 0 || target > size)
    {
        return -1;
    }
    m_position = uint32_t(target);
    return int32_t(m_position);
}

uint32_t KSysDataFile::Read(void* buffer, uint32_t count)
{
    CheckOpen();
    if (m_mode != ModeRead)
    {
        return 0;
    }
    // With 100 bytes in the member and the position at 90, a request for 50 is cut to 10. The min
    // keeps the unsigned subtraction from wrapping if the position is ever past the size.
    const uint32_t left = m_entry->m_dataSize - std::min(m_position, m_entry->m_dataSize);
    count = std::min(count, left);
    if (count == 0)
    {
        return 0;
    }
    // A cut-short archive delivers fewer bytes than its directory promises.
    const uint32_t delivered =
        m_archive->ReadData(uint64_t(m_entry->m_dataOffset) + m_position, buffer, count);
    m_position += delivered;
    return delivered;
}

void KSysDataFile::Write(const void* buffer, uint32_t count)
{
    CheckOpen();
    if (m_mode != ModeWrite || count == 0)
    {
        return;
    }
    // The sum is formed in 64 bits, since two 32-bit values could wrap.
    m_archive->WriteData(uint64_t(m_entry->m_dataOffset) + m_position, buffer, count);
    m_position += count;
    // The size grows only when writing passes the old end: 30 bytes written at position 20 of a
    // 100-byte member leave it at 100.
    m_entry->m_dataSize = std::max(m_entry->m_dataSize, m_position);
}

} // namespace Karvo
