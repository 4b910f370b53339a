// The object pools: blocks of 50 cells, the marker word, zero-filled objects, the pooled kinds'
// making and ends, and a level's pooled objects going back at its end.

#include "PaintFixture.h"

#include "world/ObjectPools.h"
#include "world/objects/PaintSoapPickup.h"
#include "world/objects/Powerup.h"
#include "world/objects/Projectile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace PaintTest;

namespace
{

// Notes in its constructor whether every byte it is made on was zero.
class ZeroProbe
{
public:
    explicit ZeroProbe(bool& allZero)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(this);
        allZero = true;
        for (size_t index = 0; index < sizeof(ZeroProbe); ++index)
        {
            allZero = allZero && bytes[index] == 0;
        }
    }

private:
    unsigned char m_payload[40];
};

TEST(ObjectPool, CellsComeInBlocksOfFiftyAndGoBackToTheFreeList)
{
    ObjectPool pool(sizeof(ZeroProbe));
    std::vector<void*> taken;
    for (int count = 1; count <= 51; ++count)
    {
        taken.push_back(pool.Take());
        EXPECT_EQ(pool.GetBlockCount(), count <= 50 ? 1 : 2) << count;
        EXPECT_EQ(ObjectPool::HeaderOf(taken.back()), ObjectPool::kTakenMarker);
        EXPECT_TRUE(pool.Holds(taken.back()));
    }
    // A block's cells are handed out from its first one on.
    for (size_t index = 1; index < 50; ++index)
    {
        EXPECT_GT(taken[index], taken[index - 1]);
    }
    EXPECT_EQ(pool.GetInUseCount(), 51);
    EXPECT_EQ(pool.GetFreeCount(), 49);

    for (void* object : taken)
    {
        pool.Release(object);
    }
    EXPECT_EQ(pool.GetInUseCount(), 0);
    EXPECT_EQ(pool.GetFreeCount(), 100);
    EXPECT_EQ(pool.GetBlockCount(), 2);
    // The last one given back is the next one taken.
    EXPECT_EQ(pool.Take(), taken.back());

    pool.FreeBlocks();
    EXPECT_EQ(pool.GetBlockCount(), 0);
    EXPECT_EQ(pool.GetFreeCount(), 0);
    EXPECT_EQ(pool.GetInUseCount(), 0);
    pool.Take();
    EXPECT_EQ(pool.GetBlockCount(), 1);
    EXPECT_EQ(pool.GetFreeCount(), 49);
}

TEST(ObjectPool, AnObjectIsMadeOnZerosWhateverItsCellHeldBefore)
{
    ObjectPool pool(sizeof(ZeroProbe));
    bool allZero = false;
    void* first = pool.Take();
    auto* probe = new (first) ZeroProbe(allZero);
    EXPECT_TRUE(allZero);
    std::memset(static_cast<void*>(probe), 0xA5, sizeof(ZeroProbe));
    probe->~ZeroProbe();
    pool.Release(first);

    void* again = pool.Take();
    ASSERT_EQ(again, first);
    allZero = false;
    new (again) ZeroProbe(allZero);
    EXPECT_TRUE(allZero);
}

class PooledObjects : public PaintFixture
{
};

TEST_F(PooledObjects, ANewProjectileStartsAsAPlainPelletAtTheFrontOfTheChain)
{
    Projectile* older = Projectile::NewFromPool(m_world.get());
    Projectile* pellet = Projectile::NewFromPool(m_world.get());
    ASSERT_NE(pellet, nullptr);
    EXPECT_TRUE(ProjectilePool().Holds(pellet));
    EXPECT_EQ(m_world->GetProjectileChain(), pellet);
    EXPECT_EQ(pellet->GetNext(), older);
    EXPECT_EQ(older->GetPrevious(), pellet);
    EXPECT_EQ(m_world->GetObject(pellet->GetIndex()), pellet);
    EXPECT_EQ(pellet->GetFlightDirection(), Projectile::kNotMoving);
    EXPECT_FLOAT_EQ(pellet->GetSpeed(), 0.4f);
    EXPECT_EQ(pellet->GetRangeTime(), 500u);
    EXPECT_EQ(pellet->GetBlockedByMask(), 0x01F9);
    EXPECT_EQ(pellet->GetDamage(), 1);
    EXPECT_EQ(pellet->GetTeam(), 0);
    EXPECT_EQ(pellet->GetShooter(), nullptr);
    EXPECT_EQ(pellet->GetTarget(), nullptr);
    EXPECT_TRUE(pellet->IsInGrid());
    EXPECT_EQ(pellet->GetBaseObjectHandle(), GetProjectileArt());
    EXPECT_EQ(Projectile::NewFromPool(nullptr), nullptr);
}

