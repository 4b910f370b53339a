#include "Gfx/KGfxElementImageFrame.h"

#include "Gfx/KGfxAnimation.h"
#include "Gfx/KGfxDataName.h"
#include "Gfx/KGfxFactory.h"
#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxSurface.h"
#include "Sys/KSysScriptValue.h"

#include <algorithm>

namespace Karvo
{

KSYS_DEFINE_CLASS(KGfxElementImageFrame, KGfxElement)

namespace
{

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

// Calls draw(at) from first while at < limit in steps of step; nothing for a step of 0.
template <class Draw> void Repeat(int64_t first, int64_t limit, int32_t step, Draw draw)
{
    if (step <= 0)
    {
        return;
    }
    for (int64_t at = first; at < limit; at += step)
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
    const KGfxRect frame = {
        x, y, static_cast<int32_t>(std::min<int64_t>(int64_t{x} + m_width, INT32_MAX)),
        static_cast<int32_t>(std::min<int64_t>(int64_t{y} + m_height, INT32_MAX))};
    KGfxSurfaceDrawState saved;
    surface->GetDrawState(saved);
    DrawFill(surface, frame);
    surface->SetDrawState(saved);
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
    const KGfxRect inner = {frame.left + m_fillInset.x, frame.top + m_fillInset.y,
                            frame.right - m_fillInset.x, frame.bottom - m_fillInset.y};
    KGfxRect view;
    if (!KGfxIntersectRect(view, inner, surface->GetViewport()) || view.IsEmpty() ||
        !surface->SetViewport(view))
    {
        return;
    }
    const uint32_t flags = PieceFlags(kFill);
    Repeat(inner.top, inner.bottom, fill.height,
           [&](int32_t rowY)
           {
               Repeat(inner.left, inner.right, fill.width,
                      [&](int32_t columnX)
                      { fill.image->Draw(surface, columnX, rowY, -1, -1, 0, 0, flags, 0); });
           });
}

void KGfxElementImageFrame::DrawBorder(KGfxSurface* surface, const KGfxRect& frame)
{
    Piece pieces[kPieceCount];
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
    const int64_t spanX =
        int64_t{frame.right} - pieces[kTopRight].width - topLeft.width - frame.left;
    const int64_t spanY =
        int64_t{frame.bottom} - pieces[kBottomLeft].height - topLeft.height - frame.top;
    const int64_t bottomRow = int64_t{frame.bottom} - pieces[kBottomLeft].height;

    draw(kTopLeft, frame.left, frame.top);
    draw(kBottomLeft, frame.left, bottomRow);
    if (spanX > 0)
    {
        const int64_t first = int64_t{frame.left} + topLeft.width;
        const int64_t limit = int64_t{frame.right} - topLeft.width;
        Repeat(first, limit, pieces[kTop].width, [&](int32_t at) { draw(kTop, at, frame.top); });
        Repeat(first, limit, pieces[kBottom].width,
               [&](int32_t at)
               { draw(kBottom, at, int64_t{frame.bottom} - pieces[kBottom].height); });
    }
    draw(kTopRight, int64_t{frame.right} - pieces[kTopRight].width, frame.top);
    if (spanY > 0)
    {
        const int64_t first = int64_t{frame.top} + topLeft.height;
        const int64_t limit = int64_t{frame.bottom} - topLeft.height;
        Repeat(first, limit, pieces[kLeft].height,
               [&](int32_t at) { draw(kLeft, frame.left, at); });
        Repeat(first, limit, pieces[kRight].height,
               [&](int32_t at) { draw(kRight, int64_t{frame.right} - pieces[kRight].width, at); });
    }
    draw(kBottomRight, int64_t{frame.right} - pieces[kBottomRight].width, bottomRow);
}

} // namespace Karvo
