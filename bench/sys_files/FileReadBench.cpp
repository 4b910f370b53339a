// Sequential reads of a 16 MB file through KSysFile against plain read(), in pieces of 1 byte,
// 100 bytes and 64 KiB. After the runs a table gives, per piece size, KSysFile's time divided by
// read()'s: below 1 KSysFile is faster, above 1 slower; the goal for 64 KiB pieces is at most 1.10.

#include "Sys/KSysFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// Registers a read() run and a KSysFile run for each piece size, runs them and then prints how
// their times compare. Both kinds of run go through TimePasses, which times a lambda that opens
// the file, reads it to the end and closes it, and then stores the seconds per pass in a map keyed
// by piece size. PrintRatios pairs the two maps by that key, so it has to come after
// RunSpecifiedBenchmarks.
constexpr size_t kFileSize = 16u << 20;
const int64_t kPieces[] = {1, 100, 64 << 10};

// The test file, made once and removed at exit.
const std::string& TestFilePath()
{
    static const std::string path = []
    {
        // mkstemp replaces the six X in place, so afterwards this string holds the real path that
        // is returned.
        std::string pattern = "/tmp/daubrix-bench-XXXXXX";
        const int fd = mkstemp(pattern.data());
        std::vector<char> bytes(kFileSize);
        for (size_t index = 0; index < bytes.size(); ++index)
        {
            // The cast keeps the low byte, so index 9 gives 279 and is stored as 23; the pattern
            // repeats every 256 bytes.
            bytes[index] = static_cast<char>(index * 31);
        }
        // A short write ends the program too, since a file below 16 MB would fail the length check
        // of every pass.
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
        {
            std::abort();
        }
        close(fd);
        std::atexit([] { unlink(TestFilePath().c_str()); });
        return pattern;
    }();
    return path;
}

// Seconds per whole-file pass, by piece size.
using PassSeconds = std::map<int64_t, double>;
PassSeconds g_plainSeconds;
PassSeconds g_fileSeconds;

// Times whole-file passes of readFile(piece buffer), which returns the bytes it read.
template <class ReadFile>
void TimePasses(benchmark::State& state, PassSeconds& seconds, ReadFile readFile)
{
    std::vector<char> buffer(static_cast<size_t>(state.range(0)));
    int64_t passes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        const size_t total = readFile(buffer);
        // Returning here skips the store into the map, so a failed run adds no time of its own to
        // the table.
        if (total != kFileSize)
        {
            state.SkipWithError("the file was not read whole");
            return;
        }
        benchmark::DoNotOptimize(total);
        ++passes;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // The library may call this function several times with growing iteration counts, and each
    // call overwrites the entry. Ten passes in 0.05 s store 0.005.
    seconds[state.range(0)] = elapsed.count() / double(passes);
    state.SetBytesProcessed(passes * int64_t(kFileSize));
}

void PlainRead(benchmark::State& state)
{
    TimePasses(state, g_plainSeconds,
               [](std::vector<char>& buffer)
               {
                   const int fd = open(TestFilePath().c_str(), O_RDONLY);
                   size_t total = 0;
                   ssize_t got;
                   // Both end of file (0) and an error (-1) end the loop; an error then shows as a
                   // total that TimePasses rejects.
                   while ((got = read(fd, buffer.data(), buffer.size())) > 0)
                   {
                       total += size_t(got);
                   }
                   close(fd);
                   return total;
               });
}

void KSysFileRead(benchmark::State& state)
{
    TimePasses(state, g_fileSeconds,
               [](std::vector<char>& buffer)
               {
                   Karvo::KSysFile file;
                   file.Open(TestFilePath().c_str(), Karvo::KSysFile::AccessRead);
                   size_t total = 0;
                   uint32_t got;
                   while ((got = file.Read(buffer.data(), uint32_t(buffer.size()))) > 0)
                   {
                       total += got;
                   }
                   file.Close();
                   return total;
               });
}

void RegisterBenchmarks()
{
    for (const int64_t piece : kPieces)
    {
        // The piece size given to Arg comes back as state.range(0), which sets the buffer size and
        // the map key.
        benchmark::RegisterBenchmark("PlainRead", PlainRead)
            ->Arg(piece)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("KSysFileRead", KSysFileRead)
            ->Arg(piece)
            ->Unit(benchmark::kMillisecond);
    }
}

void PrintRatios()
{
    std::printf("\nKSysFile time / read() time per 16 MB pass (below 1.00: KSysFile faster; "
                "above: slower; goal for 64 KiB: at most 1.10)\n");
    std::printf("%10s %14s %14s %8s\n", "piece (B)", "read() ms", "KSysFile ms", "ratio");
    for (const int64_t piece : kPieces)
    {
        // find() leaves the maps unchanged, where operator[] would insert a time of 0 for a run
        // that a filter left out, and the ratio would divide by it.
        const auto plain = g_plainSeconds.find(piece);
        const auto file = g_fileSeconds.find(piece);
        if (plain == g_plainSeconds.end() || file == g_fileSeconds.end())
        {
            std::printf("%10lld %14s %14s %8s\n", (long long)piece, "-", "-", "not run");
            continue;
        }
        // Times of 0.004 s and 0.005 s print as 4.00, 5.00 and a ratio of 1.250.
        std::printf("%10lld %14.2f %14.2f %8.3f\n", (long long)piece, plain->second * 1e3,
                    file->second * 1e3, file->second / plain->second);
    }
}

} // namespace

int main(int argc, char** argv)
{
    RegisterBenchmarks();
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken the library's own flags out of argv, so whatever is left is
    // unknown and stops the program before a run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios();
    return 0;
}
