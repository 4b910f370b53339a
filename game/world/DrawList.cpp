/*
 * Draws the floor tiles and object pictures gathered for a frame, by pixel copies in software or
 * by blits from cached copies in hardware mode. A frame runs as ResetCounters, then the Add calls
 * and NewRecord, then Draw, which takes inner tiles, edge tiles and objects in that order so that
 * objects cover the floor. CopyOf links the hardware path to the copy cache and fills floor copies
 * by way of the spare surface. The cache, spare surface and statistics are shared by the process,
 * while the lists, records and mode belong to one DrawList.
 */
#include "world/DrawList.h"

#include "world/SpriteCopyCache.h"
#include "world/art/IsoAnimation.h"

#include "app/match/Game.h"

#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxInterface.h"
#include "Gfx/KGfxPixelOps.h"
#include "Gfx/KGfxSurface.h"
#include "Gfx/KGfxSurfaceDesc.h"
#include "Sys/KSysApp.h"
#include "Sys/KSysClock.h"
#include "Sys/KSysLog.h"

#include <cstring>

using Karvo::KGfxImage;
using Karvo::KGfxInterface;
using Karvo::KGfxRect;
using Karvo::KGfxSurface;
using Karvo::KSysLog;

DrawList::Statistics DrawList::s_statistics = {};

namespace
{

constexpr int32_t kListCapacity = 32;
// Two bytes a pixel, 64 * 2 = 128, which holds only for the 16-bit format that CanCopyRaw insists
// on.
constexpr int32_t kTileRowBytes = DrawList::kTileSize * 2;
// The colour word of pure green (red in the low byte), the key of every object copy.
constexpr uint32_t kKeyColour = 0x00FF00;

DrawList* s_drawList = nullptr;

// The copies in video memory and the surface that stages floor tiles on their way there: one
// of each for the process.
SpriteCopyCache s_cache;
KGfxSurface* s_spareSurface = nullptr;

uint32_t NowMilliseconds()
{
    // Cut to 32 bits. Timed subtracts unsigned values, so an interval across the wrap still comes
    // out right: 0x10 - 0xFFFFFFF0 = 0x20, or 32 ms.
    return static_cast<uint32_t>(Karvo::KSysClock::Now());
}

// Runs the step and adds the milliseconds it took to the sum.
template <class Step> auto Timed(uint32_t& sum, Step step)
{
    const uint32_t start = NowMilliseconds();
    // The destructor adds the time after step() has produced its result, so the same code serves
    // steps that return a bool and steps that return nothing.
    struct AddOnExit
    {
        uint32_t& sum;
        uint32_t start;
        ~AddOnExit() { sum += NowMilliseconds() - start; }
    } add{sum, start};
    return step();
}

KGfxInterface* ApplicationDisplay()
{
    Karvo::KSysApp* app = Karvo::KSysApp::GetApp();
    return app ? app->GetVideoInterface() : nullptr;
}

// Whether an inner tile can be copied row by row: a plain 64 x 64 picture of the back buffer's
// format with 128-byte rows, whose destination lies inside the locked pixels.
bool CanCopyRaw(const KGfxImage& picture, const KGfxSurface& surface, int32_t x, int32_t y)
{
    const Karvo::KGfxImageHeader& header = picture.GetHeader();
    // The row copy reads 128 * 64 = 8192 bytes straight from the picture, so the data must be
    // unencoded, tightly packed and at least that long.
    const bool plainTile =
        header.IsPlain() && (header.flags & Karvo::KGfxImageHeader::FlagRunEncoded) == 0 &&
        header.width == DrawList::kTileSize && header.height == DrawList::kTileSize &&
        header.pitch == static_cast<uint32_t>(kTileRowBytes) &&
        header.dataSize >= static_cast<uint32_t>(kTileRowBytes * DrawList::kTileSize) &&
        picture.GetPixels() != nullptr;
    const Karvo::KGfxSurfaceDesc& desc = surface.GetDesc();
    if (!plainTile || desc.GetPixels() == nullptr || surface.GetPixelFormat().bitsPerPixel != 16 ||
        header.pixelFormat != desc.GetPixelFormat())
    {
        return false;
    }
    // The tile must fit whole: on a surface 640 wide, left may be 0 to 576. The sums are done in
    // 64 bits so that extreme coordinates cannot overflow into the valid range.
    const int64_t left = surface.ToSurfaceX(x);
    const int64_t top = surface.ToSurfaceY(y);
    return left >= 0 && top >= 0 && left + DrawList::kTileSize <= surface.GetWidth() &&
           top + DrawList::kTileSize <= surface.GetHeight() &&
           desc.GetPitch() >= static_cast<int32_t>(surface.GetWidth() * 2);
}

void CopyTileRows(const KGfxImage& picture, KGfxSurface& surface, int32_t x, int32_t y)
{
    // Checks nothing itself, so CanCopyRaw must have accepted the same arguments. For surface
    // position (10, 2) and a pitch of 1280, copying starts 2 * 1280 + 10 * 2 = 2580 bytes in.
    const int32_t pitch = surface.GetDesc().GetPitch();
    uint8_t* destination = surface.GetDesc().GetPixels() +
                           static_cast<ptrdiff_t>(surface.ToSurfaceY(y)) * pitch +
                           static_cast<ptrdiff_t>(surface.ToSurfaceX(x)) * 2;
    const uint8_t* source = picture.GetPixels();
    for (int32_t row = 0; row < DrawList::kTileSize; ++row)
    {
        std::memcpy(destination, source, kTileRowBytes);
        // The surface's rows may be longer than the tile's 128 bytes, so the two pointers advance
        // by different amounts.
        destination += pitch;
        source += kTileRowBytes;
    }
}

// Fills an object copy: pure green everywhere, the picture drawn from the copy's top-left
// corner, and pure green as the source key.
void RefreshCopy(KGfxSurface* copy, KGfxImage* picture)
{
    // Pixels that the picture leaves untouched keep this green, and the keyed blit then skips
    // them.
    copy->SetColour(copy->GetPixelFormat().PackColour(0, 255, 0, 0));
    const KGfxRect& clip = copy->GetClipRect();
    copy->FillRect(clip.left, clip.top, clip.right, clip.bottom);
    copy->Lock();
    const Karvo::KGfxImageHeader& header = picture->GetHeader();
    // The negated offsets cancel the picture's own, so an offset of -20 is drawn at 20 and lands
    // on column 0. BlitObjects adds the offsets back when it places the copy.
    picture->Draw(copy, -header.offsetX, -header.offsetY, -1, -1, 0, 0, 0, 0);
    copy->Unlock();
    // The key has to be the green filled in above, or the background would show as a solid box
    // around the object.
    copy->SetColourKey(kKeyColour, 0xFFFFFFFFu);
}

KGfxRect WholeOf(const KGfxSurface& surface)
{
    return {0, 0, static_cast<int32_t>(surface.GetWidth()),
            static_cast<int32_t>(surface.GetHeight())};
}

} // namespace

