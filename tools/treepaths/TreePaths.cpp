/*
 * Resolves relative names against two folders found from the running executable's location. The
 * first request climbs from /proc/self/exe to the build tree, then reads the source tree from its
 * cache; later requests reuse both. Results are stored as strings, so callers get pointers they
 * must not free.
 */
#include "TreePaths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>

namespace
{
namespace fs = std::filesystem;

const char kCacheFile[] = "CMakeCache.txt";
const char kSourceEntry[] = "CMAKE_HOME_DIRECTORY:INTERNAL=";

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "TreePaths: %s\n", what.c_str());
    std::exit(2);
}

struct Trees
{
    fs::path build;
    fs::path source;
};

fs::path FindBuildTree()
{
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error)
    {
        Fail("cannot read the program's path: " + error.message());
    }
    for (fs::path folder = program.parent_path(); !folder.empty(); folder = folder.parent_path())
    {
        if (fs::exists(folder / kCacheFile))
        {
            return folder;
        }
        // The root is its own parent, so without this stop a fruitless search would never end.
        if (folder == folder.root_path())
        {
            break;
        }
    }
    Fail("no " + std::string(kCacheFile) + " above " + program.string());
}

fs::path ReadSourceTree(const fs::path& build)
{
    std::ifstream cache(build / kCacheFile);
    std::string line;
    while (std::getline(cache, line))
    {
        if (line.rfind(kSourceEntry, 0) == 0)
        {
            // sizeof counts the terminating null, so one less is the index just after the '='.
            return fs::path(line.substr(sizeof(kSourceEntry) - 1));
        }
    }
    Fail("the build tree's cache names no source tree: " + build.string());
}

const Trees& GetTrees()
{
    static const Trees trees = [] {
        Trees found;
        found.build = FindBuildTree();
        found.source = ReadSourceTree(found.build);
        return found;
    }();
    return trees;
}

// Paths handed out live until the program ends.
const char* Keep(const fs::path& path)
{
    static std::mutex lock;
    // Set nodes don't move on insertion, so earlier pointers stay valid; a repeated path returns
    // the string already held.
    static std::set<std::string> kept;
    std::lock_guard<std::mutex> guard(lock);
    return kept.insert(path.string()).first->c_str();
}

} // namespace

namespace TreePaths
{

const char* Source(const char* relative)
{
    // An absolute argument replaces the tree: "/tmp/a" gives "/tmp/a".
    return Keep(GetTrees().source / relative);
}

const char* Build(const char* relative)
{
    return Keep(GetTrees().build / relative);
}

} // namespace TreePaths
