#pragma once

#include "Gfx/KGfxRect.h"

#include <cstdint>

namespace Karvo
{

// Region types; the numbers are those of Win32's region types.
enum KGfxRegionType : int32_t
{
    KGfxRegionEmpty = 1,
    KGfxRegionSimple = 2,  // exactly the bounding box
    KGfxRegionComplex = 3, // a band list; the box is only an upper bound of the covered pixels
};

// A set of pixels stored as horizontal bands of x-spans. Band and span coordinates are 16-bit.
// Nodes come from process-wide record pools shared by all regions (main thread only).
class KGfxRegion
{
public:
    struct Span
    {
        Span* next;
        int16_t x;
    };
    // A band covers its row up to the next band's row; the last band has no spans.
    struct Band
    {
        Band* next;
        Span* spans;
        int16_t y;
    };
    struct RectNode
    {
        RectNode* next;
        KGfxRect rect;
    };

    KGfxRegion() = default;
    explicit KGfxRegion(const KGfxRect& rect);
    ~KGfxRegion();
    // Copies are made by a union into an empty region.
    KGfxRegion(const KGfxRegion&) = delete;
    KGfxRegion& operator=(const KGfxRegion&) = delete;

    void SetEmpty();
    int32_t GetType() const;
    int32_t GetBox(KGfxRect& box) const;

    // this = this + other moved by (dx, dy).
    int32_t Union(const KGfxRegion& other, int32_t dx, int32_t dy);
    int32_t UnionRect(const KGfxRect& rect, int32_t dx, int32_t dy);
    int32_t Intersect(const KGfxRegion& other);
    int32_t IntersectRect(const KGfxRect& rect);
    int32_t Subtract(const KGfxRegion& other);
    int32_t SubtractRect(const KGfxRect& rect);
    int32_t Offset(int32_t dx, int32_t dy);

    // Whether any pixel of the rectangle is covered.
    bool RectInRegion(const KGfxRect& rect) const;
    // Merges successive bands with equal, non-empty span lists.
    void Coalesce();
    // A snapshot of the region as rectangles, top to bottom and left to right within a band.
    int32_t BuildRectList(bool coalesceFirst);
    // index must be below the count BuildRectList returned.
    void GetRect(int32_t index, KGfxRect& rect) const;
    // Writes the rectangle list to the log.
    void Dump();

    const Band* GetBands() const { return m_bands; }
    bool IsCoalesced() const { return m_coalesced; }

private:
    // This region's bands, made from its box when it has none; the region keeps none of them.
    Band* DetachBands();
    void FreeRectList();

    bool m_coalesced = false;
    KGfxRect m_box{};
    Band* m_bands = nullptr;
    RectNode* m_firstRect = nullptr;
    int32_t m_rectCount = 0;
    // Where the last GetRect stopped, so that walking the list in order stays linear.
    mutable const RectNode* m_cursorNode = nullptr;
    mutable int32_t m_cursorIndex = 0;
};

} // namespace Karvo
