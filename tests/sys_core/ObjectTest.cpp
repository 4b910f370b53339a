/*
 * Checks the object base class: its runtime class records, the memory pool each object remembers,
 * and its reference count. An object learns its pool during construction from the allocation made
 * for it, and delete later returns the memory to that pool; objects made without such an
 * allocation report pool 0. The tests cover the cases where allocation and construction could be
 * mismatched, such as nested allocations, embedded members and throwing constructors.
 * CountingAllocator shows which pool was used, and g_destroyed shows whether a destructor ran.
 */
#include "Sys/KSysAllocator.h"
#include "Sys/KSysMemoryPools.h"
#include "Sys/KSysObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace Karvo
{
namespace
{

// Counts destroyed Animals, and so Dogs too, since a Dog's destruction runs the Animal destructor.
// Tests set it to 0 just before the step they observe.
int g_destroyed = 0;

class Animal : public KSysObject
{
    KSYS_DECLARE_CLASS(Animal)

public:
    ~Animal() override { ++g_destroyed; }
};
// The abstract form of the macro leaves the record's create function null, whereas the plain form
// used for Dog supplies one.
KSYS_DEFINE_ABSTRACT_CLASS(Animal, KSysObject)

class Dog : public Animal
{
    KSYS_DECLARE_CLASS(Dog)

public:
    int barks = 3;
};
KSYS_DEFINE_CLASS(Dog, Animal)

class Stone : public KSysObject
{
    KSYS_DECLARE_CLASS(Stone)
};
KSYS_DEFINE_CLASS(Stone, KSysObject)

// Counts what passes through it, so tests see which pool frees an object.
class CountingAllocator : public KSysAllocator
{
public:
    void* Alloc(std::size_t size) override
    {
        ++allocs;
        return std::malloc(size);
    }
    void Free(void* memory) override
    {
        ++frees;
        std::free(memory);
    }
    int allocs = 0;
    int frees = 0;
};

TEST(SysCoreObject, IsKindOfWalksTheBaseRecords)
{
    Dog dog;
    Stone stone;
    struct Case
    {
        const KSysObject* object;
        const KSysClassRecord* record;
        bool expected;
    };
    const Case cases[] = {
        {&dog, KSYS_CLASS(Dog), true},        {&dog, KSYS_CLASS(Animal), true},
        {&dog, KSYS_CLASS(KSysObject), true}, {&dog, KSYS_CLASS(Stone), false},
        {&stone, KSYS_CLASS(Animal), false},  {&stone, KSYS_CLASS(KSysObject), true},
    };
    // The record's name goes into the failure message, because the cases share one assertion.
    for (const Case& c : cases)
        EXPECT_EQ(c.object->IsKindOf(c.record), c.expected) << c.record->name;
}

TEST(SysCoreObject, RecordsCarryNameBaseAndCreateFunction)
{
    EXPECT_STREQ(Dog().GetClassName(), "Dog");
    EXPECT_EQ(KSYS_CLASS(Dog)->base, KSYS_CLASS(Animal));
    EXPECT_EQ(KSYS_CLASS(KSysObject)->base, nullptr);
    EXPECT_EQ(KSYS_CLASS(Animal)->create, nullptr);
    ASSERT_NE(KSYS_CLASS(Dog)->create, nullptr);
}

TEST(SysCoreObject, CreateFunctionMakesObjectInThePoolAndDeleteFreesItThere)
{
    CountingAllocator allocator;
    const int pool = RegisterMemoryPool(&allocator);
    // Slots 0 to 2 are taken from the start, and a full registry answers -1, so this also stops
    // the test before a bad index is cast to 16 bits.
    ASSERT_GE(pool, 3);

    KSysObject* object = KSYS_CLASS(Dog)->create(static_cast<uint16_t>(pool));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetPoolIndex(), pool);
    EXPECT_EQ(object->GetRefCount(), 0);
    EXPECT_STREQ(object->GetClassName(), "Dog");
    EXPECT_EQ(static_cast<Dog*>(object)->barks, 3);
    EXPECT_EQ(allocator.allocs, 1);

    // No pool is named here: delete must find it from the object itself, which the allocator's own
    // count then confirms.
    delete object;
    EXPECT_EQ(allocator.frees, 1);
}

TEST(SysCoreObject, CreateInNullPoolGivesNull)
{
    // These pools return null from Alloc, and create must pass that on without running a
    // constructor on it.
    EXPECT_EQ(KSYS_CLASS(Dog)->create(kSysEmbeddedPool), nullptr);
    EXPECT_EQ(KSYS_CLASS(Dog)->create(kSysStaticPool), nullptr);
}

TEST(SysCoreObject, NewMakesHeapObjectsAndMembersStayEmbedded)
{
    struct Kennel : public KSysObject
    {
        // This member is constructed while the Kennel's own heap allocation is in progress. It
        // must not claim that allocation as its own, or it would report the heap pool.
        Dog resident;
    };
    Kennel* kennel = new Kennel;
    EXPECT_EQ(kennel->GetPoolIndex(), kSysHeapPool);
    EXPECT_EQ(kennel->resident.GetPoolIndex(), kSysEmbeddedPool);
    delete kennel;

    Dog onStack;
    EXPECT_EQ(onStack.GetPoolIndex(), kSysEmbeddedPool);
}

TEST(SysCoreObject, ObjectsMadeInsideConstructorArgumentsKeepTheirOwnPools)
{
    struct Holder : public KSysObject
    {
        explicit Holder(KSysObject* held) : inner(held) {}
        ~Holder() override { delete inner; }
        KSysObject* inner;
    };
    CountingAllocator allocator;
    const int pool = RegisterMemoryPool(&allocator);
    ASSERT_GE(pool, 3);

    // The Holder's memory is allocated first, then the Stone is allocated and constructed, and
    // only then does the Holder's constructor run. Two allocations are thus open at once, and each
    // object must pick up its own.
    Holder* holder = new Holder(new (KSysPoolPlacement{static_cast<uint16_t>(pool)}) Stone);
    EXPECT_EQ(holder->GetPoolIndex(), kSysHeapPool);
    EXPECT_EQ(holder->inner->GetPoolIndex(), pool);
    delete holder;
    EXPECT_EQ(allocator.frees, 1);
}

// Each level is allocated before the level inside its constructor argument is made.
struct Nest : public KSysObject
{
    explicit Nest(Nest* inner) : inner(inner) {}
    ~Nest() override { delete inner; }
    Nest* inner;
};

// Leaves depth allocations open at the same time: the innermost Nest is constructed first, when
// every outer one already has its memory but no object in it.
Nest* MakeNested(int depth)
{
    return depth == 0 ? nullptr : new Nest(MakeNested(depth - 1));
}

TEST(SysCoreObject, AllocationsNestedTooDeeplyStopTheProgram)
{
    // Sixteen open allocations are the most that is accepted. The pointer is to the outermost
    // level, so the loop follows inner down to the last one.
    Nest* deepest = MakeNested(16);
    for (Nest* level = deepest; level; level = level->inner)
        EXPECT_EQ(level->GetPoolIndex(), kSysHeapPool);
    delete deepest;
    // The death test runs the statement in a child process, so the abort does not end this test
    // program.
    EXPECT_DEATH(MakeNested(17), "nested too deeply");
}

TEST(SysCoreObject, AnObjectBaseAfterAnotherBaseFindsItsPool)
{
    struct Tagged
    {
        // A polymorphic first base with a data member moves the KSysObject part away from the
        // start of the allocation.
        virtual ~Tagged() = default;
        int tag = 5;
    };
// GCC takes the destroying delete for a plain free of the offset base; it frees the whole object.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
    struct Mixed : public Tagged, public KSysObject
    {
    };
#pragma GCC diagnostic pop
    CountingAllocator allocator;
    const int pool = RegisterMemoryPool(&allocator);
    ASSERT_GE(pool, 3);

    Mixed* mixed = new (KSysPoolPlacement{static_cast<uint16_t>(pool)}) Mixed;
    // Guards the premise of the test: if both addresses were equal, the checks below would prove
    // nothing about an offset base.
    ASSERT_NE(static_cast<void*>(static_cast<KSysObject*>(mixed)), static_cast<void*>(mixed));
    EXPECT_EQ(mixed->GetPoolIndex(), pool);
    // Release sees only the KSysObject part, yet the pool must get back the address it handed out,
    // which is that of the whole Mixed.
    EXPECT_EQ(KSysObject::Release(mixed), 0u);
    EXPECT_EQ(allocator.frees, 1);
}

TEST(SysCoreObject, DeletingAnObjectOfPoolZeroOnlyRunsTheDestructor)
{
    void* storage = std::malloc(sizeof(Dog));
    void* volatile place = storage; // hides the malloc from the compiler's delete checks
    // Placement on given storage involves no pool, so the object reports pool 0 and the memory
    // stays the test's to free.
    Dog* dog = new (place) Dog;
    EXPECT_EQ(dog->GetPoolIndex(), kSysEmbeddedPool);
    g_destroyed = 0;
    delete dog;
    EXPECT_EQ(g_destroyed, 1);
    std::free(storage); // a second free: the sanitizer build catches a delete that freed it
}

TEST(SysCoreObject, ReleaseDeletesAtZeroAndReportsWhatRemains)
{
    EXPECT_EQ(KSysObject::Release(nullptr), 0u);

    Dog* dog = new Dog;
    // A new object starts with a count of 0, so these two calls make two holders and the first
    // Release leaves one.
    dog->AddRef();
    dog->AddRef();
    g_destroyed = 0;
    EXPECT_EQ(KSysObject::Release(dog), 1u);
    EXPECT_EQ(g_destroyed, 0);
    EXPECT_EQ(KSysObject::Release(dog), 0u);
    EXPECT_EQ(g_destroyed, 1);

    // A count already at 0 does not wrap to 65535 holders: the object goes.
    g_destroyed = 0;
    EXPECT_EQ(KSysObject::Release(new Dog), 0u);
    EXPECT_EQ(g_destroyed, 1);
}

// A shared object may have more holders than a 16-bit count holds: the count does not wrap, and
// the object goes with its last holder only.
TEST(SysCoreObject, MoreThan65535HoldersKeepTheObject)
{
    // Held in 16 bits, 65539 would read as 3, and the object would be destroyed by the third
    // release.
    constexpr uint32_t kHolders = 65536 + 3;
    Dog* dog = new Dog;
    for (uint32_t holder = 0; holder < kHolders; ++holder)
    {
        dog->AddRef();
    }
    EXPECT_EQ(dog->GetRefCount(), kHolders);
    g_destroyed = 0;
    // Starts at 1 to stop one release short: the last expected value is 1, and the final holder is
    // dropped separately below.
    for (uint32_t holder = 1; holder < kHolders; ++holder)
    {
        ASSERT_EQ(KSysObject::Release(dog), kHolders - holder);
    }
    EXPECT_EQ(g_destroyed, 0);
    EXPECT_EQ(KSysObject::Release(dog), 0u);
    EXPECT_EQ(g_destroyed, 1);
}

Dog g_staticDog;

// Objects of pool 0 are destroyed by whatever holds them: a release without holders must not
// destroy them a first time.
TEST(SysCoreObject, ReleaseWithoutHoldersLeavesMembersAndStaticsAlone)
{
    struct Kennel
    {
        Dog dog;
    };
    Kennel kennel;
    struct Case
    {
        const char* what;
        Dog* dog;
    };
    const Case cases[] = {{"member", &kennel.dog}, {"static", &g_staticDog}};
    for (const Case& c : cases)
    {
        ASSERT_EQ(c.dog->GetPoolIndex(), kSysEmbeddedPool) << c.what;
        g_destroyed = 0;
        EXPECT_EQ(KSysObject::Release(c.dog), 0u) << c.what;
        EXPECT_EQ(g_destroyed, 0) << c.what;
        // The count must stay at 0 instead of wrapping below it.
        EXPECT_EQ(c.dog->GetRefCount(), 0) << c.what;
        EXPECT_STREQ(c.dog->GetClassName(), "Dog") << c.what;

        // A holder's reference is still dropped as before.
        c.dog->AddRef();
        c.dog->AddRef();
        EXPECT_EQ(KSysObject::Release(c.dog), 1u) << c.what;
        EXPECT_EQ(g_destroyed, 0) << c.what;
        // The count runs 0, 2, 1, 2, 1 over these calls, so one reference is still held when the
        // case ends.
        c.dog->AddRef();
        EXPECT_EQ(KSysObject::Release(c.dog), 1u) << c.what;
        EXPECT_EQ(c.dog->GetRefCount(), 1) << c.what;
    }
}

TEST(SysCoreObject, ThrowingConstructorGivesTheMemoryBack)
{
    struct Fragile : public KSysObject
    {
        Fragile() { throw std::runtime_error("refused"); }
    };
    CountingAllocator allocator;
    const int pool = RegisterMemoryPool(&allocator);
    ASSERT_GE(pool, 3);
    // When a constructor throws, the language calls the operator delete that matches the placement
    // form used. The memory must go back to the same pool, so one allocation pairs with one free.
    EXPECT_THROW(new (KSysPoolPlacement{static_cast<uint16_t>(pool)}) Fragile, std::runtime_error);
    EXPECT_EQ(allocator.allocs, 1);
    EXPECT_EQ(allocator.frees, 1);
    // The failed allocation leaves nothing behind for the next object.
    Dog later;
    EXPECT_EQ(later.GetPoolIndex(), kSysEmbeddedPool);
}

} // namespace
} // namespace Karvo
