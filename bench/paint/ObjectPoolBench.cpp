// The object pools keep shots free of general allocation: taking and giving back 100 cells of a
// projectile's size (two blocks, kept once made) against the heap's new and delete of as many
// (pool_vs_heap; below 1 the pool is faster).

#include "../sys_core/RatioBench.h"

#include "world/ObjectPools.h"
#include "world/objects/Projectile.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>

namespace
{

constexpr int kObjects = 100;

struct alignas(8) ProjectileSized
{
    std::byte bytes[sizeof(Projectile)];
};

void BM_TakeAndGiveBack(benchmark::State& state)
{
    ObjectPool pool(sizeof(Projectile));
    std::array<void*, kObjects> cells{};
    std::array<ProjectileSized*, kObjects> heap{};
    MeasureRatio(
        state, "pool_vs_heap",
        [&]
        {
            for (void*& cell : cells)
            {
                cell = pool.Take();
            }
            benchmark::DoNotOptimize(cells.data());
            for (void* cell : cells)
            {
                pool.Release(cell);
            }
        },
        [&]
        {
            for (ProjectileSized*& object : heap)
            {
                object = new ProjectileSized();
            }
            benchmark::DoNotOptimize(heap.data());
            for (ProjectileSized* object : heap)
            {
                delete object;
            }
        });
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_TakeAndGiveBack);

} // namespace
