/*
 * Measures two record pools and pooled string buffers against new and delete, each as a ratio from
 * MeasureRatio. For the pools, Cycle makes a closure that takes 512 records and then gives them
 * back in the same order, so all are live at once; the pool itself is built before timing and
 * serves every iteration. The string benchmark instead makes and drops one text at a time.
 */
#include "RatioBench.h"

#include "Sys/KSysBlockPool.h"
#include "Sys/KSysRecordPool.h"
#include "Sys/KSysString.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int kRecords = 512;

struct Record
{
    unsigned char bytes[80];
};

// Takes kRecords records with take and gives them back with giveBack.
template <class Take, class GiveBack> auto Cycle(Take take, GiveBack giveBack)
{
    // The two callables are copied into the closure, but those of the pools hold a reference to
    // the pool, which must outlive the measurement.
    return [=]
    {
        void* records[kRecords];
        for (void*& record : records)
            record = take();
        // Makes the pointers count as used, so the compiler cannot remove the matching new and
        // delete.
        benchmark::DoNotOptimize(records);
        for (void* record : records)
            giveBack(record);
    };
}

auto NewDeleteCycle()
{
    return Cycle([] { return static_cast<void*>(new Record()); },
                 [](void* record) { delete static_cast<Record*>(record); });
}

void BM_BlockPoolVsNewDelete(benchmark::State& state)
{
    Karvo::KSysBlockPool pool;
    pool.Init(sizeof(Record), 64);
    MeasureRatio(state, "pool_vs_new",
                 Cycle([&] { return pool.Alloc(); }, [&](void* record) { pool.Free(record); }),
                 NewDeleteCycle());
}
BENCHMARK(BM_BlockPoolVsNewDelete);

void BM_RecordPoolVsNewDelete(benchmark::State& state)
{
    Karvo::KSysRecordPool pool(sizeof(Record), 10);
    MeasureRatio(state, "pool_vs_new",
                 Cycle([&] { return pool.Take(); }, [&](void* record) { pool.GiveBack(record); }),
                 NewDeleteCycle());
}
BENCHMARK(BM_RecordPoolVsNewDelete);

// String buffers through their locked pools against heap strings of the same length.
void BM_StringBufferVsNewDelete(benchmark::State& state)
{
    const int length = static_cast<int>(state.range(0));
    MeasureRatio(
        state, "pool_vs_new",
        [&]
        {
            for (int index = 0; index < kRecords; ++index)
            {
                Karvo::KSysString text('p', length);
                benchmark::DoNotOptimize(text.GetText());
            }
        },
        [&]
        {
            for (int index = 0; index < kRecords; ++index)
            {
                // Asks for 13 bytes beyond the length: 53 for 40 and 413 for 400.
                char* text = new char[static_cast<std::size_t>(length) + 13];
                benchmark::DoNotOptimize(text);
                delete[] text;
            }
        });
}
BENCHMARK(BM_StringBufferVsNewDelete)->Arg(40)->Arg(400);

} // namespace
