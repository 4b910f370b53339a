/*
 * Takes a projectile out of its owner's object list before deleting it at teardown.
 */
#include "world/Projectile.h"

#include "world/IsoWorld.h"

KSYS_DEFINE_CLASS(Projectile, MovingObject)

void Projectile::DeleteAtTeardown()
{
    if (IsoWorld* owner = GetOwner())
    {
        owner->RemoveObjectAt(GetIndex());
    }
    delete this;
}
