/*
 * Builds refills in pool memory, enters them in the world's object array and refill list, and
 * takes them out again. Remove clears the grid and the list before it calls Delete, while Delete
 * alone leaves the list entry in place and so suits only teardown.
 */
#include "world/objects/PaintSoapPickup.h"

#include "world/ObjectPools.h"
#include "world/World.h"

KSYS_DEFINE_CLASS(PaintSoapPickup, Pickup)

PaintSoapPickup* PaintSoapPickup::NewFromPool(World* world)
{
    if (!world)
    {
        return nullptr;
    }
    auto* pickup = new (PaintSoapPool().Take()) PaintSoapPickup();
    pickup->Init(world);
    return pickup;
}

void PaintSoapPickup::Init(World* world)
{
    AttachBaseObject(GetPaintSoapArt());
    world->AddObject(this);
    world->GetPaintSoapPickups().Add(this);
    SetAnimation(kFirstAnimation);
    SetFlat(true);
}

void PaintSoapPickup::Remove()
{
    RemoveFromTileMap();
    if (World* world = GetWorld())
    {
        Karvo::KSysArrayOf<PaintSoapPickup*>& pickups = world->GetPaintSoapPickups();
        for (int32_t index = 0; index < pickups.GetSize(); ++index)
        {
            if (pickups[index] == this)
            {
                pickups.RemoveAt(index);
                break;
            }
        }
    }
    // Must stay last: it hands this object back to the pool, so no member may be used afterwards.
    Delete();
}

void PaintSoapPickup::Delete()
{
    if (IsoWorld* owner = GetOwner())
    {
        owner->RemoveObjectAt(GetIndex());
    }
    DeletePooledObject(PaintSoapPool(), this);
}
