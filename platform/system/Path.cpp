/*
 * Turns engine names into host paths and judges whether a relative name may be opened. ToHostPath
 * first swaps separators and applies the data root, then returns at once if that path exists;
 * otherwise ResolveCase walks it from the left, listing a folder wherever the exact name is
 * missing. The data root is shared state behind a mutex and is copied out, so no lock is held
 * during file system calls.
 */
#include "platform/system/Path.h"

#include "platform/system/SystemBackend.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform::system
{

namespace
{

std::mutex g_rootMutex;
std::string g_dataRoot = ".";

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Folds ASCII letters only, whatever the locale; other bytes, such as those of UTF-8 letters, must
// match exactly.
char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

std::string JoinPath(const std::string& folder, std::string_view name)
{
    if (folder.empty())
    {
        return std::string(name);
    }
    std::string joined = folder;
    if (joined.back() != '/')
    {
        joined += '/';
    }
    joined += name;
    return joined;
}

// The entry of folder that matches name without case, or name itself when none does. Entries are
// compared in sorted order so that the choice does not depend on the directory's order.
std::string MatchComponent(const std::string& folder, std::string_view name)
{
    std::vector<std::string> entries;
    if (!Backend().ListDirectory(folder.empty() ? "." : folder.c_str(), entries))
    {
        return std::string(name);
    }
    std::sort(entries.begin(), entries.end());
    // For "readme" in a folder with "README" and "Readme", the first in byte order, "README",
    // wins.
    for (const std::string& entry : entries)
    {
        if (EqualsIgnoringCase(entry, name))
        {
            return entry;
        }
    }
    return std::string(name);
}

std::vector<std::string_view> SplitComponents(std::string_view path)
{
    std::vector<std::string_view> components;
    size_t start = 0;
    // The <= yields a last component even at the end: "a/" gives "a" and "", and an empty path
    // gives one empty component, so the result is never empty.
    while (start <= path.size())
    {
        size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
        {
            ++end;
        }
        components.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return components;
}

// With "data/maps" on disk, "Data/Maps/new.txt" becomes "data/maps/new.txt": two components are
// matched and the last is kept.
std::string ResolveCase(std::string prefix, std::string_view relative)
{
    bool resolving = true;
    for (std::string_view component : SplitComponents(relative))
    {
        if (component.empty())
        {
            continue;
        }
        std::string exact = JoinPath(prefix, component);
        if (resolving && component != "." && component != ".." && !Backend().Exists(exact.c_str()))
        {
            std::string matched = MatchComponent(prefix, component);
            // Once a component matches nothing, the folders below it cannot be listed either, so
            // the rest is joined as given.
            resolving = matched != component;
            exact = JoinPath(prefix, matched);
        }
        prefix = std::move(exact);
    }
    return prefix;
}

} // namespace

void SetDataRoot(std::string_view folder)
{
    std::lock_guard<std::mutex> lock(g_rootMutex);
    g_dataRoot = folder.empty() ? std::string(".") : std::string(folder);
}

std::string DataRoot()
{
    std::lock_guard<std::mutex> lock(g_rootMutex);
    return g_dataRoot;
}

std::string ToHostPath(std::string_view engineName)
{
    std::string host(engineName);
    std::replace(host.begin(), host.end(), '\\', '/');
    // Tests the engine name, since in host a leading '\' now looks like a host path's '/'. With
    // the root "/srv", "\Maps\a.txt" becomes "/srv/Maps/a.txt".
    if (!engineName.empty() && engineName.front() == '\\')
    {
        host = JoinPath(DataRoot(), std::string_view(host).substr(1));
    }
    if (host.empty() || Backend().Exists(host.c_str()))
    {
        return host;
    }
    const bool absolute = host.front() == '/';
    // ResolveCase skips empty components and so loses a final slash, which is put back below.
    const bool trailingSlash = host.back() == '/';
    std::string resolved = ResolveCase(absolute ? "/" : "", host);
    if (trailingSlash && resolved.back() != '/')
    {
        resolved += '/';
    }
    return resolved;
}

bool IsSafeRelativeName(std::string_view name)
{
    // A name must name a file: an empty one, or one that ends in a separator or a "." step,
    // names the folder it is taken in.
    if (name.empty() || IsSeparator(name.front()) || IsSeparator(name.back()))
    {
        return false;
    }
    const std::vector<std::string_view> components = SplitComponents(name);
    if (components.back() == ".")
    {
        return false;
    }
    // Refuses "C:save" as well as "C:\save".
    const bool driveLetter =
        name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    if (driveLetter)
    {
        return false;
    }
    for (std::string_view component : components)
    {
        if (component == "..")
        {
            return false;
        }
    }
    return true;
}

} // namespace platform::system
