/*
 * Hands out one shared network that holds no hubs, so every search answers kNoHub.
 */
#include "characters/ai/HubNetwork.h"

HubNetwork* HubNetwork::Get()
{
    // Never deleted, so callers may keep the pointer.
    static HubNetwork* const s_network = new HubNetwork();
    return s_network;
}

void HubNetwork::Load()
{
    Clear();
}

void HubNetwork::Clear() {}

int16_t HubNetwork::FindNearestHub(int32_t, int32_t, int32_t, MovingObject*, bool)
{
    return kNoHub;
}
