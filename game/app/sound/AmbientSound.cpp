/*
 * Finds which of a sound's emitters is nearest to the listener by walking the list and comparing
 * squared distances. The result stays in the members until the next FindNearest, so it must be run
 * again after the listener moves.
 */
#include "AmbientSound.h"

namespace
{

int32_t SquaredDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Widened to 64 bits before subtracting: points 50000 apart square to 2,500,000,000, which is
    // over the 32-bit limit and is returned as kNoDistance.
    const int64_t dx = static_cast<int64_t>(x1) - x2;
    const int64_t dy = static_cast<int64_t>(y1) - y2;
    const int64_t squared = dx * dx + dy * dy;
    return squared > AmbientSound::kNoDistance ? AmbientSound::kNoDistance
                                               : static_cast<int32_t>(squared);
}

} // namespace

AmbientSound::AmbientSound(const char* name) : m_name(name) {}

void AmbientSound::AddPosition(int32_t x, int32_t y)
{
    m_positions.AddTail({x, y});
}

void AmbientSound::FindNearest(int32_t listenerX, int32_t listenerY)
{
    // With no emitter, or with all of them at kNoDistance, these values remain, since the
    // comparison below is strict.
    m_nearestDistance = kNoDistance;
    m_nearestX = -1;
    m_nearestY = -1;
    for (auto* node = m_positions.GetHead(); node != nullptr; node = node->next)
    {
        const int32_t distance =
            SquaredDistance(node->value.x, node->value.y, listenerX, listenerY);
        if (distance < m_nearestDistance)
        {
            m_nearestDistance = distance;
            m_nearestX = node->value.x;
            m_nearestY = node->value.y;
        }
    }
}
