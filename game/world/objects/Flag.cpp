#include "world/objects/Flag.h"

#include "world/BlockingMap.h"

KSYS_DEFINE_CLASS(Flag, Pickup)

Flag::Flag()
{
    SetBlockedByMask(kBlockedBy);
    SetOwnBits(BlockingMap::kFlag);
}