void DrawList::CreateGlobal()
{
    if (s_drawList == nullptr)
    {
        s_drawList = new DrawList();
    }
}

DrawList* DrawList::GetGlobal()
{
    return s_drawList;
}

DrawList::DrawList()
{
    m_innerTiles.Grow(kListCapacity, kListCapacity);
    m_edgeTiles.Grow(kListCapacity, kListCapacity);
    m_objects.Grow(kListCapacity, kListCapacity);
    m_recordPool.Grow(kRecordsPerGrowth, kRecordsPerGrowth);
    GrowPool();
}

DrawList::~DrawList()
{
    // Only pool records are owned. Tile records live inside the object, pictures and animations
    // belong to others, and the shared video surfaces stay for other draw lists.
    for (int32_t index = 0; index < m_recordPool.GetSize(); ++index)
    {
        delete m_recordPool[index];
    }
}

const SpriteCopyCache& DrawList::GetCache() const
{
    return s_cache;
}

KGfxSurface* DrawList::GetSpareSurface() const
{
    return s_spareSurface;
}

// The frame's records

void DrawList::ResetCounters()
{
    // Lists and counts go back together, because the records they point to are handed out again
    // from the first one. Pool records stay allocated for the next frame.
    m_innerTiles.SetSize(0);
    m_edgeTiles.SetSize(0);
    m_objects.SetSize(0);
    m_tileRecordCount = 0;
    m_drawRecordCount = 0;
}

