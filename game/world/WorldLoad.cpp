// Loading a level: the level file, its offset file, the character art and the module archives.

#include "world/World.h"

#include "world/LevelFile.h"
#include "world/art/BaseObjectHandle.h"
#include "world/art/ResourceDatabase.h"

#include "app/match/Game.h"
#include "app/match/OverheadView.h"

#include "Sys/KSysDDRVArchive.h"
#include "Sys/KSysLog.h"
#include "Sys/KSysScriptTokenizer.h"
#include "platform/system/Path.h"

#include <algorithm>

using namespace Karvo;

namespace
{

constexpr int kFileNameSize = 260;
// The progress steps before the modules: one per character file and one after the last.
constexpr int32_t kCharacterSteps = 6;
constexpr int32_t kFirstModuleStep = 7;

// With both flags false the art is loaded in every match.
struct CharacterFile
{
    const char* name;
    bool secondVillainOnly; // loaded with the second villain, unloaded otherwise
    bool firstVillainOnly;  // the reverse
};

// The order decides which file reports which progress step. Of the last two entries, one is loaded
// and the other unloaded, depending on the match's villain.
constexpr CharacterFile kCharacterFiles[] = {
    {"zel\\zel.bobj", false, false},
    {"gorbo\\gorbo.bobj", false, false},
    {"nuggin\\nuggin.bobj", false, false},
    {"tibbet\\tibbet.bobj", false, false},
    {"voskel\\voskel.bobj", false, false},
    {"grisby\\grisby.bobj", false, true},
    {"MrSprocket\\MrSprocket.bobj", true, false},
};

// Difficulty 0 gives 0.1875, difficulty 1 gives 0.225, and any other value the full 0.25.
float SpeedScaleOf(int32_t difficulty)
{
    switch (difficulty)
    {
    case 0:
        return 0.25f * 0.75f;
    case 1:
        return 0.25f * 0.9f;
    default:
        return 0.25f * 1.0f;
    }
}

// Applied to every name that is joined to the folder path: the level file, the offset file and the
// module archives.
bool IsLevelFolderName(const char* name)
{
    return platform::system::IsSafeRelativeName(name);
}

// Must pass before an index from a file is used, since it selects entries in the arrays of
// origins, module numbers, boundaries and patrol points.
bool IsModuleIndex(int32_t index)
{
    if (index >= 0 && index < World::kModuleCount)
    {
        return true;
    }
    KSysLog("WORLD ERROR: module index %d out of range\r\n", index);
    return false;
}

bool IsInsideLevel(int32_t coordinate)
{
    return coordinate >= 0 && coordinate < World::kLevelSize;
}

// A module placed outside the level would put its positions beyond every grid (and beyond the
// integers, when added to them).
bool IsLevelOrigin(const LevelFile::OffsetRecord& record)
{
    if (IsInsideLevel(record.x) && IsInsideLevel(record.y))
    {
        return true;
    }
    KSysLog("WORLD ERROR: module %d has its origin %d, %d outside the level\r\n", record.index,
            record.x, record.y);
    return false;
}

} // namespace

void World::ReportProgress(int32_t step, int32_t total) const
{
    if (ProgressFunction progress = GetLoadProgress())
    {
        progress(step, total);
    }
}

