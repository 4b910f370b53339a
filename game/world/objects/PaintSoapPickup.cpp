#include "world/objects/PaintSoapPickup.h"

#include "world/World.h"

KSYS_DEFINE_CLASS(PaintSoapPickup, Pickup)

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
    Delete();
}

void PaintSoapPickup::Delete()
{
    if (IsoWorld* owner = GetOwner())
    {
        owner->RemoveObjectAt(GetIndex());
    }
    delete this;
}