void DrawList::GrowPool()
{
    for (int32_t count = 0; count < kRecordsPerGrowth; ++count)
    {
        // Each record is allocated on its own, so pointers already handed out stay valid when the
        // pool array grows.
        m_recordPool.Add(new DrawRecord{});
    }
}

DrawList::DrawRecord* DrawList::NewRecord()
{
    // With 64 records in use and a pool of 64, the pool grows to 128 and record 64 is returned. A
    // reused record still holds its old values, so the caller must set every field.
    if (m_drawRecordCount >= m_recordPool.GetSize())
    {
        GrowPool();
    }
    return m_recordPool[m_drawRecordCount++];
}

DrawList::TileRecord* DrawList::NextTileRecord(KGfxImage* image, int32_t x, int32_t y)
{
    // Inner and edge tiles share this limit: after 100 inner tiles, 30 edge tiles still fit and
    // the next tile of either kind is refused.
    if (m_tileRecordCount >= kTileRecords)
    {
        return nullptr;
    }
    TileRecord* record = &m_tileRecords[m_tileRecordCount++];
    *record = {image, x, y};
    return record;
}

bool DrawList::AddInnerTile(KGfxImage* image, int32_t x, int32_t y)
{
    TileRecord* record = NextTileRecord(image, x, y);
    if (record)
    {
        m_innerTiles.Add(record);
    }
    return record != nullptr;
}

bool DrawList::AddEdgeTile(KGfxImage* image, int32_t x, int32_t y)
{
    TileRecord* record = NextTileRecord(image, x, y);
    if (record)
    {
        m_edgeTiles.Add(record);
    }
    return record != nullptr;
}

// Drawing

void DrawList::Draw(KGfxSurface* backBuffer)
{
    if (backBuffer == nullptr)
    {
        return;
    }
    const Game* game = Game::Get();
    const bool seeThrough = game->m_seeThrough;
    const bool layers = game->m_layerOption;
    // Software drawing writes pixels directly and so works under the locks the caller holds.
    if (!m_hardwareMode)
    {
        Timed(s_statistics.tileTime,
              [&]
              {
                  DrawInnerTiles(backBuffer);
                  DrawEdgeTiles(backBuffer);
              });
        Timed(s_statistics.objectTime, [&] { DrawObjects(backBuffer, seeThrough, layers); });
        CountFrame();
        return;
    }

    // The blits need the surface unlocked, so every lock the caller holds is released here and the
    // same number is taken again below.
    const int32_t locks = backBuffer->GetLockCount();
    Timed(s_statistics.lockTime,
          [&]
          {
              for (int32_t count = 0; count < locks; ++count)
              {
                  backBuffer->Unlock();
              }
          });
    // The tests stop at the first failure, so a failed inner tile skips the edge tiles and the
    // objects as well.
    const bool drawn =
        Timed(s_statistics.tileTime,
              [&] {
                  return BlitTiles(backBuffer, m_innerTiles) && BlitTiles(backBuffer, m_edgeTiles);
              }) &&
        Timed(s_statistics.objectTime, [&] { return BlitObjects(backBuffer); });
    if (!drawn)
    {
        // The switch takes effect at the next Draw. This frame keeps what was blitted before the
        // failure and is left out of the frame count.
        m_hardwareMode = false;
        KSysLog("Reverting to software.\n");
    }
    // Runs after a failure too, since the caller expects its locks back either way. Releasing and
    // retaking add to the same sum.
    Timed(s_statistics.lockTime,
          [&]
          {
              for (int32_t count = 0; count < locks; ++count)
              {
                  backBuffer->Lock();
              }
          });
    if (drawn)
    {
        CountFrame();
    }
}

void DrawList::CountFrame()
{
    // The sums build up over 50 frames, are logged if the switch is on, and are cleared in either
    // case.
    if (++s_statistics.frames < kStatisticsFrames)
    {
        return;
    }
    if (m_statisticsSwitch)
    {
        // Turns sums into averages per frame: 600 hits over 50 frames are logged as 12.0. Times
        // lose their fraction, so 49 ms in all shows as 0.
        constexpr double kPerFrame = 1.0 / kStatisticsFrames;
        KSysLog("Hardware: %s  Hits: %3.1f  Misses: %3.1f\n", m_hardwareMode ? "On" : "Off",
                s_statistics.hits * kPerFrame, s_statistics.misses * kPerFrame);
        KSysLog("Lock: %4d  Tiles: %4d  Objects: %4d\n",
                static_cast<int32_t>(s_statistics.lockTime * kPerFrame),
                static_cast<int32_t>(s_statistics.tileTime * kPerFrame),
                static_cast<int32_t>(s_statistics.objectTime * kPerFrame));
    }
    s_statistics = {};
}

