// Opening and reading the 1000 members of a 64 MB archive through a data drive, against reading
// the same bytes from a plain file through KSysFile in the same pieces. The archive run reports
// "throughput_vs_plain", its bytes per second over the plain file's (1.0 = as fast, below 1 =
// slower), and the program ends with a line that states that ratio.

#include "Sys/KSysDDRVArchive.h"
#include "Sys/KSysDataDrive.h"
#include "Sys/KSysDataFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using namespace Karvo;

constexpr int kMemberCount = 1000;
constexpr uint32_t kMemberSize = (64u << 20) / kMemberCount;

std::string MemberName(int index)
{
    char name[16];
    std::snprintf(name, sizeof(name), "m%04d", index);
    return name;
}

// A folder holding "Big.res" with the members and "Plain.bin" with the same bytes, made once and
// removed at exit.
const std::string& BenchFolder()
{
    static const std::string folder = []
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ddrv-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
        {
            std::abort();
        }
        std::vector<char> bytes(kMemberSize);
        std::FILE* plain = std::fopen((pattern + "/Plain.bin").c_str(), "wb");
        KSysDDRVArchive archive(20);
        if (plain == nullptr || !archive.Create((pattern + "/Big.res").c_str()))
        {
            std::abort();
        }
        for (int index = 0; index < kMemberCount; ++index)
        {
            for (uint32_t at = 0; at < kMemberSize; ++at)
            {
                bytes[at] = char(at * 31 + uint32_t(index));
            }
            KSysDataFile member;
            archive.OpenMemberForWrite(MemberName(index).c_str(), &member, nullptr);
            member.Write(bytes.data(), kMemberSize);
            std::fwrite(bytes.data(), 1, kMemberSize, plain);
        }
        archive.Close();
        std::fclose(plain);
        std::atexit([] { std::filesystem::remove_all(BenchFolder()); });
        return pattern;
    }();
    return folder;
}

double g_plainSeconds = 0;
double g_archiveSeconds = 0;

void PrintThroughputRatio()
{
    if (g_plainSeconds > 0 && g_archiveSeconds > 0)
    {
        const double megabytes = double(kMemberSize) * kMemberCount / double(1 << 20);
        std::printf("\nMember read throughput: %.2f x the plain file's (archive %.0f MB/s, plain "
                    "file %.0f MB/s)\n",
                    g_plainSeconds / g_archiveSeconds, megabytes / g_archiveSeconds,
                    megabytes / g_plainSeconds);
    }
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PlainFileRead(benchmark::State& state)
{
    const std::string path = BenchFolder() + "/Plain.bin";
    std::vector<char> buffer(kMemberSize);
    int64_t passes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        KSysFile file;
        file.Open(path.c_str(), KSysFile::AccessRead);
        size_t total = 0;
        for (int index = 0; index < kMemberCount; ++index)
        {
            total += file.Read(buffer.data(), kMemberSize);
        }
        file.Close();
        benchmark::DoNotOptimize(total);
        ++passes;
    }
    g_plainSeconds = SecondsSince(start) / double(passes);
    state.SetBytesProcessed(passes * int64_t(kMemberSize) * kMemberCount);
}

void ArchiveMemberRead(benchmark::State& state)
{
    std::vector<std::string> names;
    for (int index = 0; index < kMemberCount; ++index)
    {
        names.push_back("Big/" + MemberName(index));
    }
    std::vector<char> buffer(kMemberSize);
    int64_t passes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        KSysDataDrive drive(20); // the archive is opened anew on every pass
        drive.AddSearchPath((BenchFolder() + "\\").c_str());
        size_t total = 0;
        for (const std::string& name : names)
        {
            KSysDataFile member;
            member.SetDataDrive(&drive);
            if (!member.Open(name.c_str(), KSysFile::AccessRead))
            {
                state.SkipWithError("member did not open");
                return;
            }
            total += member.Read(buffer.data(), kMemberSize);
        }
        benchmark::DoNotOptimize(total);
        ++passes;
    }
    g_archiveSeconds = SecondsSince(start) / double(passes);
    state.SetBytesProcessed(passes * int64_t(kMemberSize) * kMemberCount);
    if (g_plainSeconds > 0)
    {
        state.counters["throughput_vs_plain"] = g_plainSeconds / g_archiveSeconds;
    }
}

// The plain file first, so that the archive run finds its reference.
BENCHMARK(PlainFileRead)->Unit(benchmark::kMillisecond);
BENCHMARK(ArchiveMemberRead)->Unit(benchmark::kMillisecond);

// States the ratio once, after the table, when the program ends.
struct RatioAtExit
{
    ~RatioAtExit() { PrintThroughputRatio(); }
} g_ratioAtExit;

} // namespace
