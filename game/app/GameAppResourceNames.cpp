#include "GameApp.h"

#include "Sys/KSysDataDrive.h"
#include "Sys/KSysLog.h"

#include <cstring>
#include <string>

namespace
{

const char* ArchiveExtensionFor(const char* memberName)
{
    const size_t length = std::strlen(memberName);
    if (length < 4)
    {
        return "";
    }
    const char* ending = memberName + length - 4;
    if (std::strcmp(ending, ".img") == 0)
    {
        return ".res";
    }
    if (std::strcmp(ending, ".anm") == 0)
    {
        return ".a";
    }
    return "";
}

} // namespace

bool GameApp::ResolveResourceName(char* path, char* member)
{
    char* separator = std::strstr(path, "::");
    if (separator == nullptr)
    {
        return false;
    }
    // The member is a tail of the name and the group plus its extension is never longer than the
    // name, so both fit the caller's buffers whenever the name did.
    const char* memberName = separator + 2;
    const char* extension = ArchiveExtensionFor(memberName);
    const std::string archive = std::string(path, separator) + extension;
    // Names come from data files and peers: the archive must stay inside the data folders.
    if (!Karvo::KSysDataDrive::IsSafeArchiveName(archive.c_str()))
    {
        Karvo::KSysLog("APP: Refused resource name %s.\n", path);
        return false;
    }
    std::memmove(member, memberName, std::strlen(memberName) + 1);
    std::memcpy(path, archive.c_str(), archive.size() + 1);
    return true;
}
