// Loads arbitrary text as a level file and its offset file: the input up to its first zero byte
// is "fuzz.pbl", the rest "o.off". Level files that name "m.ddrv" reach a small module with
// objects and markers of every shape, so module indices, origins and names from the input travel
// through the whole load and the world's entry and teardown.

#include "../world_support/WorldFuzzSupport.h"

#include "world/World.h"

#include <cstdio>
#include <memory>

namespace
{

using WorldFuzz::Bytes;
using WorldFuzz::Put16;
using WorldFuzz::Put32;
using WorldFuzz::PutText;

void WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr || std::fwrite(data, 1, size, out) != size || std::fclose(out) != 0)
    {
        std::abort();
    }
}

Bytes Record(uint16_t base, bool animated, int16_t x, int16_t y)
{
    Bytes bytes;
    Put16(bytes, base);
    if (animated)
    {
        Put16(bytes, 0);
        Put16(bytes, 0);
    }
    for (int16_t field : {x, y, int16_t{0}})
    {
        Put16(bytes, static_cast<uint16_t>(field));
    }
    if (!animated)
    {
        for (int16_t field : {int16_t{300}, int16_t{200}, int16_t{10}})
        {
            Put16(bytes, static_cast<uint16_t>(field));
        }
    }
    bytes.push_back(0);
    Put32(bytes, 0); // no properties
    return bytes;
}

// The markers and walls of the module, beside the shared fuzz tree, written once.
class LevelResources
{
public:
    static LevelResources& Get()
    {
        static LevelResources resources;
        return resources;
    }

    const std::string& Folder() const { return m_base.Folder(); }

private:
    LevelResources() : m_base(WorldFuzz::Resources::Get())
    {
        WorldFuzz::WriteArchive(
            Folder() + "/g.o",
            {{"floor.bobj", WorldFuzz::BaseObject("ClassTypeFloor", {{0, "f\\a.anm"}})},
             {"wall.bobj", WorldFuzz::BaseObject("ClassTypeStationaryObject", {{0, "f\\a.anm"}})},
             {"boundary.bobj", WorldFuzz::BaseObject("ClassTypeModuleBoundaryREGION", {})},
             {"patrol.bobj", WorldFuzz::BaseObject("ClassTypeModuleAIPatrolREGION", {})}});
        const char* bases[] = {"g\\floor.bobj", "g\\wall.bobj", "g\\boundary.bobj",
                               "g\\patrol.bobj", "f\\anim.bobj"};
        Bytes world;
        PutText(world, "m");
        Put32(world, 5);
        for (const char* base : bases)
        {
            PutText(world, base);
        }
        Bytes objects;
        const Bytes records[] = {Record(0, true, 0, 0),     Record(0, true, 8000, 64),
                                 Record(1, true, 100, 100), Record(2, false, 0, 0),
                                 Record(3, false, 50, 60),  Record(4, true, -20, 30)};
        Put16(objects, 6);
        for (const Bytes& record : records)
        {
            objects.insert(objects.end(), record.begin(), record.end());
        }
        WorldFuzz::WriteArchive(
            Folder() + "/m.ddrv",
            {{"/World.dat", world}, {"/Info.dat", Bytes{0, 0, 0, 0}}, {"/Objects.dat", objects}});
    }

    WorldFuzz::Resources& m_base;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LevelResources& resources = LevelResources::Get();
    size_t split = 0;
    while (split < size && data[split] != 0)
    {
        ++split;
    }
    WriteFile(resources.Folder() + "/fuzz.pbl", data, split);
    const size_t rest = split < size ? split + 1 : size;
    WriteFile(resources.Folder() + "/o.off", data + rest, size - rest);

    auto world = std::make_unique<World>();
    world->Initialise("fuzz");
    const std::string folder = resources.Folder() + "/";
    if (world->LoadLevel("fuzz.pbl", folder.c_str()) == 0)
    {
        world->LogLevelStats();
    }
    return 0;
}
