/*
 * Gives every pickup its blocking values and, when placed, sets its position before entering the
 * grid.
 */
#include "world/objects/Pickup.h"

#include "world/BlockingMap.h"

KSYS_DEFINE_CLASS(Pickup, MovingObject)

Pickup::Pickup()
{
    SetBlockedByMask(kBlockedBy);
    SetOwnBits(BlockingMap::kPickup);
}

void Pickup::Place(int32_t x, int32_t y, int32_t z)
{
    IsoObject::SetPosition(x, y, z);
    InsertIntoTileMap();
    SetInGrid(true);
}
