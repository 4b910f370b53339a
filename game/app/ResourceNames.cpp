#include "ResourceNames.h"

#include <cstring>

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

bool ResolveResourceName(char* path, char* member)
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
    std::memmove(member, memberName, std::strlen(memberName) + 1);
    std::memcpy(separator, extension, std::strlen(extension) + 1);
    return true;
}