// Returns 0 when the level was read and 1 when a needed file could not be opened. The order
// matters: the offsets give the origins and the highest module, the character art uses that number
// for its progress, and the modules need the origins.
int32_t World::LoadLevel(const char* levelFile, const char* folder)
{
    // Cleared before any file is tried, so a failed load leaves these grids empty and not filled
    // with the previous level.
    m_staticTileMap.Clear();
    m_movingTileMap.Clear();
    m_floorCellMap.Clear();
    m_blockingMap.Clear();
    // ReadObjectRecord tells the kinds of records apart by their class records, so the types have
    // to be registered before the first module is read.
    RegisterClassTypes();
    // Taken from the difficulty at load time; a later change of difficulty has no effect on it
    // here.
    WorldSpeedScale = SpeedScaleOf(Game::Get()->m_difficulty);

    KSysLog("Opening level file %s\r\n", levelFile);
    KSysScriptTokenizer level;
    const KSysString levelPath = KSysString(folder) + levelFile;
    if (!IsLevelFolderName(levelFile))
    {
        KSysLog("WORLD ERROR: level file name %s is not a file of the levels folder\r\n",
                levelFile);
    }
    // A refused name ends the test, so the file is not opened.
    if (!IsLevelFolderName(levelFile) || !level.Open(levelPath))
    {
        KSysLog("Could not open level file");
        return 1;
    }

    char offsetName[kFileNameSize] = {};
    // The first line of the level file names the offset file. The same tokenizer then stays open,
    // and ReadModules goes on from the line after it.
    level.ReadLine(offsetName, kFileNameSize);
    const KSysString offsetPath = KSysString(folder) + offsetName;
    KSysScriptTokenizer offsets;
    if (!IsLevelFolderName(offsetName))
    {
        KSysLog("WORLD ERROR: offset file name %s is not a file of the levels folder\r\n",
                offsetName);
    }
    if (!IsLevelFolderName(offsetName) || !offsets.Open(offsetPath))
    {
        KSysLog("Could not open offset file %s", offsetPath.GetText());
        return 1;
    }
    int32_t originX[kModuleCount];
    int32_t originY[kModuleCount];
    ReadOffsetFile(offsets, originX, originY);
    offsets.Close();

    LoadCharacterArt();
    if (ResourceDatabase* database = ResourceDatabase::GetInstance())
    {
        // Has to follow LoadCharacterArt, which puts the former owner back at its end. From here
        // on the art the modules bring in is counted as the level's.
        database->SetCurrentOwner(kLevelArt);
    }
    const int32_t result = ReadModules(level, folder, originX, originY);
    level.Close();
    return result;
}

void World::ReadOffsetFile(KSysScriptTokenizer& offsets, int32_t (&originX)[kModuleCount],
                           int32_t (&originY)[kModuleCount])
{
    for (int32_t module = 0; module < kModuleCount; ++module)
    {
        // IsLevelOrigin accepts no negative coordinate, so -1 cannot be mistaken for an origin
        // read from the file.
        originX[module] = originY[module] = -1;
    }
    // Starts over for each level, or a bigger level loaded before would leave its number behind.
    m_highestModule = 0;
    LevelFile::OffsetRecord record{};
    for (;;)
    {
        const LevelFile::ReadResult read = LevelFile::ReadOffsetRecord(offsets, record);
        if (read == LevelFile::ReadResult::Malformed)
        {
            KSysLog("WORLD ERROR: offset file %s has a malformed record at line %d\r\n",
                    offsets.GetFileName().GetText(), offsets.GetLine());
        }
        // The end of the file and a malformed record both stop the reading. The records before it
        // stay in force and the load goes on.
        if (read != LevelFile::ReadResult::Record)
        {
            return;
        }
        // A bad record is logged by the check and passed over; the ones after it still count.
        if (!IsModuleIndex(record.index) || !IsLevelOrigin(record))
        {
            continue;
        }
        // When two records name the same module, the later one wins.
        originX[record.index] = record.x;
        originY[record.index] = record.y;
        m_moduleNumbers[record.index] = record.moduleNumber;
        m_highestModule = std::max(m_highestModule, record.index);
    }
}

