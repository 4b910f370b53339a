#include "world/objects/Powerup.h"

#include "world/World.h"

KSYS_DEFINE_CLASS(Powerup, Pickup)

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
    DeleteAtTeardown();
}

void Powerup::DeleteAtTeardown()
{
    if (IsoWorld* owner = GetOwner())
    {
        owner->RemoveObjectAt(GetIndex());
    }
    delete this;
}
