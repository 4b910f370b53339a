#pragma once

#include "Gfx/KGfxMemSurface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace Karvo::Test
{

// A memory surface over caller memory framed by canary bytes on every side, so that a write
// outside the surface's rows shows up. The first pixel can sit at an odd address.
class CanarySurface
{
public:
    static constexpr uint8_t kCanary = 0xA5;
    static constexpr int32_t kBorder = 16;

    CanarySurface(uint32_t width, uint32_t height, uint32_t formatId, int32_t misalign = 0)
        : m_height(height)
    {
        const uint32_t bytes = KGfxGetPixelFormat(formatId).BytesPerPixel();
        m_pitch = static_cast<int32_t>(width * bytes) + kBorder;
        m_memory.assign(static_cast<size_t>(m_pitch) * (height + 2) + 2 * kBorder, kCanary);
        m_first = m_memory.data() + kBorder + misalign + m_pitch;
        KGfxSurfaceDesc desc;
        desc.Set(width, height, formatId, m_pitch, m_first);
        m_surface = std::make_unique<KGfxMemSurface>();
        EXPECT_EQ(m_surface->Create(desc), 0);
        // Background 0 inside the surface, canaries everywhere else.
        for (uint32_t y = 0; y < height; ++y)
            std::memset(m_first + static_cast<size_t>(y) * m_pitch, 0, width * bytes);
        m_rowBytes = width * bytes;
    }

    KGfxMemSurface& Surface() { return *m_surface; }
    KGfxMemSurface* operator->() { return m_surface.get(); }

    // True when no byte outside the rows of pixels has changed.
    bool CanariesIntact() const
    {
        for (size_t index = 0; index < m_memory.size(); ++index)
        {
            const uint8_t* address = m_memory.data() + index;
            if (!IsPixelByte(address) && *address != kCanary)
                return false;
        }
        return true;
    }

    uint32_t Pixel(int32_t x, int32_t y)
    {
        return m_surface->Ops().GetPixel(m_surface.get(), x, y);
    }

private:
    bool IsPixelByte(const uint8_t* address) const
    {
        if (address < m_first)
            return false;
        const size_t offset = static_cast<size_t>(address - m_first);
        return offset / m_pitch < m_height && offset % m_pitch < m_rowBytes;
    }

    uint32_t m_height;
    int32_t m_pitch = 0;
    uint32_t m_rowBytes = 0;
    std::vector<uint8_t> m_memory;
    uint8_t* m_first = nullptr;
    std::unique_ptr<KGfxMemSurface> m_surface;
};

} // namespace Karvo::Test
