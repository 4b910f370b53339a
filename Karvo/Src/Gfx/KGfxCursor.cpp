/*
 * Draws a pointer picture over a surface and puts back the pixels it covered. Setting an interface
 * and a picture creates a composition surface and one surface per save-under record; position, hot
 * spot and visibility are merely stored until Update acts on them. Update clips the pointer to the
 * screen, then either composes a short move on the primary into one blit or restores, saves and
 * draws in turn. Both ways end in DrawStep, which draws the picture over background already placed
 * in the composition surface. A record's rectangles have meaning only while it is valid.
 */
#include "Gfx/KGfxCursor.h"

#include "Gfx/KGfxElement.h"
#include "Gfx/KGfxInterface.h"
#include "Gfx/KGfxSurface.h"
#include "Gfx/KGfxSurfaceDesc.h"

#include <cstdlib>

namespace Karvo
{

KSYS_DEFINE_CLASS(KGfxCursor, KSysObject)

KGfxCursor::KGfxCursor() = default;

// The surfaces go back through the interface, so it must still exist here unless SetInterface was
// given null before.
KGfxCursor::~KGfxCursor()
{
    FreeSurfaces();
    KSysObject::Release(m_picture);
}

bool KGfxCursor::SetInterface(KGfxInterface* graphics)
{
    // Must come before m_interface changes, because the old interface has to destroy the surfaces
    // it created.
    FreeSurfaces();
    m_interface = graphics;
    if (graphics)
    {
        m_screen = {0, 0, static_cast<int32_t>(graphics->GetMode().width),
                    static_cast<int32_t>(graphics->GetMode().height)};
    }
    // Builds surfaces for the picture already held. With a null interface this returns false,
    // though the detaching is done and the picture is kept.
    return SetImage(m_picture);
}

KGfxSurface* KGfxCursor::CreateCursorSurface() const
{
    KGfxSurfaceDesc desc{};
    desc.flags = KGfxDescCaps | KGfxDescWidth | KGfxDescHeight | KGfxDescPixelFormat |
                 KGfxDescSourceColourKey;
    // Twice the picture's size holds the union of old and new pointer in a one-blit move. At width
    // 32, a move from x 100 to 131 spans 100 to 163, which is 63 of the 64 pixels.
    desc.width = static_cast<uint32_t>(2 * GetWidth());
    desc.height = static_cast<uint32_t>(2 * GetHeight());
    desc.pixelFormat = m_interface->GetMode().pixelFormat;
    desc.caps = kSurfaceCaps;
    desc.sourceColourKey = 0;
    return m_interface->CreateSurface(desc);
}

bool KGfxCursor::SetImage(KGfxElement* picture)
{
    if (!m_interface)
    {
        return false;
    }
    if (picture)
    {
        // The new reference is taken before the old one is released, since SetInterface and
        // Recreate pass the picture already held and its last reference could otherwise go.
        picture->AddRef();
    }
    KGfxElement* old = m_picture;
    m_picture = picture;
    KSysObject::Release(old);
    FreeSurfaces();
    if (!picture)
    {
        // Setting a picture later does not undo this; SetVisible must be called again.
        m_visible = false;
        return true;
    }
    // m_picture has to be set by now, as the surface size is read from it.
    m_composition = CreateCursorSurface();
    for (SaveUnder& record : m_records)
    {
        record.surface = CreateCursorSurface();
    }
    return true;
}

// Replaces every surface with a new one of the same picture. The saved pixels are lost and the
// records become invalid, so the next update has nothing to restore.
bool KGfxCursor::Recreate()
{
    return SetImage(m_picture);
}

void KGfxCursor::FreeSurfaces()
{
    // Surfaces are created through an interface and freed before it is replaced, so without one
    // there are none to free.
    if (!m_interface)
    {
        return;
    }
    m_interface->DestroySurface(m_composition);
    m_composition = nullptr;
    for (SaveUnder& record : m_records)
    {
        m_interface->DestroySurface(record.surface);
        record.surface = nullptr;
        record.valid = false;
    }
}

bool KGfxCursor::SetPosition(int32_t x, int32_t y)
{
    m_x = x;
    m_y = y;
    return true;
}

void KGfxCursor::SetHotSpot(int32_t x, int32_t y)
{
    m_hotX = x;
    m_hotY = y;
}

int32_t KGfxCursor::GetWidth() const
{
    return m_picture ? m_picture->GetWidth() : 0;
}

int32_t KGfxCursor::GetHeight() const
{
    return m_picture ? m_picture->GetHeight() : 0;
}

void KGfxCursor::InvalidateSaveUnder(int32_t record)
{
    if (record >= 0 && record < kRecordCount)
    {
        m_records[record].valid = false;
    }
}

void KGfxCursor::CopySaveUnder(int32_t from, int32_t to)
{
    if (!m_picture || !m_interface || from < 0 || from >= kRecordCount || to < 0 ||
        to >= kRecordCount)
    {
        return;
    }
    SaveUnder& source = m_records[from];
    SaveUnder& target = m_records[to];
    if (source.surface && target.surface)
    {
        // Saved pixels lie within the picture-sized corner at (0, 0), so the rest of the
        // double-sized surface need not be copied.
        target.surface->Blt(0, 0, source.surface, {0, 0, GetWidth(), GetHeight()}, 0);
    }
    target.valid = source.valid;
    target.target = source.target;
    target.source = source.source;
}

KGfxSurface* KGfxCursor::TargetSurface(int32_t target) const
{
    switch (target)
    {
    case TargetPrimary:
        return m_interface->GetPrimary();
    case TargetFrontPage:
        return m_interface->GetFrontPage();
    case TargetBackPage:
        return m_interface->GetBackPage();
    default:
        return nullptr;
    }
}

void KGfxCursor::Update(int32_t target, uint32_t flags, int32_t record)
{
    // A hidden cursor ignores a request containing RequestDraw altogether, its restore part
    // included. To take the pointer off the target after hiding it, ask for RequestRestore without
    // RequestDraw.
    if (!m_picture || !m_interface || (!m_visible && (flags & RequestDraw)) || record < 0 ||
        record >= kRecordCount || !m_records[record].surface || !m_composition)
    {
        return;
    }
    SaveUnder& saved = m_records[record];
    KGfxSurface* surface = TargetSurface(target);
    if (!surface || surface->IsLost() || saved.surface->IsLost() || m_composition->IsLost())
    {
        return;
    }
    const int32_t width = GetWidth();
    const int32_t height = GetHeight();
    KGfxRect visiblePart = {0, 0, width, height};
    const int32_t x0 = m_x - m_hotX;
    const int32_t y0 = m_y - m_hotY;
    KGfxRect shown = {x0, y0, x0 + width, y0 + height};
    if (flags & (RequestSave | RequestDraw))
    {
        // Fully off screen there is nothing to save or draw, but the old pointer must still be
        // removed if asked.
        if (!KGfxIntersectRect(shown, shown, m_screen) || shown.IsEmpty())
        {
            if (flags & RequestRestore)
            {
                RestoreStep(surface, saved);
            }
            return;
        }
        // The clipped area in picture coordinates. With x0 = -3 and width 32, shown runs from 0 to
        // 29 and visiblePart from 3 to 32.
        visiblePart = {shown.left - x0, shown.top - y0, shown.left - x0 + shown.Width(),
                       shown.top - y0 + shown.Height()};
    }
    // The primary is the window's own page, in windowed mode too: no offset to the desktop.
    const bool nearOldSave = saved.valid && std::abs(saved.target.left - x0) < width &&
                             std::abs(saved.target.top - y0) < height;
    if (target == TargetPrimary && (flags & RequestDraw) && nearOldSave)
    {
        MoveInOneBlit(surface, flags, saved, shown, visiblePart, x0, y0);
    }
    else
    {
        MoveInThreeSteps(surface, flags, saved, shown, visiblePart);
    }
}

void KGfxCursor::RestoreStep(KGfxSurface* target, const SaveUnder& record)
{
    if (record.valid)
    {
        target->Blt(record.target.left, record.target.top, record.surface, record.source, 0);
    }
}

// Covers the old pointer whether or not RequestRestore is set, because its saved background is
// part of the composed image. Needs a valid record close to the new position.
void KGfxCursor::MoveInOneBlit(KGfxSurface* target, uint32_t flags, SaveUnder& record,
                               const KGfxRect& shown, const KGfxRect& visiblePart, int32_t x0,
                               int32_t y0)
{
    const KGfxRect old = record.target;
    KGfxRect both;
    KGfxUnionRect(both, shown, old);
    m_composition->SetColour(0);
    const KGfxRect& clip = m_composition->GetClipRect();
    m_composition->FillRect(clip.left, clip.top, clip.right, clip.bottom);
    // Inside the old rectangle the target still shows the pointer, so the background there comes
    // from the record.
    m_composition->Blt(old.left - both.left, old.top - both.top, record.surface, record.source, 0);
    // The rest of the union is clean background on the target.
    const auto strip = [&](const KGfxRect& part)
    { m_composition->Blt(part.left - both.left, part.top - both.top, target, part, 0); };
    // The strips go round the old rectangle and never into it. Old {100, 100, 132, 132} and new
    // {110, 104, 142, 136} need a right strip from x 132 and a bottom strip from y 132; their
    // shared corner is copied twice with the same pixels.
    if (old.left > both.left)
    {
        strip({both.left, both.top, old.left, both.bottom});
    }
    if (old.top > both.top)
    {
        strip({both.left, both.top, both.right, old.top});
    }
    if (old.right < both.right)
    {
        strip({old.right, both.top, both.right, both.bottom});
    }
    if (old.bottom < both.bottom)
    {
        strip({both.left, old.bottom, both.right, both.bottom});
    }
    // Saving has to precede DrawStep, while the composition still holds background alone. The copy
    // starts at (0, 0), so picture coordinates are also record coordinates and visiblePart serves
    // as the source.
    if (flags & RequestSave)
    {
        record.valid = true;
        record.target = shown;
        record.source = visiblePart;
        record.surface->Blt(0, 0, m_composition,
                            {x0 - both.left, y0 - both.top, x0 - both.left + GetWidth(),
                             y0 - both.top + GetHeight()},
                            0);
    }
    DrawStep(target, flags, x0 - both.left, y0 - both.top, {0, 0, both.Width(), both.Height()},
             both.left, both.top);
}

void KGfxCursor::MoveInThreeSteps(KGfxSurface* target, uint32_t flags, SaveUnder& record,
                                  KGfxRect shown, const KGfxRect& visiblePart)
{
    // Restoring comes first, or the save below would pick up the old pointer as background.
    if (flags & RequestRestore)
    {
        RestoreStep(target, record);
    }
    if (flags & RequestSave)
    {
        if (m_visible)
        {
            record.valid = true;
            record.target = shown;
            record.source = visiblePart;
            record.surface->Blt(visiblePart.left, visiblePart.top, target, shown, 0);
        }
        else
        {
            // No pointer will cover the target, so a later restore must not put older pixels back.
            record.valid = false;
        }
    }
    // The background is read from the record, not the target. A draw without a save therefore
    // needs a record that already holds the background of this position.
    m_composition->Blt(visiblePart.left, visiblePart.top, record.surface, record.source, 0);
    DrawStep(target, flags, 0, 0, visiblePart, shown.left, shown.top);
}

void KGfxCursor::DrawStep(KGfxSurface* target, uint32_t flags, int32_t x, int32_t y,
                          const KGfxRect& part, int32_t targetX, int32_t targetY)
{
    if (!(flags & RequestDraw) || !m_visible)
    {
        return;
    }
    m_picture->Update(this);
    // If the lock fails, the blit below still runs and puts down the background without a pointer.
    if (m_composition->Lock())
    {
        m_picture->Draw(m_composition, x, y, this);
        m_composition->Unlock();
    }
    target->Blt(targetX, targetY, m_composition, part, 0);
}

} // namespace Karvo
