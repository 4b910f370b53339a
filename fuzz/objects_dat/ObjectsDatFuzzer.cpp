// Reads arbitrary bytes as the "/Objects.dat" of a level's one module: the world loads the level,
// enters its objects into the grids and registers and runs a few frames of its update, with a
// camera over the module, so that whatever the records place (floors, walls, boxes of any size,
// movers, characters, regions, markers) is read, entered, moved, updated and taken down again.

#include "../world_support/WorldFuzzSupport.h"

#include "characters/Character.h"
#include "world/World.h"

#include "app/match/Game.h"
#include "net/LocalGameEvents.h"

#include "Sys/KSysStopwatch.h"

#include <cstdio>
#include <memory>

namespace
{

using WorldFuzz::Bytes;
using WorldFuzz::Put32;
using WorldFuzz::PutText;

constexpr int kFrames = 4;
constexpr uint32_t kFrameTime = 40;

void WriteText(const std::string& path, const char* text)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr || std::fputs(text, out) < 0 || std::fclose(out) != 0)
    {
        std::abort();
    }
}

// The module's base objects, beside the shared fuzz tree, and the level and offset files, written
// once; each input is the module's "/Objects.dat".
class ModuleResources
{
public:
    static ModuleResources& Get()
    {
        static ModuleResources resources;
        return resources;
    }

    const std::string& Folder() const { return m_base.Folder(); }

    void WriteModule(const uint8_t* data, size_t size) const
    {
        WorldFuzz::WriteArchive(Folder() + "/m.ddrv", {{"/World.dat", m_world},
                                                       {"/Info.dat", Bytes{0, 0, 0, 0}},
                                                       {"/Objects.dat", Bytes(data, data + size)}});
    }

private:
    ModuleResources() : m_base(WorldFuzz::Resources::Get())
    {
        using WorldFuzz::BaseObject;
        WorldFuzz::WriteArchive(
            Folder() + "/g.o",
            {{"floor.bobj", BaseObject("ClassTypeFloor", {{0, "f\\a.anm"}})},
             {"wall.bobj", BaseObject("ClassTypeStationaryObject", {{0, "f\\a.anm"}})},
             {"mover.bobj", BaseObject("ClassTypeMovingObject", {{0, "f\\a.anm"}})},
             {"hero.bobj", BaseObject("ClassTypeCharacter", {{0, "f\\a.anm"}})},
             {"boundary.bobj", BaseObject("ClassTypeModuleBoundaryREGION", {})},
             {"patrol.bobj", BaseObject("ClassTypeModuleAIPatrolREGION", {})},
             {"psregion.bobj", BaseObject("ClassTypePaintSoapREGION", {})},
             {"puregion.bobj", BaseObject("ClassTypePowerupREGION", {})},
             {"box.bobj", BaseObject("ClassTypeStationaryObject", {})}});
        const char* bases[] = {"g\\floor.bobj",    "g\\wall.bobj",     "g\\mover.bobj",
                               "g\\hero.bobj",     "g\\boundary.bobj", "g\\patrol.bobj",
                               "g\\psregion.bobj", "g\\puregion.bobj", "g\\box.bobj",
                               "f\\anim.bobj"};
        PutText(m_world, "m");
        Put32(m_world, static_cast<uint32_t>(std::size(bases)));
        for (const char* base : bases)
        {
            PutText(m_world, base);
        }
        WriteText(Folder() + "/fuzz.pbl", "o.off\n0 , \"m.ddrv\"\n");
        WriteText(Folder() + "/o.off", "0 , 64 , 64 , 5\n");
    }

    WorldFuzz::Resources& m_base;
    Bytes m_world;
};

// The game object's state of a running single-player match, put back after each input.
class RunningMatch
{
public:
    RunningMatch()
    {
        Game* game = Game::Get();
        game->m_gameEvents = &m_events;
        game->m_matchRunning = true;
        World::SetStopwatch(&m_stopwatch);
    }
    ~RunningMatch()
    {
        Game* game = Game::Get();
        game->m_matchRunning = false;
        game->m_gameEvents = nullptr;
        World::SetStopwatch(nullptr);
    }
    RunningMatch(const RunningMatch&) = delete;
    RunningMatch& operator=(const RunningMatch&) = delete;

    void Advance(uint32_t milliseconds)
    {
        m_stopwatch.SetElapsed(m_stopwatch.GetElapsed() + milliseconds);
    }

private:
    LocalGameEvents m_events;
    Karvo::KSysStopwatch m_stopwatch;
};

// The first character the world holds, to follow with the camera; null when there is none.
Character* FirstCharacter(World& world)
{
    for (int32_t id = 0; id < World::kCharacterCount; ++id)
    {
        if (Character* character = world.GetCharacter(id))
        {
            return character;
        }
    }
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ModuleResources& resources = ModuleResources::Get();
    resources.WriteModule(data, size);
    auto world = std::make_unique<World>();
    world->Initialise("fuzz");
    world->SetViewRect({96, 0, 576, 480});
    const std::string folder = resources.Folder() + "/";
    if (world->LoadLevel("fuzz.pbl", folder.c_str()) != 0)
    {
        return 0;
    }
    world->LogLevelStats();
    RunningMatch match;
    world->SetCurrentCharacter(FirstCharacter(*world));
    for (int frame = 0; frame < kFrames; ++frame)
    {
        match.Advance(kFrameTime);
        world->Update();
    }
    world->SetCurrentCharacter(nullptr);
    return 0;
}