TEST_F(PooledObjects, NewRefillsAndPowerupsJoinTheirWorldLists)
{
    PaintSoapPickup* refill = PaintSoapPickup::NewFromPool(m_world.get());
    Powerup* powerup = Powerup::NewFromPool(m_world.get());
    ASSERT_NE(refill, nullptr);
    ASSERT_NE(powerup, nullptr);
    EXPECT_TRUE(PaintSoapPool().Holds(refill));
    EXPECT_TRUE(PowerupPool().Holds(powerup));
    ASSERT_EQ(m_world->GetPaintSoapPickups().GetSize(), 1);
    EXPECT_EQ(m_world->GetPaintSoapPickups()[0], refill);
    ASSERT_EQ(m_world->GetPowerups().GetSize(), 1);
    EXPECT_EQ(m_world->GetPowerups()[0], powerup);
    EXPECT_EQ(powerup->GetShotLimit(), Powerup::kNoShotLimit);
    EXPECT_EQ(powerup->GetShotsFired(), 0);
    EXPECT_TRUE(refill->IsFlat());
    EXPECT_TRUE(powerup->IsFlat());

    refill->Remove();
    powerup->Delete();
    EXPECT_EQ(m_world->GetPaintSoapPickups().GetSize(), 0);
    EXPECT_EQ(m_world->GetPowerups().GetSize(), 0);
    EXPECT_EQ(PaintSoapPool().GetInUseCount(), 0);
    EXPECT_EQ(PowerupPool().GetInUseCount(), 0);
}

// Objects the level file placed were made by their class records: they end the way level
// objects do and never reach a pool's free list.
TEST_F(PooledObjects, OnlyObjectsFromAPoolGoBackToAPool)
{
    struct Case
    {
        const char* name;
        bool refill;
        void (*end)(DaubrixObject*);
        bool leavesList; // else the world's end takes the object out of its list first
    };
    const Case cases[] = {
        {"refill removed", true,
         [](DaubrixObject* object) { static_cast<PaintSoapPickup*>(object)->Remove(); }, true},
        {"refill deleted", true,
         [](DaubrixObject* object) { static_cast<PaintSoapPickup*>(object)->Delete(); }, false},
        {"powerup deleted", false,
         [](DaubrixObject* object) { static_cast<Powerup*>(object)->Delete(); }, true},
        {"powerup at teardown", false,
         [](DaubrixObject* object) { static_cast<Powerup*>(object)->DeleteAtTeardown(); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ObjectPool& pool = c.refill ? PaintSoapPool() : PowerupPool();
        DaubrixObject* pooled = nullptr;
        if (c.refill)
        {
            pooled = PaintSoapPickup::NewFromPool(m_world.get());
        }
        else
        {
            pooled = Powerup::NewFromPool(m_world.get());
        }
        DaubrixObject* placed =
            Place(c.refill ? "p\\paintsoap.bobj" : "p\\powerups.bobj", 100, 100);
        ASSERT_NE(placed, nullptr);
        ASSERT_FALSE(pool.Holds(placed));
        const int32_t objects = m_world->GetObjectCount();
        const int32_t free = pool.GetFreeCount();
        c.end(placed);
        EXPECT_EQ(m_world->GetObjectCount(), objects - 1);
        EXPECT_EQ(pool.GetFreeCount(), free);
        EXPECT_EQ(pool.GetInUseCount(), 1);

        if (!c.leavesList)
        {
            if (c.refill)
            {
                m_world->GetPaintSoapPickups().RemoveAt(0);
            }
            else
            {
                m_world->GetPowerups().RemoveAt(0);
            }
        }
        c.end(pooled);
        EXPECT_EQ(pool.GetFreeCount(), free + 1);
        EXPECT_EQ(pool.GetInUseCount(), 0);
        EXPECT_EQ(m_world->GetPaintSoapPickups().GetSize() + m_world->GetPowerups().GetSize(), 0);
    }

    // A projectile made on the heap, as a test or a network reader may make one.
    auto* heapPellet = new Projectile();
    m_world->AddObject(heapPellet);
    m_world->AddProjectile(heapPellet);
    const int32_t free = ProjectilePool().GetFreeCount();
    heapPellet->Kill();
    EXPECT_EQ(ProjectilePool().GetFreeCount(), free);
    EXPECT_EQ(m_world->GetProjectileChain(), nullptr);
}

// At a level's end every pooled object leaves the world once and the pools free their blocks;
// under AddressSanitizer an object ended twice, or one left for the level objects' delete,
// stops the test.
TEST_F(PooledObjects, ALevelsPooledObjectsGoBackAtItsEnd)
{
    for (int count = 0; count < 60; ++count)
    {
        NewPellet(200 + count * 10, 200);
    }
    PaintSoapPickup::NewFromPool(m_world.get());
    PaintSoapPickup::NewFromPool(m_world.get());
    Powerup::NewFromPool(m_world.get());
    AddHero(0, 600, 600);
    EXPECT_EQ(ProjectilePool().GetInUseCount(), 60);
    EXPECT_EQ(ProjectilePool().GetBlockCount(), 2);

    m_world.reset();
    for (ObjectPool* pool : {&ProjectilePool(), &PaintSoapPool(), &PowerupPool()})
    {
        EXPECT_EQ(pool->GetBlockCount(), 0);
        EXPECT_EQ(pool->GetInUseCount(), 0);
    }
}

} // namespace
