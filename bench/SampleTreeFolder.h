/*
 * Owns a fresh temporary directory for the life of one object: the constructor creates and fills
 * it or aborts the process, and the destructor deletes it with all its contents.
 */
#pragma once

// The sample tree in a temporary folder, written once and removed at exit.

#include "Levels.h"
#include "SampleTree.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class SampleTreeFolder
{
public:
    SampleTreeFolder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "daubrix-bench-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real path only after
        // this call.
        if (mkdtemp(pattern.data()) == nullptr)
        {
            std::abort();
        }
        m_root = pattern;
        if (!SampleData::WriteSampleTree(m_root))
        {
            std::abort();
        }
    }
    ~SampleTreeFolder() { std::filesystem::remove_all(m_root); }
    // A copy would delete the directory while the other object still used it.
    SampleTreeFolder(const SampleTreeFolder&) = delete;
    SampleTreeFolder& operator=(const SampleTreeFolder&) = delete;

    const std::string& Root() const { return m_root; }
    std::string Resources() const { return m_root + "/" + SampleData::kResourceFolder; }
    std::string Levels() const { return m_root + "/" + SampleData::kLevelsFolder; }

private:
    std::string m_root;
};
