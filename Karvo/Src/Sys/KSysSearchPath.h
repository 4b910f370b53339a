#pragma once

#include "Sys/KSysString.h"
#include "Sys/KSysStringArray.h"

namespace Karvo
{

// An ordered list of folders in which data file names are looked up. Every folder ends with a
// backslash and appears once, compared without regard to case.
class KSysSearchPath
{
public:
    // Full names, folder and file name together, are shorter than this.
    static constexpr int NameBufferSize = 260;

    KSysSearchPath() = default;
    virtual ~KSysSearchPath() = default;

    void AddDirectory(KSysString folder);
    // The index of the folder, compared without regard to case, or -1.
    int Find(const char* folder) const;
    KSysString GetDirectory(int index) const { return m_folders[index]; }
    int GetDirectoryCount() const { return m_folders.GetSize(); }

    // Looks the name up as given (relative to the working folder), then in each folder in order.
    // Only regular files count. full (NameBufferSize bytes) receives the name found, or empty
    // text.
    bool FindFile(const char* name, char* full) const;

    // full (NameBufferSize bytes) = folder followed by name; false, with full untouched, when that
    // would not fit.
    static bool JoinName(const char* folder, const char* name, char* full);

private:
    KSysStringArray m_folders;
};

} // namespace Karvo
