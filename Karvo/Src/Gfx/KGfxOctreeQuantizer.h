#pragma once

#include "Gfx/KGfxOctreeNode.h"
#include "Gfx/KGfxPixelFormat.h"

#include <cstdint>

namespace Karvo
{

// Chooses a palette of at most 256 colours for a true-colour picture. Colours are sorted into an
// octree one bit of red, green and blue per level; while more than 256 leaves exist the least used
// branch of the deepest level is folded into its average.
class KGfxOctreeQuantizer
{
public:
    static constexpr int32_t kLevels = 8;
    static constexpr uint32_t kMaxColours = 256;

    // palette: 256 entries of 4 bytes {red, green, blue, -}; red, green and blue are cleared.
    explicit KGfxOctreeQuantizer(uint8_t* palette);
    virtual ~KGfxOctreeQuantizer();
    KGfxOctreeQuantizer(const KGfxOctreeQuantizer&) = delete;
    KGfxOctreeQuantizer& operator=(const KGfxOctreeQuantizer&) = delete;

    void AddColour(uint8_t red, uint8_t green, uint8_t blue);
    void Reduce();
    void BuildPalette();
    uint8_t FindIndex(uint8_t red, uint8_t green, uint8_t blue) const;

    uint32_t GetLeafCount() const { return m_leafCount; }
    int32_t GetDepthLimit() const { return m_depthLimit; }

private:
    KGfxOctreeNode* NewNode(int32_t level);
    void DeleteNode(KGfxOctreeNode* node);
    void DeleteChildren(KGfxOctreeNode* node);
    void List(KGfxOctreeNode* node);
    void Unlist(KGfxOctreeNode* node);
    void AddToPalette(KGfxOctreeNode* node, uint32_t& index);
    bool IsEntry(const KGfxOctreeNode* node) const
    {
        return node->leaf || node->level == m_depthLimit;
    }

    KGfxOctreeNode* m_root;
    uint8_t* m_palette;
    int32_t m_depthLimit = kLevels;
    uint32_t m_leafCount = 0;
    KGfxOctreeNode* m_reducible[kLevels] = {};
};

// Fills the 256-entry palette and writes one index byte per pixel. The output format and the
// palette count are not used. Source and output may be the same memory when both have one byte
// per pixel and the same pitch. Always true.
bool KGfxQuantizeToPalette(const KGfxPixelFormat& outFormat, uint8_t* out, int32_t outPitch,
                           uint8_t* palette, int32_t paletteCount, const KGfxPixelFormat& srcFormat,
                           const uint8_t* src, int32_t srcPitch, int32_t srcBytesPerPixel,
                           int32_t width, int32_t height);

} // namespace Karvo