void DrawList::DrawInnerTiles(KGfxSurface* backBuffer) const
{
    for (int32_t index = 0; index < m_innerTiles.GetSize(); ++index)
    {
        const TileRecord& tile = *m_innerTiles[index];
        if (tile.image == nullptr)
        {
            continue;
        }
        if (CanCopyRaw(*tile.image, *backBuffer, tile.x, tile.y))
        {
            CopyTileRows(*tile.image, *backBuffer, tile.x, tile.y);
        }
        else
        {
            // The qualified call runs KGfxImage's own Draw even if the picture's class overrides
            // it.
            tile.image->KGfxImage::Draw(backBuffer, tile.x, tile.y, -1, -1, 0, 0, 0, 0);
        }
    }
}

void DrawList::DrawEdgeTiles(KGfxSurface* backBuffer) const
{
    for (int32_t index = 0; index < m_edgeTiles.GetSize(); ++index)
    {
        const TileRecord& tile = *m_edgeTiles[index];
        if (tile.image != nullptr)
        {
            tile.image->KGfxImage::Draw(backBuffer, tile.x, tile.y, -1, -1, 0, 0, 0, 0);
        }
    }
}

void DrawList::DrawObjects(KGfxSurface* backBuffer, bool seeThrough, bool layers) const
{
    for (int32_t index = 0; index < m_objects.GetSize(); ++index)
    {
        const DrawRecord& record = *m_objects[index];
        IsoAnimation* animation = record.animation;
        if (animation == nullptr)
        {
            continue;
        }
        for (int32_t layer = 0; layer < animation->GetLayerCount(); ++layer)
        {
            const Karvo::KGfxAnimFrame* frame = animation->GetFrame(layer, record.frame);
            if (frame == nullptr || frame->image == Karvo::KGfxAnimFrame::kNoImage)
            {
                continue;
            }
            // Flags set on the frame and flags set on the object both apply.
            uint32_t flags = frame->flags | record.flags;
            if (animation->GetLayerWord(layer) == kOverlayLayer)
            {
                if (!layers)
                {
                    continue;
                }
                // Set before the test below, so with see-through off an overlay is still drawn,
                // but without this flag.
                flags |= kSeeThroughFlags;
            }
            if (!seeThrough)
            {
                // Clears the bit whether it came from the frame, the record or the overlay rule:
                // 0x20001 becomes 0x1.
                flags &= ~kSeeThroughFlags;
            }
            if (KGfxImage* picture = animation->GetImage(frame->image))
            {
                picture->Draw(backBuffer, frame->x + record.x, frame->y + record.y, -1, -1, 0, 0,
                              flags, 0);
            }
        }
    }
}

KGfxSurface* DrawList::CopyOf(KGfxSurface* backBuffer, KGfxImage* picture, bool tile)
{
    SpriteCopyCache::SpriteCopy* entry = s_cache.Find(picture);
    if (entry != nullptr)
    {
        ++s_statistics.hits;
    }
    else
    {
        KGfxSurface* copy = s_cache.CreateCopySurface(backBuffer->GetInterface(), *picture);
        // Nothing is cached yet at this point, and the null travels up through BlitTiles or
        // BlitObjects to end hardware mode.
        if (copy == nullptr)
        {
            return nullptr;
        }
        if (tile)
        {
            if (!FillTileCopy(backBuffer, copy, picture))
            {
                // The copy is not in the cache until Add, so it has to be destroyed here or it
                // would leak.
                copy->Destroy();
                return nullptr;
            }
        }
        else
        {
            RefreshCopy(copy, picture);
        }
        entry = s_cache.Add(picture, copy);
        ++s_statistics.misses;
    }
    // Marks the copy as just used, on hits and misses alike, which keeps the eviction order right.
    s_cache.Touch(entry);
    // Restoring a lost surface gives back its memory but not its pixels, so the picture is drawn
    // into it again.
    if (entry->copy->IsLost())
    {
        entry->copy->Restore();
        RefreshCopy(entry->copy, picture);
    }
    return entry->copy;
}

