#pragma once

#include "Snd/KSysNamedCacheEntry.h"

#include <cstdint>

namespace Karvo
{

// A sample loaded once by name and shared by reference count: the whole sample file's bytes in
// memory, or none when they could not be read.
class KSndCachedSample : public KSysNamedCacheEntry
{
public:
    // Takes data, a block of std::malloc, which the sample frees.
    KSndCachedSample(const char* name, uint8_t* data, uint32_t size)
        : KSysNamedCacheEntry(name), m_data(data), m_size(data != nullptr ? size : 0)
    {
    }
    ~KSndCachedSample() override;

    const uint8_t* GetData() const { return m_data; }
    uint32_t GetSize() const { return m_size; }

private:
    uint8_t* m_data;
    uint32_t m_size;
};

} // namespace Karvo
