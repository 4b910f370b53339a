/*
 * Builds a resizable frame out of the small images in one animation layer. Draw first tiles the
 * centre inside a narrowed viewport, then restores the surface's state and lays corners and edges
 * around it. GetPiece looks the images up again on each draw, so nothing is cached when the
 * animation or layer changes. The tiling helpers work out which positions can touch visible
 * pixels, which keeps the number of draws tied to the visible area even for a huge frame. Their
 * sums are 64-bit because positions near the ends of the 32-bit range would overflow.
 */
#include "Gfx/KGfxElementImageFrame.h"

#include "Gfx/KGfxAnimation.h"
#include "Gfx/KGfxDataName.h"
#include "Gfx/KGfxFactory.h"
#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxImageHeader.h"
#include "Gfx/KGfxSurface.h"
#include "Sys/KSysScriptValue.h"

#include <algorithm>

namespace Karvo
{

KSYS_DEFINE_CLASS(KGfxElementImageFrame, KGfxElement)

namespace
{

// These values serve both as frame numbers in the animation layer and as indexes into the border's
// piece array, so they must follow the order of the animation's frames.
enum PieceIndex : int32_t
{
    kFill = 0,
    kTopLeft = 1,
    kTop = 2,
    kTopRight = 3,
    kLeft = 4,
    kRight = 5,
    kBottomLeft = 6,
    kBottom = 7,
    kBottomRight = 8,
};

// Positions along one axis, [low, high).
struct Span
{
    int64_t low;
    int64_t high;
};

// The part of the surface that drawing can reach: its viewport within its pixels.
KGfxRect VisibleArea(const KGfxSurface& surface)
{
    KGfxRect view;
    if (!KGfxIntersectRect(view, surface.GetViewport(), surface.PixelBounds()))
    {
        return {0, 0, 0, 0};
    }
    return view;
}

// The positions along one axis from which a piece can reach the visible span [low, high): drawn
// at p, a piece lays its pixels from p plus its header offset or, mirrored, from p plus its
// logical size less the offset and its stored size.
Span Reaching(int64_t low, int64_t high, int32_t stored, int32_t logical, int32_t offset)
{
    const int64_t plain = offset;
    const int64_t mirrored = int64_t{logical} - offset - stored;
    // Both layouts are allowed for, so the span may be slightly too wide but not too narrow. For a
    // view of 0 to 100, stored size 10, logical size 20 and offset 4, plain is 4 and mirrored is
    // 6. The result is [0 - 6 - 10 + 1, 100 - 4) = [-15, 96): from -15 the mirrored piece just
    // touches pixel 0, and from 95 the plain one starts at pixel 99.
    return {low - std::max(plain, mirrored) - stored + 1, high - std::min(plain, mirrored)};
}

Span ReachingX(const KGfxImage& image, const KGfxRect& view)
{
    const KGfxImageHeader& header = image.GetHeader();
    return Reaching(view.left, view.right, header.width, header.logicalWidth, header.offsetX);
}

Span ReachingY(const KGfxImage& image, const KGfxRect& view)
{
    const KGfxImageHeader& header = image.GetHeader();
    return Reaching(view.top, view.bottom, header.height, header.logicalHeight, header.offsetY);
}

// Calls draw(at) for at from first while below limit in steps of step, leaving out the steps
// outside reach (nothing for a step of 0), so that the work follows what is visible rather than
// the frame's size.
template <class Draw> void Repeat(int64_t first, int64_t limit, int32_t step, Span reach, Draw draw)
{
    // A missing piece has size 0 and ends here. Without this test the division below would fail
    // and the loop would not advance.
    if (step <= 0)
    {
        return;
    }
    int64_t at = first;
    if (reach.low > first)
    {
        // Skips whole steps only, so the pattern keeps its phase. With first 10, step 16 and
        // reach.low 100, the skip is 90 / 16 * 16 = 80 and drawing starts at 90, at or just before
        // the first position that matters.
        at += (reach.low - first) / step * step;
    }
    const int64_t end = std::min(limit, reach.high);
    for (; at < end; at += step)
    {
        draw(static_cast<int32_t>(at));
    }
}

} // namespace

KGfxElementImageFrame::~KGfxElementImageFrame()
{
    KSysObject::Release(m_animation);
}

void KGfxElementImageFrame::SetSize(int32_t width, int32_t height)
{
    m_width = width;
    m_height = height;
}

void KGfxElementImageFrame::SetAnimation(KGfxAnimation* animation)
{
    // Taking the new reference first keeps the animation alive when the same one is set again.
    if (animation)
    {
        animation->AddRef();
    }
    KGfxAnimation* old = m_animation;
    m_animation = animation;
    KSysObject::Release(old);
}

bool KGfxElementImageFrame::ReadAttributes(const KSysScriptValue& attributes)
{
    if (!KGfxElement::ReadAttributes(attributes))
    {
        return false;
    }
    const KSysScriptValue* name = attributes.FindChild("Animation");
    if (!name || name->GetKind() != KSysScriptValue::String)
    {
        return false;
    }
    KGfxFactory* factory = KGfxFactory::GetFactory();
    const KSysString fileName = name->GetString();
    // An animation that cannot be loaded does not fail the description; size and margins are still
    // read, and Draw does nothing while no animation is held.
    if (factory && KGfxIsSafeDataName(fileName))
    {
        if (KGfxAnimation* animation = factory->LoadAnimation(fileName, nullptr))
        {
            SetAnimation(animation);
            factory->Release(animation);
        }
    }
    if (const KSysScriptValue* size = attributes.FindChild("Size"))
    {
        int32_t values[2];
        // A malformed size or margin fails the whole read, but what was set before it, such as the
        // animation, stays in place.
        if (!ReadNumbers(size, values, 2))
        {
            return false;
        }
        SetSize(values[0], values[1]);
    }
    if (const KSysScriptValue* margin = attributes.FindChild("InteriorMargin"))
    {
        int32_t values[2];
        if (!ReadIntegers(margin, values, 2))
        {
            return false;
        }
        SetMargins({values[0], values[1]});
    }
    return true;
}

KGfxElementImageFrame::Piece KGfxElementImageFrame::GetPiece(int32_t frame) const
{
    const KGfxAnimFrame* record = m_animation->GetFrame(m_layer, frame);
    // A missing record, a record marked as having no image and a failed image lookup all give the
    // same empty piece with zero sizes. Callers must have checked m_animation. The sizes are the
    // stored ones, not the logical ones, and they set the tiling step.
    KGfxImage* image = record && record->image != KGfxAnimFrame::kNoImage
                           ? m_animation->GetImage(record->image)
                           : nullptr;
    if (!image)
    {
        return {nullptr, 0, 0};
    }
    return {image, image->GetHeader().width, image->GetHeader().height};
}

uint32_t KGfxElementImageFrame::PieceFlags(int32_t frame) const
{
    const KGfxAnimFrame* record = m_animation->GetFrame(m_layer, frame);
    return record ? record->flags : 0;
}

void KGfxElementImageFrame::Draw(KGfxSurface* surface, int32_t x, int32_t y, KSysObject*)
{
    if (!m_animation)
    {
        return;
    }
    // The far edges are added in 64 bits and capped: x = 2147483600 with width 100 gives right =
    // 2147483647 instead of wrapping to a negative number.
    const KGfxRect frame = {
        x, y, static_cast<int32_t>(std::min<int64_t>(int64_t{x} + m_width, INT32_MAX)),
        static_cast<int32_t>(std::min<int64_t>(int64_t{y} + m_height, INT32_MAX))};
    KGfxSurfaceDrawState saved;
    // DrawFill narrows the viewport to the inner area. The state has to be put back before the
    // border is drawn, or the border would be cut off there, and the caller would also get the
    // surface back changed.
    surface->GetDrawState(saved);
    DrawFill(surface, frame);
    surface->SetDrawState(saved);
    // With a single frame there is only the fill, so the border lookups are skipped.
    if (m_animation->GetFrameCount() == 1)
    {
        return;
    }
    DrawBorder(surface, frame);
}

void KGfxElementImageFrame::DrawFill(KGfxSurface* surface, const KGfxRect& frame)
{
    const Piece fill = GetPiece(kFill);
    if (!fill.image || fill.width <= 0 || fill.height <= 0)
    {
        return;
    }
    // The inset is taken from both sides: a frame from 0 to 100 with an inset of 8 is filled from
    // 8 to 92.
    const KGfxRect inner = {frame.left + m_fillInset.x, frame.top + m_fillInset.y,
                            frame.right - m_fillInset.x, frame.bottom - m_fillInset.y};
    KGfxRect view;
    // The viewport cuts the last row and column of tiles at the inner edge, since Repeat draws
    // whole tiles. An inner area with nothing visible draws nothing.
    if (!KGfxIntersectRect(view, inner, surface->GetViewport()) || view.IsEmpty() ||
        !surface->SetViewport(view))
    {
        return;
    }
    const uint32_t flags = PieceFlags(kFill);
    // Read after SetVertical narrowing of the viewport, so tiles outside the inner area are left
    // out too.
    const KGfxRect visible = VisibleArea(*surface);
    // Tiles count from the inner area's own corner, so the pattern moves with the frame rather
    // than staying fixed to the surface.
    Repeat(inner.top, inner.bottom, fill.height, ReachingY(*fill.image, visible),
           [&](int32_t rowY)
           {
               Repeat(inner.left, inner.right, fill.width, ReachingX(*fill.image, visible),
                      [&](int32_t columnX)
                      { fill.image->Draw(surface, columnX, rowY, -1, -1, 0, 0, flags, 0); });
           });
}

void KGfxElementImageFrame::DrawBorder(KGfxSurface* surface, const KGfxRect& frame)
{
    Piece pieces[kPieceCount];
    // Slot 0, the fill, is not set here and must not be read from this array.
    for (int32_t index = kTopLeft; index < kPieceCount; ++index)
    {
        pieces[index] = GetPiece(index);
    }
    const uint32_t flags = PieceFlags(kRight);
    const auto draw = [&](int32_t index, int64_t left, int64_t top)
    {
        if (pieces[index].image)
        {
            pieces[index].image->Draw(surface, static_cast<int32_t>(left),
                                      static_cast<int32_t>(top), -1, -1, 0, 0, flags, 0);
        }
    };
    const Piece& topLeft = pieces[kTopLeft];
    // The room left between the corners. At zero or below the corners meet or overlap, and the
    // edges along that axis are left out.
    const int64_t spanX =
        int64_t{frame.right} - pieces[kTopRight].width - topLeft.width - frame.left;
    const int64_t spanY =
        int64_t{frame.bottom} - pieces[kBottomLeft].height - topLeft.height - frame.top;
    const int64_t bottomRow = int64_t{frame.bottom} - pieces[kBottomLeft].height;

    draw(kTopLeft, frame.left, frame.top);
    draw(kBottomLeft, frame.left, bottomRow);
    // By now Draw has restored the caller's viewport, so this covers the outer rim that the fill's
    // viewport shut out.
    const KGfxRect visible = VisibleArea(*surface);
    const auto reachX = [&](int32_t index) {
        return pieces[index].image ? ReachingX(*pieces[index].image, visible) : Span{0, 0};
    };
    const auto reachY = [&](int32_t index) {
        return pieces[index].image ? ReachingY(*pieces[index].image, visible) : Span{0, 0};
    };
    if (spanX > 0)
    {
        // For a frame from 0 to 100 with corners 16 wide, top pieces start from 16 and below 84.
        // Pieces 20 wide go to 16, 36, 56 and 76, and the last one runs on to 96, into the
        // corner's area.
        const int64_t first = int64_t{frame.left} + topLeft.width;
        const int64_t limit = int64_t{frame.right} - topLeft.width;
        Repeat(first, limit, pieces[kTop].width, reachX(kTop),
               [&](int32_t at) { draw(kTop, at, frame.top); });
        Repeat(first, limit, pieces[kBottom].width, reachX(kBottom),
               [&](int32_t at)
               { draw(kBottom, at, int64_t{frame.bottom} - pieces[kBottom].height); });
    }
    // Drawn after the top edge so that the corner lies over the part of the last edge piece that
    // runs past its limit.
    draw(kTopRight, int64_t{frame.right} - pieces[kTopRight].width, frame.top);
    if (spanY > 0)
    {
        const int64_t first = int64_t{frame.top} + topLeft.height;
        const int64_t limit = int64_t{frame.bottom} - topLeft.height;
        Repeat(first, limit, pieces[kLeft].height, reachY(kLeft),
               [&](int32_t at) { draw(kLeft, frame.left, at); });
        Repeat(first, limit, pieces[kRight].height, reachY(kRight),
               [&](int32_t at) { draw(kRight, int64_t{frame.right} - pieces[kRight].width, at); });
    }
    // Comes last for the same reason: both the bottom and the right edge can run into this corner.
    draw(kBottomRight, int64_t{frame.right} - pieces[kBottomRight].width, bottomRow);
}

} // namespace Karvo
