#include "world/objects/Raft.h"

KSYS_DEFINE_CLASS(Raft, MovingObject)
