// Loading "Backlot_A" from the sample tree (the level, offset and module files, every base
// object, animation and image they and the characters name, then the entry into the world)
// against reading the same files with read(): the time of each, their ratio (load over read), and
// the heap the loaded world holds with its art.

#include "../SampleTreeFolder.h"
#include "Levels.h"
#include "SampleTree.h"

#include "world/World.h"
#include "world/art/DbxImage.h"
#include "world/art/ResourceDatabase.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// Loads the level into a new world with a new database in each iteration, measures the heap both
// hold, destroys them and then reads the same files plainly. Only the world's three calls and the
// plain reads are timed; construction, heap measurement and destruction fall outside both sums.
// The order within an iteration matters, because the heap figure is a difference between two
// moments and needs the world and database alive at the second.
constexpr const char* kLevel = "Backlot_A.pbl";

// Every file the load reads: the level's own and every resource archive.
std::vector<std::string> LevelFiles(const SampleTreeFolder& tree)
{
    std::vector<std::string> files;
    for (const std::string& folder : {tree.Levels(), tree.Resources()})
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder))
        {
            const std::string name = entry.path().filename().string();
            // Everything in the resource folder counts, but in the level folder only two prefixes
            // do. rfind from position 0 tests just the start of the name: "Backlot_A.pbl" passes,
            // "Backlot_B.pbl" does not. The second prefix is spelled with a capital L, and the
            // comparison is case-sensitive.
            if (folder == tree.Resources() || name.rfind("Backlot_A.", 0) == 0 ||
                name.rfind("BackLot_A_", 0) == 0)
            {
                files.push_back(entry.path().string());
            }
        }
    }
    return files;
}

size_t ReadFiles(const std::vector<std::string>& files, std::vector<char>& buffer)
{
    size_t total = 0;
    for (const std::string& file : files)
    {
        const int handle = ::open(file.c_str(), O_RDONLY);
        ssize_t read = 0;
        while ((read = ::read(handle, buffer.data(), buffer.size())) > 0)
        {
            total += static_cast<size_t>(read);
        }
        ::close(handle);
    }
    return total;
}

size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    // Large blocks that malloc maps on their own are counted in hblkhd and not in uordblks, so the
    // sum is needed to include big allocations.
    return info.uordblks + info.hblkhd;
}

template <class Work> double SecondsOf(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LoadBacklotA(benchmark::State& state)
{
    static const SampleTreeFolder tree;
    DbxImage::Register();
    const std::vector<std::string> files = LevelFiles(tree);
    size_t bytes = 0;
    for (const std::string& file : files)
    {
        bytes += std::filesystem::file_size(file);
    }
    const std::string levels = tree.Levels() + "/";
    std::vector<char> buffer(1 << 20);
    double loadSeconds = 0;
    double readSeconds = 0;
    size_t heldBytes = 0;
    for (auto _ : state)
    {
        // Taken before the database and the world are made, so that both count towards the held
        // bytes.
        const size_t before = HeapInUse();
        // Held by pointers so that both can be destroyed at a chosen point inside the iteration,
        // outside the timed work.
        auto database = std::make_unique<ResourceDatabase>();
        database->GetDataDrive().AddSearchPath(tree.Resources().c_str());
        auto world = std::make_unique<World>();
        loadSeconds += SecondsOf(
            [&]
            {
                world->Initialise(kLevel);
                // Any result but 0 ends the program, so that a failed load never enters the
                // average.
                if (world->LoadLevel(kLevel, levels.c_str()) != 0)
                {
                    std::abort();
                }
                world->LogLevelStats();
            });
        // Overwritten in each iteration, so world_MB reports the last load and not a mean.
        heldBytes = HeapInUse() - before;
        // Destroyed in reverse order of their making, and before the next iteration takes its
        // starting heap figure.
        world.reset();
        database.reset();
        readSeconds += SecondsOf([&] { benchmark::DoNotOptimize(ReadFiles(files, buffer)); });
    }
    state.counters["files_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["load_ms"] = loadSeconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["read_ms"] = readSeconds * 1e3 / static_cast<double>(state.iterations());
    // Both sums cover the same number of iterations, so the count cancels out and the ratio needs
    // no division by it.
    state.counters["load/read"] = loadSeconds / readSeconds;
    state.counters["world_MB"] = static_cast<double>(heldBytes) / 1e6;
    // The size of the World object itself, without what it allocates; as the object lives on the
    // heap, world_MB includes it.
    state.counters["grids_MB"] = static_cast<double>(sizeof(World)) / 1e6;
}
BENCHMARK(BM_LoadBacklotA)->Unit(benchmark::kMillisecond);

} // namespace
