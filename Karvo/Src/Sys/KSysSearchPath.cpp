/*
 * Finds files by putting folder and name together without a separator, which works because
 * AddDirectory ends every folder with a backslash. FindFile builds one candidate after another in
 * the caller's buffer and stops at the first that is a regular file.
 */
#include "Sys/KSysSearchPath.h"

#include "platform/system/Path.h"
#include "platform/system/SystemBackend.h"

#include <cstring>
#include <strings.h>

namespace Karvo
{

namespace
{

// Only regular files count: a folder of the archive's name is not an archive.
bool IsRegularFile(const char* name)
{
    const std::string host = platform::system::ToHostPath(name);
    return platform::system::Backend().IsRegularFile(host.c_str());
}

} // namespace

bool KSysSearchPath::JoinName(const char* folder, const char* name, char* full)
{
    const size_t folderLength = std::strlen(folder);
    const size_t nameLength = std::strlen(name);
    // Equality fails too, as the terminating zero needs a byte: 259 characters fit, 260 do not.
    if (folderLength + nameLength >= NameBufferSize)
    {
        return false;
    }
    std::memcpy(full, folder, folderLength);
    std::memcpy(full + folderLength, name, nameLength + 1);
    return true;
}

void KSysSearchPath::AddDirectory(KSysString folder)
{
    const int length = folder.GetLength();
    // Done before the search for duplicates, so that "data" and "data\" count as one folder.
    if (length == 0 || folder[length - 1] != '\\')
    {
        folder += "\\";
    }
    if (Find(folder) < 0)
    {
        m_folders.Add(folder);
    }
}

int KSysSearchPath::Find(const char* folder) const
{
    for (int index = 0; index < m_folders.GetSize(); ++index)
    {
        if (::strcasecmp(m_folders[index], folder) == 0)
        {
            return index;
        }
    }
    return -1;
}

bool KSysSearchPath::FindFile(const char* name, char* full) const
{
    if (JoinName("", name, full) && IsRegularFile(full))
    {
        return true;
    }
    for (int index = 0; index < m_folders.GetSize(); ++index)
    {
        // A folder whose joined name would be too long is skipped and the search goes on.
        if (JoinName(m_folders[index], name, full) && IsRegularFile(full))
        {
            return true;
        }
    }
    // The buffer may still hold the last candidate tried.
    full[0] = '\0';
    return false;
}

} // namespace Karvo
