// Loading the sample tree's seven characters through the resource database (every base object,
// animation and image) against reading the same archive files with read(): the time per megabyte
// of each and their ratio (database over read).

#include "../SampleTreeFolder.h"
#include "SampleTree.h"

#include "world/art/DbxImage.h"
#include "world/art/ResourceDatabase.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// Times two jobs in each iteration, a load of all characters through a new ResourceDatabase and a
// plain read of their archive files, and keeps a separate sum of seconds for each. The file list
// and its total size are worked out once before the loop, so neither job pays for them. After the
// loop the sums are divided by the megabytes handled to give the counters.
const char* const kCharacters[] = {"zel",    "gorbo",  "nuggin",    "tibbet",
                                   "voskel", "grisby", "mrsprocket"};

void LoadThroughDatabase(const std::string& resources)
{
    // A new database for each pass keeps objects loaded by an earlier pass from being found again
    // in it.
    ResourceDatabase database;
    database.GetDataDrive().AddSearchPath(resources.c_str());
    for (const char* character : kCharacters)
    {
        // The character's name serves as folder and as file name, as in "zel\zel.bobj".
        const std::string name = std::string(character) + "\\" + character + ".bobj";
        BaseObjectHandle* handle = database.FindBaseObject(name.c_str());
        benchmark::DoNotOptimize(handle->Get());
        // Each handle is released before the next lookup and before the database is destroyed on
        // return.
        Karvo::KSysObject::Release(handle);
    }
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

void BM_CharacterArchives(benchmark::State& state)
{
    // Static, because the library may call this function more than once and the tree needs to be
    // made only once.
    static const SampleTreeFolder tree;
    DbxImage::Register();
    std::vector<std::string> files;
    size_t bytes = 0;
    for (const char* character : kCharacters)
    {
        for (const char* extension : {".o", ".a", ".res"})
        {
            files.push_back(tree.Resources() + "/" + character + extension);
            // file_size throws when an archive is missing, so an incomplete tree stops the run
            // before anything is timed.
            bytes += std::filesystem::file_size(files.back());
        }
    }
    std::vector<char> buffer(1 << 20);
    const auto secondsOf = [](auto&& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double databaseSeconds = 0;
    double readSeconds = 0;
    for (auto _ : state)
    {
        // Both jobs run inside the iteration, so the time in the library's own columns is their
        // sum; only the counters tell them apart.
        databaseSeconds += secondsOf([&] { LoadThroughDatabase(tree.Resources()); });
        readSeconds += secondsOf([&] { benchmark::DoNotOptimize(ReadFiles(files, buffer)); });
    }
    // Megabytes over all passes, to match the summed seconds: 2,000,000 bytes in 50 passes make
    // 100, and 1.5 s of loading then gives 15 ms per MB.
    const double megabytes = static_cast<double>(bytes) * state.iterations() / 1e6;
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["database_ms_per_MB"] = databaseSeconds * 1e3 / megabytes;
    state.counters["read_ms_per_MB"] = readSeconds * 1e3 / megabytes;
    state.counters["database/read"] = databaseSeconds / readSeconds;
}
BENCHMARK(BM_CharacterArchives)->Unit(benchmark::kMillisecond);

} // namespace
