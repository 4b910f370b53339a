#pragma once

#include "Sys/KSysArray.h"

#include <cstdint>

namespace Karvo
{
class KGfxImage;
class KGfxInterface;
class KGfxSurface;
} // namespace Karvo

class IsoAnimation;
class SpriteCopyCache;

// What one frame of the world draws, drawn into the back buffer: the floor tiles that the view
// covers and the object pictures in isometric order. In software (the default) inner tiles are
// copied row by row, edge tiles go through the engine's clipped draw and object layers through
// their own draw with mirroring and run operation. In hardware mode the same lists are blitted
// from copies of the pictures in video memory, made on demand and evicted least recently used
// first; when a copy cannot be made even with the cache empty, the mode falls back to software.
class DrawList
{
public:
    // A floor tile: a plain 64 x 64 picture at logical coordinates of the back buffer.
    struct TileRecord
    {
        Karvo::KGfxImage* image;
        int32_t x;
        int32_t y;
    };

    // An object picture: the animation's frame, the draw flags (mode in the low half,
    // run-operation number in the high half) and the screen position of the object.
    struct DrawRecord
    {
        IsoAnimation* animation;
        int32_t frame;
        uint32_t flags;
        int32_t x;
        int32_t y;
    };

    // What the hardware mode counted since the statistics were last cleared.
    struct Statistics
    {
        uint32_t hits;
        uint32_t misses;
        uint32_t frames;
        uint32_t lockTime; // ms
        uint32_t tileTime;
        uint32_t objectTime;
    };

    static constexpr int32_t kTileRecords = 130;
    static constexpr int32_t kTileSize = 64;
    static constexpr int32_t kRecordsPerGrowth = 64;
    static constexpr uint32_t kStatisticsFrames = 50;
    // A layer of this kind is an overlay: drawn see-through, and only with the layer option.
    static constexpr uint32_t kOverlayLayer = 1;
    static constexpr uint32_t kSeeThroughFlags = 0x20000;

    // Makes the one draw list, kept until the process ends.
    static void CreateGlobal();
    // The draw list, or null before CreateGlobal.
    static DrawList* GetGlobal();

    // The program draws through the global draw list; tests may make their own, which share
    // the process-wide cache, spare surface and statistics.
    DrawList();
    ~DrawList();
    DrawList(const DrawList&) = delete;
    DrawList& operator=(const DrawList&) = delete;

    // Empties the three drawing lists (their storage stays) and both record counts.
    void ResetCounters();
    // The next record of the pool, which grows by 64 records when all are in use.
    DrawRecord* NewRecord();
    // The next inline tile record, filled and appended to the inner or edge tiles; false when
    // all 130 records of the frame are taken.
    bool AddInnerTile(Karvo::KGfxImage* image, int32_t x, int32_t y);
    bool AddEdgeTile(Karvo::KGfxImage* image, int32_t x, int32_t y);
    void AddObject(DrawRecord* record) { m_objects.Add(record); }

    // Draws the frame's lists into the back buffer, whose lock count is the same on return.
    void Draw(Karvo::KGfxSurface* backBuffer);

    // Before and after a display-mode change: the spare surface and every copy in video memory
    // go; the new mode's spare surface is made on the application's display (a failure is not
    // reported, and the next hardware frame makes it on the back buffer's display).
    void ReleaseVideoSurfaces();
    void CreateSpareSurface();
    void ReleaseAndRestoreVideo();

    bool IsHardwareMode() const { return m_hardwareMode; }
    void SetHardwareMode(bool on) { m_hardwareMode = on; }
    void SetStatisticsSwitch(bool on) { m_statisticsSwitch = on; }
    const Statistics& GetStatistics() const { return s_statistics; }
    const SpriteCopyCache& GetCache() const;
    Karvo::KGfxSurface* GetSpareSurface() const;

    const Karvo::KSysArrayOf<TileRecord*>& GetInnerTiles() const { return m_innerTiles; }
    const Karvo::KSysArrayOf<TileRecord*>& GetEdgeTiles() const { return m_edgeTiles; }
    const Karvo::KSysArrayOf<DrawRecord*>& GetObjects() const { return m_objects; }
    int32_t GetTileRecordCount() const { return m_tileRecordCount; }
    int32_t GetDrawRecordCount() const { return m_drawRecordCount; }
    int32_t GetPoolSize() const { return m_recordPool.GetSize(); }

private:
    void CreateSpareSurface(Karvo::KGfxInterface* display);
    TileRecord* NextTileRecord(Karvo::KGfxImage* image, int32_t x, int32_t y);
    void GrowPool();

    // Software drawing.
    void DrawInnerTiles(Karvo::KGfxSurface* backBuffer) const;
    void DrawEdgeTiles(Karvo::KGfxSurface* backBuffer) const;
    void DrawObjects(Karvo::KGfxSurface* backBuffer, bool seeThrough, bool layers) const;

    // Hardware drawing; false when a copy could not be made.
    bool BlitTiles(Karvo::KGfxSurface* backBuffer, const Karvo::KSysArrayOf<TileRecord*>& tiles);
    bool BlitObjects(Karvo::KGfxSurface* backBuffer);
    // The picture's copy, made when missing; null when it cannot be made.
    Karvo::KGfxSurface* CopyOf(Karvo::KGfxSurface* backBuffer, Karvo::KGfxImage* picture,
                               bool tile);
    bool FillTileCopy(Karvo::KGfxSurface* backBuffer, Karvo::KGfxSurface* copy,
                      Karvo::KGfxImage* picture);
    void CountFrame();

    Karvo::KSysArrayOf<TileRecord*> m_innerTiles;
    Karvo::KSysArrayOf<TileRecord*> m_edgeTiles;
    Karvo::KSysArrayOf<DrawRecord*> m_objects;
    Karvo::KSysArrayOf<DrawRecord*> m_recordPool;
    TileRecord m_tileRecords[kTileRecords] = {};
    int32_t m_tileRecordCount = 0;
    int32_t m_drawRecordCount = 0;
    bool m_hardwareMode = false;
    bool m_statisticsSwitch = false;

    static Statistics s_statistics;
};