bool DrawList::FillTileCopy(KGfxSurface* backBuffer, KGfxSurface* copy, KGfxImage* picture)
{
    // Made on first need, on the back buffer's display, if no earlier call has made it.
    if (s_spareSurface == nullptr)
    {
        CreateSpareSurface(backBuffer->GetInterface());
    }
    if (s_spareSurface == nullptr)
    {
        return false;
    }
    // The tile is drawn in system memory and reaches the copy in one blit. The surface is unlocked
    // before it serves as the blit's source.
    s_spareSurface->Lock();
    picture->KGfxImage::Draw(s_spareSurface, 0, 0, -1, -1, 0, 0, 0, 0);
    s_spareSurface->Unlock();
    copy->Blt(0, 0, s_spareSurface, WholeOf(*s_spareSurface), 0);
    return true;
}

bool DrawList::BlitTiles(KGfxSurface* backBuffer, const Karvo::KSysArrayOf<TileRecord*>& tiles)
{
    for (int32_t index = 0; index < tiles.GetSize(); ++index)
    {
        const TileRecord& tile = *tiles[index];
        if (tile.image == nullptr)
        {
            // A record without an image is passed over and does not count as a failure.
            continue;
        }
        KGfxSurface* copy = CopyOf(backBuffer, tile.image, true);
        if (copy == nullptr)
        {
            return false;
        }
        backBuffer->Blt(tile.x, tile.y, copy, WholeOf(*copy), 0);
    }
    return true;
}

bool DrawList::BlitObjects(KGfxSurface* backBuffer)
{
    for (int32_t index = 0; index < m_objects.GetSize(); ++index)
    {
        const DrawRecord& record = *m_objects[index];
        IsoAnimation* animation = record.animation;
        if (animation == nullptr)
        {
            continue;
        }
        for (int32_t layer = 0; layer < animation->GetLayerCount(); ++layer)
        {
            const Karvo::KGfxAnimFrame* frame = animation->GetFrame(layer, record.frame);
            // Overlay layers are left out in hardware mode, whatever the layer option says.
            if (frame == nullptr || frame->image == Karvo::KGfxAnimFrame::kNoImage ||
                animation->GetLayerWord(layer) == kOverlayLayer)
            {
                continue;
            }
            KGfxImage* picture = animation->GetImage(frame->image);
            if (picture == nullptr)
            {
                continue;
            }
            KGfxSurface* copy = CopyOf(backBuffer, picture, false);
            if (copy == nullptr)
            {
                return false;
            }
            const Karvo::KGfxImageHeader& header = picture->GetHeader();
            // The copy starts at the picture's top-left pixel, so the picture's offsets are added
            // here. With offset -20, frame x 5 and object x 100 the blit goes to 85.
            backBuffer->Blt(header.offsetX + frame->x + record.x,
                            header.offsetY + frame->y + record.y, copy, WholeOf(*copy),
                            Karvo::KGfxBltKeyed);
        }
    }
    return true;
}

// Video surfaces

void DrawList::ReleaseVideoSurfaces()
{
    if (s_spareSurface != nullptr)
    {
        s_spareSurface->Destroy();
        // Nulled so that CreateSpareSurface, which leaves an existing surface alone, makes a new
        // one.
        s_spareSurface = nullptr;
    }
    s_cache.ReleaseAll();
}

void DrawList::CreateSpareSurface()
{
    CreateSpareSurface(ApplicationDisplay());
}

void DrawList::CreateSpareSurface(KGfxInterface* display)
{
    if (display == nullptr || s_spareSurface != nullptr)
    {
        return;
    }
    Karvo::KGfxSurfaceDesc desc;
    // The format is that of the current display mode, so the surface must be made after a mode
    // change, not before.
    desc.Set(kTileSize, kTileSize, display->GetMode().pixelFormat, 0, nullptr);
    desc.caps = Karvo::KGfxCapsOffscreenPlain | Karvo::KGfxCapsSystemMemory;
    s_spareSurface = display->CreateSurface(desc);
}

void DrawList::ReleaseAndRestoreVideo()
{
    // Releasing comes first: with the old surface still in place the create call would do nothing,
    // and no spare surface would remain.
    ReleaseVideoSurfaces();
    CreateSpareSurface();
}
