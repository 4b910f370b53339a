/*
 * Creates powerups in pool memory, lists them with the world and releases them by two routes.
 * Delete searches the powerup list first and then shares the teardown route, which leaves that
 * list untouched.
 */
#include "world/objects/Powerup.h"

#include "world/ObjectPools.h"
#include "world/World.h"

KSYS_DEFINE_CLASS(Powerup, Pickup)

Powerup* Powerup::NewFromPool(World* world)
{
    if (!world)
    {
        return nullptr;
    }
    auto* powerup = new (PowerupPool().Take()) Powerup();
    powerup->Init(world);
    return powerup;
}

void Powerup::Init(World* world)
{
    AttachBaseObject(GetPowerupArt());
    world->AddObject(this);
    world->GetPowerups().Add(this);
    SetAnimation(kFirstAnimation);
    SetFlat(true);
}

void Powerup::Delete()
{
    if (World* world = GetWorld())
    {
        Karvo::KSysArrayOf<Powerup*>& powerups = world->GetPowerups();
        for (int32_t index = 0; index < powerups.GetSize(); ++index)
        {
            if (powerups[index] == this)
            {
                powerups.RemoveAt(index);
                break;
            }
        }
    }
    // The list entry has to be gone by now, because this call returns the object's memory to the
    // pool.
    DeleteAtTeardown();
}

void Powerup::DeleteAtTeardown()
{
    if (IsoWorld* owner = GetOwner())
    {
        owner->RemoveObjectAt(GetIndex());
    }
    DeletePooledObject(PowerupPool(), this);
}
