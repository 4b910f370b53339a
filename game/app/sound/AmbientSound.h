#pragma once

#include "Sys/KSysList.h"
#include "Sys/KSysString.h"

#include <cstdint>
#include <limits>

// One looping sound that world objects give off, with every place it comes from. Only the
// emitter nearest to the listener steers it.
class AmbientSound
{
public:
    static constexpr int32_t kNoDistance = std::numeric_limits<int32_t>::max();

    struct Position
    {
        int32_t x;
        int32_t y;
    };

    explicit AmbientSound(const char* name);
    AmbientSound(const AmbientSound&) = delete;
    AmbientSound& operator=(const AmbientSound&) = delete;

    // Appended after the emitters known so far.
    void AddPosition(int32_t x, int32_t y);
    // The emitter nearest to the listener becomes the nearest one; ties keep the earlier emitter.
    // Squared distances beyond the 32-bit range count as the largest value.
    void FindNearest(int32_t listenerX, int32_t listenerY);

    const Karvo::KSysString& GetName() const { return m_name; }
    int32_t GetEmitterCount() const { return m_positions.GetCount(); }
    int32_t GetNearestDistance() const { return m_nearestDistance; }
    int32_t GetNearestX() const { return m_nearestX; }
    int32_t GetNearestY() const { return m_nearestY; }

private:
    int32_t m_nearestDistance = kNoDistance;
    Karvo::KSysListOf<Position> m_positions{2};
    int32_t m_nearestX = -1;
    int32_t m_nearestY = -1;
    Karvo::KSysString m_name;
};
