#pragma once

#include <cstdint>

namespace SampleData
{

// A small generator of its own (xorshift), so that the same seed gives the same numbers on every
// machine and with every standard library.
class SampleRandom
{
public:
    explicit SampleRandom(uint32_t seed) : m_state(seed != 0 ? seed : 1) {}

    uint32_t Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }

    // 0 to count - 1.
    int Below(int count) { return static_cast<int>(Next() % static_cast<uint32_t>(count)); }

private:
    uint32_t m_state;
};

} // namespace SampleData
