/*
 * Finds the archive that holds a data file and keeps opened archives for reuse. GetArchive splits
 * a path into archive and member name, looks in the cache, and otherwise searches the disk and
 * opens the archive. The cache owns its archives, so callers must not delete them. Archives leave
 * it through RemoveRecord, either when they have been idle too long or when the drive is released.
 */
#include "Sys/KSysDataDrive.h"

#include "Sys/KSysClock.h"
#include "Sys/KSysDDRVArchive.h"
#include "Sys/KSysException.h"
#include "Sys/KSysLog.h"

#include "platform/system/Path.h"

#include <cstring>
#include <strings.h>

namespace Karvo
{

namespace
{

constexpr int ArchiveMemberFileRoom = 20;
constexpr int DefaultArchiveLimit = 20;

uint32_t NowMilliseconds()
{
    return static_cast<uint32_t>(KSysClock::Now());
}

} // namespace

struct KSysDataDrive::CacheRecord
{
    KSysString m_archiveName; // as the split function gave it, not the name found on disk
    uint32_t m_lastUse;
    KSysDDRVArchive* m_archive;
};

KSysDataDrive* KSysDataDrive::s_default = nullptr;

// The default drive: the first drive built, during static start-up.
static KSysDataDrive s_staticDrive(DefaultArchiveLimit);

KSysDataDrive::KSysDataDrive(int archiveLimit) : m_archiveLimit(archiveLimit)
{
    // s_default is null before any constructor runs, so the first drive built takes the place and
    // later ones leave it alone.
    if (s_default == nullptr)
    {
        s_default = this;
    }
}

KSysDataDrive::~KSysDataDrive()
{
    ReleaseAll();
    if (s_default == this)
    {
        s_default = nullptr;
    }
}

// Cuts at the first slash: "sound/a/b.wav" becomes archive "sound.res" and member "a/b.wav". Both
// buffers are changed, and path is already cut when a later check fails.
bool KSysDataDrive::SplitArchivePath(char* path, char* member)
{
    char* slash = std::strchr(path, '/');
    if (slash == nullptr)
    {
        return false;
    }
    *slash = '\0';
    std::memmove(member, slash + 1, std::strlen(slash + 1) + 1);
    // Strictly less leaves room for the terminating zero after the suffix.
    if (member[0] == '\0' || std::strlen(path) + std::strlen(".res") >= PathBufferSize)
    {
        return false;
    }
    std::strcat(path, ".res");
    if (!IsSafeArchiveName(path))
    {
        KSysLog("KARVO: DataDrive: Refused archive name %s.\n", path);
        return false;
    }
    return true;
}

bool KSysDataDrive::IsSafeArchiveName(const char* archiveName)
{
    // One leading backslash is allowed and is skipped for the check only.
    const char* relative = archiveName[0] == '\\' ? archiveName + 1 : archiveName;
    return platform::system::IsSafeRelativeName(relative);
}

KSysDDRVArchive* KSysDataDrive::GetArchive(char* path, char* member)
{
    if (!m_splitFunction(path, member))
    {
        // Any failed split, a refused name included, falls back to the default archive.
        std::strcpy(path, m_defaultArchiveName);
    }
    // A data file is always an archive member: without an archive name there is nothing to find.
    if (path[0] == '\0')
    {
        return nullptr;
    }
    if (KSysDDRVArchive* cached = FindCached(path))
    {
        return cached;
    }
    char fullName[PathBufferSize];
    if (!m_searchPath.FindFile(path, fullName))
    {
        return nullptr;
    }
    KSysDDRVArchive* archive = OpenArchive(fullName);
    if (archive == nullptr)
    {
        return nullptr;
    }
    if (m_cache.GetSize() >= m_archiveLimit)
    {
        // The limit is soft: when no archive is idle, the cache grows past it.
        CloseIdleArchives();
    }
    m_cache.Add(new CacheRecord{KSysString(path), NowMilliseconds(), archive});
    return archive;
}

KSysDDRVArchive* KSysDataDrive::FindCached(const char* archiveName)
{
    for (int index = 0; index < m_cache.GetSize(); ++index)
    {
        CacheRecord* record = m_cache[index];
        if (::strcasecmp(record->m_archiveName, archiveName) == 0)
        {
            record->m_lastUse = NowMilliseconds();
            return record->m_archive;
        }
    }
    return nullptr;
}

KSysDDRVArchive* KSysDataDrive::OpenArchive(const char* fullName)
{
    auto* archive = new KSysDDRVArchive(ArchiveMemberFileRoom);
    if (!archive->Open(fullName, KSysDDRVArchive::ModeWrite))
    {
        KSysLog("KARVO: DataDrive: Unable to open data drive.\n");
        delete archive;
        return nullptr;
    }
    return archive;
}

void KSysDataDrive::CloseIdleArchives()
{
    int index = 0;
    while (index < m_cache.GetSize())
    {
        CacheRecord* record = m_cache[index];
        // Unsigned subtraction stays right when the 32-bit clock wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        const uint32_t idle = NowMilliseconds() - record->m_lastUse;
        if (record->m_archive->GetOpenMemberCount() == 0 && idle > m_idleTime)
        {
            // The index stays, because the next record moves into this place.
            RemoveRecord(index);
        }
        else
        {
            ++index;
        }
    }
}

void KSysDataDrive::ReleaseAll()
{
    while (m_cache.GetSize() > 0)
    {
        RemoveRecord(m_cache.GetSize() - 1);
    }
    m_cache.RemoveAll();
}

void KSysDataDrive::RemoveRecord(int index)
{
    CacheRecord* record = m_cache[index];
    m_cache.RemoveAt(index);
    KSysDDRVArchive* archive = record->m_archive;
    // Copied because Close empties the archive's name, which the message below needs.
    const KSysString name = archive->GetFileName();
    try
    {
        archive->Close();
    }
    catch (KSysException* exception)
    {
        KSysLog("KARVO: DataDrive: Unable to close archive %s.\n", name.GetText());
        exception->Delete();
    }
    delete archive;
    delete record;
}

} // namespace Karvo
