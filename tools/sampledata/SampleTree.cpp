/*
 * Builds the tree in order: the resource folder and its shared groups, the levels folder, then the
 * level, front end, menu, sound and text data. Each step runs only if those before it succeeded.
 * The version file comes last, so a run that fails part way does not write a new one.
 */
#include "SampleTree.h"

#include "CharacterArt.h"
#include "CharacterSounds.h"
#include "FrontEndData.h"
#include "LevelArt.h"
#include "Levels.h"
#include "MenuArt.h"
#include "MenuSounds.h"
#include "MenuTexts.h"
#include "PanelArt.h"
#include "SharedArt.h"

#include "Sys/KSysException.h"
#include "Sys/KSysFileReplacement.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace SampleData
{

namespace
{

// Stops at the first group that fails; groups written before it stay on disk.
bool WriteGroups(const std::string& folder, const std::vector<ResourceGroup>& groups)
{
    for (const ResourceGroup& group : groups)
    {
        if (!group.Write(folder))
        {
            std::fprintf(stderr, "sampledata: cannot write the archives of %s in %s\n",
                         group.Name().c_str(), folder.c_str());
            return false;
        }
    }
    return true;
}

bool WriteVersionFile(const std::string& root)
{
    const std::string path = root + "/" + kVersionFileName;
    const std::string line = VersionLine();
    try
    {
        Karvo::KSysFileReplacement replacement(path.c_str());
        if (!replacement.Open())
        {
            return false;
        }
        replacement.File().Write(line.data(), static_cast<uint32_t>(line.size()));
        // Reached only when the write did not throw, so a failed write is never committed.
        replacement.Commit();
        return true;
    }
    catch (Karvo::KSysException* exception)
    {
        exception->Delete();
        return false;
    }
}

} // namespace

std::string VersionLine()
{
    // For version 9 the line is "daubrix sample data 9" and a newline.
    return "daubrix sample data " + std::to_string(kSampleDataVersion) + "\n";
}

bool WriteSampleTree(const std::string& root)
{
    const std::string resources = root + "/" + kResourceFolder;
    std::error_code error;
    // This overload reports failure through error instead of throwing, and a folder that already
    // exists is no failure.
    std::filesystem::create_directories(resources, error);
    if (error)
    {
        std::fprintf(stderr, "sampledata: cannot make %s: %s\n", resources.c_str(),
                     error.message().c_str());
        return false;
    }
    if (!WriteGroups(resources, MakeSharedArt()) || !WriteGroups(resources, MakeCharacterArt()) ||
        !WriteGroups(resources, MakeInGameGuiArt()) || !WriteGroups(resources, MakePanelArt()))
    {
        return false;
    }
    const std::string levels = root + "/" + kLevelsFolder;
    std::filesystem::create_directories(levels, error);
    // The order matters: error is tested first, so nothing is made or written for the levels when
    // their folder could not be created.
    if (error || !WriteGroups(resources, MakeLevelArt()) || !WriteLevels(levels) ||
        !WriteFrontEndData(root) || !WriteMenuArt(root) || !WriteMenuSounds(root) ||
        !WriteCharacterSounds(root) || !WriteMenuTexts(root))
    {
        return false;
    }
    if (!WriteVersionFile(root))
    {
        std::fprintf(stderr, "sampledata: cannot write %s in %s\n", kVersionFileName, root.c_str());
        return false;
    }
    return true;
}

} // namespace SampleData
