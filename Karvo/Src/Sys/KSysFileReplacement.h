#pragma once

#include "Sys/KSysFile.h"
#include "Sys/KSysString.h"

#include <cstdint>

namespace Karvo
{

// Rewrites a file whole without ever leaving it cut short: everything goes to a temporary file
// of a name of its own beside it, which takes the old file's place, with the old file's
// permissions, only once it is written and committed to disk. Until Commit succeeds the old file
// stays as it was; the temporary file never outlives this.
class KSysFileReplacement
{
public:
    explicit KSysFileReplacement(const char* fileName);
    ~KSysFileReplacement();

    KSysFileReplacement(const KSysFileReplacement&) = delete;
    KSysFileReplacement& operator=(const KSysFileReplacement&) = delete;

    // Creates the temporary file under a name that no other file has; false when it cannot be
    // made.
    bool Open();
    // The temporary file, for writing.
    KSysFile& File() { return m_file; }
    // Commits and closes the temporary file and renames it over the old one; a failure throws a
    // KSysFileException and leaves the old file alone.
    void Commit();

private:
    void RemoveTemporary();

    KSysString m_fileName;
    KSysString m_temporaryName;
    KSysFile m_file;
    bool m_keepsMode = false; // the target exists: the new file takes its mode
    uint32_t m_mode = 0;
    bool m_committed = false;
};

} // namespace Karvo