int32_t World::ReadModules(KSysScriptTokenizer& level, const char* folder,
                           const int32_t (&originX)[kModuleCount],
                           const int32_t (&originY)[kModuleCount])
{
    LevelFile::ModuleRecord record{};
    for (;;)
    {
        const LevelFile::ReadResult read = LevelFile::ReadModuleRecord(level, record);
        if (read == LevelFile::ReadResult::Malformed)
        {
            KSysLog("WORLD ERROR: level file %s has a malformed record at line %d\r\n",
                    level.GetFileName().GetText(), level.GetLine());
        }
        if (read != LevelFile::ReadResult::Record)
        {
            // A malformed record also ends with success: the level keeps the modules read up to
            // there.
            return 0;
        }
        if (!IsModuleIndex(record.index))
        {
            continue;
        }
        if (!IsLevelFolderName(record.archive))
        {
            KSysLog("WORLD ERROR: module %d archive %s is not a file of the levels folder\r\n",
                    record.index, record.archive.GetText());
            continue;
        }
        // Set before LoadModule, because the record readers use them: boundaries and patrol points
        // are filed under this index, and positions are moved by the origin.
        m_moduleBeingLoaded = record.index;
        // A module without an offset record raises the number too, so the progress total takes it
        // into account.
        m_highestModule = std::max(m_highestModule, record.index);
        m_originX = originX[record.index];
        m_originY = originY[record.index];
        m_moduleOrigins[record.index] = {m_originX, m_originY, 0};
        KSysLog("Loading module %d, called %s\r\n", record.index, record.archive.GetText());
        KSysDDRVArchive archive(ResourceDatabase::kArchiveLimit);
        const KSysString path = KSysString(folder) + record.archive;
        if (!archive.Open(path, KSysDDRVArchive::ModeWrite))
        {
            KSysLog("Could not open module %d filename %s\r\n", record.index,
                    record.archive.GetText());
            // Unlike a bad index or name, which only skips the module, an archive that does not
            // open ends the whole load. Modules loaded earlier stay.
            return 1;
        }
        LoadModule(record.index, record.archive, archive);
        archive.Close();
    }
}

void World::LoadModule(int32_t index, const char* fileName, KSysDDRVArchive& archive)
{
    // Created with the first module and shared by the rest. The pointer is fetched again below,
    // since creation may leave none.
    if (!OverheadView::Get())
    {
        OverheadView::Create();
    }
    if (OverheadView* view = OverheadView::Get())
    {
        view->LoadImages(index, fileName);
    }
    ReportProgress(index + kFirstModuleStep, m_highestModule + kCharacterSteps);
    // An incomplete module is only logged, so ReadModules carries on with the next one.
    if (!IsoWorld::Load(archive))
    {
        KSysLog("WORLD ERROR: module %d incomplete\r\n", index);
    }
}

void World::LoadCharacterArt()
{
    ResourceDatabase* database = ResourceDatabase::GetInstance();
    if (!database)
    {
        return;
    }
    // Kept so the art loaded here is booked as character art without changing the owner for the
    // caller.
    const uint32_t oldOwner = database->GetCurrentOwner();
    database->SetCurrentOwner(kCharacterArt);
    const bool secondVillain = Game::Get()->m_secondVillain;
    const int32_t total = m_highestModule + kCharacterSteps;
    int32_t step = 0;
    for (const CharacterFile& file : kCharacterFiles)
    {
        // Seven files share steps 0 to 5, so the seventh reports none of its own; step 6 follows
        // after the loop.
        if (step < kCharacterSteps)
        {
            ReportProgress(step++, total);
        }
        BaseObjectHandle* handle = database->FindBaseObject(file.name);
        if (!handle)
        {
            continue;
        }
        // With the second villain, grisby is unloaded and MrSprocket loaded; without, it is the
        // other way round.
        const bool unload =
            (file.secondVillainOnly && !secondVillain) || (file.firstVillainOnly && secondVillain);
        if (unload)
        {
            handle->Release();
        }
        else
        {
            handle->Get();
        }
        // Gives back the reference from FindBaseObject. This is separate from handle->Release()
        // above, which unloads the art.
        KSysObject::Release(handle);
    }
    ReportProgress(kCharacterSteps, total);
    database->SetCurrentOwner(oldOwner);
}
