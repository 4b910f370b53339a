#pragma once

#include "Sys/KSysArray.h"
#include "Sys/KSysSearchPath.h"
#include "Sys/KSysString.h"

#include <cstdint>

namespace Karvo
{

class KSysDDRVArchive;

// Maps data file names to members of DDRV archives found along a search path, and keeps the
// archives it opened in a small cache; idle ones are closed when the cache is full.
class KSysDataDrive
{
public:
    // Both buffers of the split function and of GetArchive hold this many bytes.
    static constexpr int PathBufferSize = KSysSearchPath::NameBufferSize;

    // Receives a data file name in path; on a true return path holds the archive file name and
    // member the member name, both shorter than PathBufferSize. False: the name is not handled.
    using SplitFunction = bool (*)(char* path, char* member);

    explicit KSysDataDrive(int archiveLimit);
    virtual ~KSysDataDrive();
    KSysDataDrive(const KSysDataDrive&) = delete;
    KSysDataDrive& operator=(const KSysDataDrive&) = delete;

    // The archive that holds the member named by path (rewritten by the split function), or null.
    virtual KSysDDRVArchive* GetArchive(char* path, char* member);

    // The default split function: "Sounds/Shot.wav" is the member Shot.wav of Sounds.res. An
    // archive name that would leave the data folders is refused with a log line.
    static bool SplitArchivePath(char* path, char* member);
    // Whether an archive file name that came from a data file or a peer stays inside the data
    // folders: relative and without "..", after one leading '\' (the data root).
    static bool IsSafeArchiveName(const char* archiveName);

    // Both close archives through KSysDDRVArchive::Close and log one that fails with its name.
    void CloseIdleArchives();
    void ReleaseAll();

    static KSysDataDrive* GetDefault() { return s_default; }
    KSysSearchPath& GetSearchPath() { return m_searchPath; }
    void AddSearchPath(KSysString folder) { m_searchPath.AddDirectory(folder); }
    int GetArchiveCount() const { return m_cache.GetSize(); }

    SplitFunction m_splitFunction = &SplitArchivePath;

private:
    struct CacheRecord;

    KSysDDRVArchive* FindCached(const char* archiveName);
    KSysDDRVArchive* OpenArchive(const char* fullName);
    void RemoveRecord(int index);

    static KSysDataDrive* s_default;

    int m_archiveLimit;
    uint32_t m_idleTime = 300;
    KSysString m_defaultArchiveName;
    KSysSearchPath m_searchPath;
    KSysArrayOf<CacheRecord*> m_cache; // in the order the archives were opened
};

} // namespace Karvo
