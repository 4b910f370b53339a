/*
 * Compares KSysString with std::string in appending short pieces and in copying a finished text.
 * Both sides come from the same templates, and the TextOf overloads give each type's characters to
 * DoNotOptimize, so the work cannot be dropped.
 */
#include "RatioBench.h"

#include "Sys/KSysString.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

using Karvo::KSysString;

constexpr int kBatch = 256;

const char* TextOf(const KSysString& text)
{
    return text;
}

const char* TextOf(const std::string& text)
{
    return text.c_str();
}

// Builds a path-like text piece by piece, as file and log code does.
template <class Text> auto AppendPieces(int pieces)
{
    return [pieces]
    {
        Text text;
        // Each piece has 8 characters, so 4, 32 and 128 pieces build texts of 32, 256 and 1024.
        for (int piece = 0; piece < pieces; ++piece)
            text += "segment\\";
        benchmark::DoNotOptimize(TextOf(text));
    };
}

void BM_StringAppend(benchmark::State& state)
{
    const int pieces = static_cast<int>(state.range(0));
    MeasureRatio(state, "KSysString_vs_std", AppendPieces<KSysString>(pieces),
                 AppendPieces<std::string>(pieces));
}
BENCHMARK(BM_StringAppend)->Arg(4)->Arg(32)->Arg(128);

// Strings are passed by value everywhere: a copy must cost one atomic increment.
template <class Text> auto CopyBatch(const Text& source)
{
    // Holds only a reference, so the source must outlive the closure; BM_StringCopy keeps both
    // sources as locals.
    return [&source]
    {
        for (int copy = 0; copy < kBatch; ++copy)
        {
            Text text(source);
            benchmark::DoNotOptimize(TextOf(text));
        }
    };
}

void BM_StringCopy(benchmark::State& state)
{
    const std::string standardSource(static_cast<std::size_t>(state.range(0)), 'n');
    const KSysString source(standardSource.c_str());
    MeasureRatio(state, "KSysString_vs_std", CopyBatch(source), CopyBatch(standardSource));
}
BENCHMARK(BM_StringCopy)->Arg(12)->Arg(100)->Arg(1000);

} // namespace
