/*
 * Defines the run-time class of Raft, with MovingObject as its base.
 */
#include "world/Raft.h"

KSYS_DEFINE_CLASS(Raft, MovingObject)
