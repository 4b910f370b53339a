#include "world/objects/Pickup.h"

#include "world/BlockingMap.h"

KSYS_DEFINE_CLASS(Pickup, MovingObject)

Pickup::Pickup()
{
    SetBlockedByMask(kBlockedBy);
    SetOwnBits(BlockingMap::kPickup);
}
