#include "world/objects/Projectile.h"

#include "world/art/IsoWorld.h"

KSYS_DEFINE_CLASS(Projectile, MovingObject)

void Projectile::DeleteAtTeardown()
{
    if (IsoWorld* owner = GetOwner())
    {
        owner->RemoveObjectAt(GetIndex());
    }
    delete this;
}
