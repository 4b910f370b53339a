// What the strings and lists take from the general heap, seen through the C library's malloc and
// free: this program is linked with both wrapped, so every call from the engine's code passes
// through the recorder below.

#include "Sys/KSysPtrList.h"
#include "Sys/KSysString.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" void* __real_malloc(std::size_t size);
extern "C" void __real_free(void* memory);

namespace
{

// A fixed record, so that recording needs no memory of its own.
struct HeapCall
{
    bool isFree;
    std::size_t size; // of a malloc
    void* memory;
};

constexpr int kMaxCalls = 256;
HeapCall g_calls[kMaxCalls];
int g_callCount = 0;
bool g_recording = false;

void Record(const HeapCall& call)
{
    if (g_recording && g_callCount < kMaxCalls)
        g_calls[g_callCount++] = call;
}

} // namespace

extern "C" void* __wrap_malloc(std::size_t size)
{
    void* memory = __real_malloc(size);
    Record({false, size, memory});
    return memory;
}

extern "C" void __wrap_free(void* memory)
{
    if (memory != nullptr)
        Record({true, 0, memory});
    __real_free(memory);
}

namespace Karvo
{
namespace
{

class Recording
{
public:
    Recording()
    {
        g_callCount = 0;
        g_recording = true;
    }
    ~Recording() { g_recording = false; }
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // What was recorded so far, and a fresh start.
    std::vector<HeapCall> Take()
    {
        g_recording = false;
        std::vector<HeapCall> calls(g_calls, g_calls + g_callCount);
        g_callCount = 0;
        g_recording = true;
        return calls;
    }
};

// Strings of one length, made until one of them needs a new block of its pool: the first block
// malloc seen, and the distance between that string and the next one, which comes from the same
// block.
struct PoolBlock
{
    std::size_t blockSize = 0;
    std::ptrdiff_t recordDistance = 0;
};

PoolBlock FirstNewBlockFor(int length)
{
    std::vector<KSysString> strings;
    strings.reserve(200);
    const std::string text(static_cast<size_t>(length), 'x');
    Recording recording;
    PoolBlock block;
    for (int made = 0; made < 130 && block.blockSize == 0; ++made)
    {
        strings.emplace_back(text.c_str());
        for (const HeapCall& call : recording.Take())
        {
            if (!call.isFree)
                block.blockSize = call.size;
        }
    }
    strings.emplace_back(text.c_str());
    const size_t last = strings.size() - 1;
    block.recordDistance = strings[last].GetText() - strings[last - 1].GetText();
    EXPECT_TRUE(recording.Take().empty()); // the next record comes from the same block
    return block;
}

TEST(SysCoreHeapUse, StringRecordsHaveThePoolSizes)
{
    // A block is its link word and 64 records.
    struct Case
    {
        int length;
        std::size_t record;
    };
    const Case cases[] = {{1, 80}, {64, 80}, {65, 144}, {128, 144}, {129, 272}, {512, 528}};
    for (const Case& c : cases)
    {
        const PoolBlock block = FirstNewBlockFor(c.length);
        EXPECT_EQ(block.blockSize, sizeof(void*) + 64 * c.record) << c.length;
        EXPECT_EQ(block.recordDistance, static_cast<std::ptrdiff_t>(c.record)) << c.length;
    }
}

TEST(SysCoreHeapUse, LongStringsTakeTheirLengthAndThirteenBytesFromTheHeap)
{
    const std::string text(513, 'y');
    Recording recording;
    void* buffer = nullptr;
    {
        KSysString longText(text.c_str());
        const std::vector<HeapCall> made = recording.Take();
        ASSERT_EQ(made.size(), 1u);
        EXPECT_FALSE(made[0].isFree);
        EXPECT_EQ(made[0].size, 526u);
        buffer = made[0].memory;
        // Copies share the buffer.
        KSysString copy(longText);
        EXPECT_TRUE(recording.Take().empty());
    }
    const std::vector<HeapCall> freed = recording.Take();
    ASSERT_EQ(freed.size(), 1u);
    EXPECT_TRUE(freed[0].isFree);
    EXPECT_EQ(freed[0].memory, buffer);
}

TEST(SysCoreHeapUse, ListNodesComeFromTheHeapOncePerTenAndNeverOnRemoval)
{
    KSysPtrList list;
    Recording recording;
    std::vector<int> mallocsAt;
    std::size_t blockSize = 0;
    for (uintptr_t value = 0; value < 25; ++value)
    {
        list.AddTail(reinterpret_cast<void*>(value + 1));
        for (const HeapCall& call : recording.Take())
        {
            ASSERT_FALSE(call.isFree) << value;
            mallocsAt.push_back(static_cast<int>(value));
            EXPECT_EQ(blockSize == 0 ? call.size : blockSize, call.size);
            blockSize = call.size;
        }
    }
    EXPECT_EQ(mallocsAt, (std::vector<int>{0, 10, 20}));
    EXPECT_EQ(blockSize, sizeof(void*) + 10 * sizeof(KSysPtrList::Node));

    // Removing never allocates; the last removal gives the three blocks back.
    while (list.GetCount() > 1)
    {
        list.RemoveHead();
        ASSERT_TRUE(recording.Take().empty()) << list.GetCount();
    }
    list.RemoveHead();
    const std::vector<HeapCall> freed = recording.Take();
    ASSERT_EQ(freed.size(), 3u);
    for (const HeapCall& call : freed)
        EXPECT_TRUE(call.isFree);

    // Nodes given back are taken again before any new block.
    for (uintptr_t value = 0; value < 10; ++value)
        list.AddTail(reinterpret_cast<void*>(value + 1));
    EXPECT_EQ(recording.Take().size(), 1u);
    list.RemoveHead();
    list.AddTail(nullptr);
    EXPECT_TRUE(recording.Take().empty());
}

} // namespace
} // namespace Karvo
