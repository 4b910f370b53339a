// A projectile's life in the pool and the world: its making, placing, blocking value and end.

#include "world/objects/Projectile.h"

#include "world/ObjectPools.h"
#include "world/World.h"

KSYS_DEFINE_CLASS(Projectile, MovingObject)

Projectile::Projectile()
{
    SetInGrid(true);
}

Projectile* Projectile::NewFromPool(World* world)
{
    if (!world)
    {
        return nullptr;
    }
    auto* projectile = new (ProjectilePool().Take()) Projectile();
    projectile->Init(world);
    return projectile;
}

void Projectile::Init(World* world)
{
    AttachBaseObject(GetProjectileArt());
    SetSpeed(kDefaultSpeed);
    // At the default speed this is 200 / 0.4, or 500 ms of flight.
    m_rangeTime = static_cast<uint32_t>(kRangeDistance / kDefaultSpeed);
    SetBlockedByMask(kBlockedBy);
    world->AddObject(this);
    world->AddProjectile(this);
    SetAnimation(0);
}

// The queries

bool Projectile::IsBlocking()
{
    return false;
}

bool Projectile::IsSplatSurface()
{
    return false;
}

bool Projectile::CanBePickedUp()
{
    return false;
}

bool Projectile::IsHittable()
{
    return false;
}

bool Projectile::AbsorbsGrenade()
{
    return false;
}

bool Projectile::CanBeSplattered()
{
    return false;
}

bool Projectile::HitByPaint(Projectile*)
{
    return false;
}

int32_t Projectile::Place(int32_t x, int32_t y, int32_t z, DaubrixObject* shooter)
{
    IsoObject::SetPosition(x, y, z);
    InsertIntoTileMap();
    m_shooter = shooter;
    return 0;
}

// Blocking

void Projectile::MarkBlocking()
{
    World* world = GetWorld();
    int32_t firstX, firstY, lastX, lastY;
    if (!world || !GetBlockingCells(firstX, firstY, lastX, lastY))
    {
        return;
    }
    // Collects the bits of all cells under the footprint, so a value found free here is free in
    // every one of them.
    uint16_t taken = 0;
    for (int32_t x = firstX; x <= lastX; ++x)
    {
        for (int32_t y = firstY; y <= lastY; ++y)
        {
            taken |= world->GetBlockingMap().GetCell(x, y);
        }
    }
    uint16_t value = kLastValue;
    // Tries 0x0400 up to 0x4000, doubling each time. With 0x0400 and 0x0800 taken, 0x1000 is
    // chosen. Stopping before 0x8000 leaves that value as the fallback, which several projectiles
    // may then share.
    for (uint16_t candidate = kFirstValue; candidate < kLastValue; candidate <<= 1)
    {
        if ((taken & candidate) == 0)
        {
            value = candidate;
            break;
        }
    }
    // Remembered so that ClearBlocking can erase the same value later.
    SetOwnBits(value);
    MarkBlockingTileMapEX(value);
}

void Projectile::ClearBlocking()
{
    // The value must be read before it is reset, or there would be nothing left to clear.
    ClearBlockingTileMapEX(GetOwnBits());
    SetOwnBits(0);
}

// The end

void Projectile::Remove(bool withGrid)
{
    World* world = GetWorld();
    if (withGrid)
    {
        RemoveFromTileMap();
    }
    else if (world)
    {
        // Leaves the moving-object cells alone and does not touch the blocking map, for a
        // projectile that no longer has its value marked there.
        RemoveFrom(world->GetMovingTileMap());
    }
    SetOwnBits(0);
    if (world)
    {
        // The chain links live inside the projectile, so it is unlinked before its memory goes
        // back to the pool.
        world->RemoveProjectile(this);
    }
    DeleteAtTeardown();
}

void Projectile::Kill()
{
    Remove(true);
}

void Projectile::DeleteAtTeardown()
{
    World* world = GetWorld();
    // A floating mine is also known to the world as a mine and has to be withdrawn there while the
    // object still exists.
    if (world && Is(FloatingMine))
    {
        world->RemoveMine(this);
    }
    if (IsoWorld* owner = GetOwner())
    {
        owner->RemoveObjectAt(GetIndex());
    }
    DeletePooledObject(ProjectilePool(), this);
}
