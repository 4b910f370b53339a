// Opens arbitrary bytes as a level module archive and loads it into a level container; a module
// that loads is sorted for drawing, written to a new archive and must load again with as many
// objects in the same places.

#include "../world_support/WorldFuzzSupport.h"

#include "world/art/IsoWorld.h"

#include <cstdio>

using namespace Karvo;

namespace
{

// Aborts on a short write or a failed close, since buffered bytes may reach the disk only at the
// close; a disk error must not pass for a result of the module code.
void WriteScratch(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr || std::fwrite(data, 1, size, out) != size || std::fclose(out) != 0)
    {
        std::abort();
    }
}

// False covers both an archive that does not open and a module the world refuses. For the fuzzer's
// input that is an ordinary end, for the saved copy it is a failure.
bool Load(IsoWorld& world, const std::string& path)
{
    KSysDDRVArchive archive(20);
    if (!archive.Open(path.c_str(), KSysDDRVArchive::ModeWrite))
    {
        return false;
    }
    const bool loaded = world.Load(archive);
    archive.Close();
    return loaded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WorldFuzz::Resources& resources = WorldFuzz::Resources::Get();
    const std::string input = resources.Scratch("input.mod");
    WriteScratch(input, data, size);
    IsoWorld world;
    if (!Load(world, input))
    {
        return 0;
    }
    world.BuildDrawChain({-100000, -100000, 100000, 100000}, true);
    world.SortDrawChain();
    // Sorting relinks the chain, so walking it must meet exactly as many objects as the world
    // counts; a lost or repeated link shows up here.
    int32_t chained = 0;
    for (IsoObject* object = world.GetChainHead(); object; object = IsoWorld::GetChainNext(object))
    {
        ++chained;
    }
    if (chained != world.GetChainCount())
    {
        std::abort();
    }

    const std::string copy = resources.Scratch("copy.mod");
    {
        // The copy is closed before Load opens the same path again.
        KSysDDRVArchive archive(20);
        if (!archive.Create(copy.c_str()) || !world.Save(archive))
        {
            std::abort();
        }
        archive.Close();
    }
    IsoWorld again;
    if (!Load(again, copy) || again.GetObjectCount() != world.GetObjectCount())
    {
        std::abort();
    }
    // Objects are paired by index, so saving must keep their order as well as their places. The
    // equal counts checked above keep the index valid in both worlds.
    for (int32_t index = 0; index < world.GetObjectCount(); ++index)
    {
        const IsoObject* before = world.GetObject(index);
        const IsoObject* after = again.GetObject(index);
        if (before->GetX() != after->GetX() || before->GetY() != after->GetY() ||
            before->GetBaseObjectHandle() != after->GetBaseObjectHandle())
        {
            std::abort();
        }
    }
    return 0;
}
