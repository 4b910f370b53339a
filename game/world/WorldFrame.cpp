// The world's frame: the clock and the update of every active object, the draw of the view
// around the current character with its shake, and the choice of that character.

#include "world/World.h"

#include "characters/MovingObject.h"
#include "world/DaubrixObject.h"
#include "world/DrawList.h"
#include "world/art/IsoAnimation.h"
#include "world/objects/Flag.h"
#include "world/objects/FloorChangingObject.h"
#include "world/objects/Projectile.h"
#include "world/objects/Shower.h"
#include "world/objects/Turret.h"

#include "app/flow/GameRandom.h"
#include "app/match/Game.h"
#include "app/match/Tutorial.h"
#include "app/sound/GameSoundManager.h"
#include "characters/Character.h"
#include "characters/Squad.h"
#include "net/GameEvents.h"

#include "Gfx/KGfxSurface.h"
#include "Sys/KSysApp.h"
#include "Sys/KSysLog.h"
#include "Sys/KSysStopwatch.h"

#include <algorithm>

using Karvo::KGfxRect;
using Karvo::KSysLog;

namespace
{

// The first update has no earlier reading to subtract, so it gets this fixed step in milliseconds.
constexpr uint32_t kFirstFrameTime = 5;
// After a stall the step is cut to this many milliseconds, so one update moves the world on by a
// second at most.
constexpr uint32_t kLongestFrameTime = 1000;
// Pickups come back every 64th update.
constexpr uint16_t kRespawnFrames = 63;
constexpr int32_t kCameraMargin = 64; // columns beyond the view on either side
constexpr int32_t kCameraBelow = 256; // rows below the view, for tall objects standing there
constexpr int32_t kShakeTime = 5000;  // ms
constexpr int32_t kShakeStep = 3;
constexpr int32_t kShakeHighest = 28; // an offset this high turns back
constexpr int32_t kShakeLowest = -27; // an offset below this turns back
constexpr uint32_t kTimingFrames = 150;

// Borrowed, not owned: whoever sets it must keep it alive until it is replaced or set back to
// null.
Karvo::KSysStopwatch* s_stopwatch = nullptr;
bool s_timingLog = false;
// Timing of the frames, program-wide across levels.
uint32_t s_updateSum = 0;
uint32_t s_updateCount = 0;
uint32_t s_drawSum = 0;
uint32_t s_drawCount = 0;
uint32_t s_lastDrawReport = 0;

// The first box of frame 0 of the character's current animation; null without one.
const BBoxKey* CameraBox(const Character& character)
{
    const IsoAnimation* animation = character.GetAnimation();
    const FrameExtra* extra = animation ? animation->GetFrameExtra(0) : nullptr;
    return extra && extra->boxes.GetSize() > 0 ? &extra->boxes[0] : nullptr;
}

// The point the view is centred on: the middle of the box, raised by half its height.
void DrawCameraPoint(const Character& character, int32_t& x, int32_t& y)
{
    x = character.GetX();
    y = character.GetY();
    if (const BBoxKey* box = CameraBox(character))
    {
        x += box->x + box->width / 2;
        // The length is the box's extent along y and the height lifts the point further. With the
        // character at y 1000 and a box of y -20, length 40 and height 60, the point is 1000 - 20
        // + 20 - 30 = 970.
        y += box->y + box->length / 2 - box->height / 2;
    }
}

// The point the update chooses its cells around: half a box further up than the view's.
void UpdateCameraPoint(const Character& character, int32_t& x, int32_t& y)
{
    x = character.GetX();
    y = character.GetY();
    if (const BBoxKey* box = CameraBox(character))
    {
        x += box->x + box->width / 2;
        // Here half the length is subtracted instead of added. The character and box that give 970
        // for the view give 1000 - 20 - 20 - 30 = 930 here, a full box length higher.
        y += box->y - box->length / 2 - box->height / 2;
    }
}

// Near the border the camera's range reaches past the map, so every row and column is brought back
// to a valid cell before the lists are read.
int32_t ClampCell(int32_t cell)
{
    return std::clamp(cell, 0, ObjectTileMap::kCells - 1);
}

void UpdateCell(const ObjectTileMap& map, int32_t cellX, int32_t cellY, uint16_t stamp)
{
    for (const ObjectTileMap::Node* node = map.GetCell(cellX, cellY); node;)
    {
        // An object that moves to another cell gives its node back during its update.
        const ObjectTileMap::Node* next = node->next;
        node->object->Update(stamp);
        node = next;
    }
}

// One axis of a shake step: the offset turns back at its limits and where the view would leave
// the level, and otherwise wanders at random.
int32_t ShakeOffset(int32_t offset, int32_t edge)
{
    // Steps of 3 from 0 reach 30 at the highest: 27 is still below the limit and may go up once
    // more, then 30 comes back to 27.
    if (offset >= kShakeHighest)
    {
        return offset - kShakeStep;
    }
    // On the low side -27 may still step to -30, which then returns to -27. The edge test turns
    // earlier near the border: an edge of 10 with an offset of -12 gives -2, so the offset becomes
    // -9.
    if (offset < kShakeLowest || edge + offset < 1)
    {
        return offset + kShakeStep;
    }
    return offset + (GameRandom::Next() % 2 == 0 ? -kShakeStep : kShakeStep);
}

// Both sides of each axis move by the same amount, so the size stays as it was.
void MoveRect(KGfxRect& rect, int32_t dx, int32_t dy)
{
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
}

} // namespace

// The clock

void World::SetStopwatch(Karvo::KSysStopwatch* stopwatch)
{
    s_stopwatch = stopwatch;
}

// The stopwatch that was set comes first, then the application's, then one of the process. Times
// are only comparable while the same source answers, because the callers subtract one reading from
// another.
uint32_t World::StopwatchTime()
{
    if (s_stopwatch != nullptr)
    {
        return s_stopwatch->GetElapsed();
    }
    if (Karvo::KSysApp* app = Karvo::KSysApp::GetApp())
    {
        return app->GetStopwatch().GetElapsed();
    }
    static const Karvo::KSysStopwatch s_process;
    return s_process.GetElapsed();
}

void World::SetTimingLog(bool on)
{
    // Only the printing depends on this; the sums are gathered and reset either way.
    s_timingLog = on;
}

// The update

void World::Update()
{
    // Read once at the start, so the frame step, the due times of the refills and the start of the
    // timing all use the same moment.
    WorldClock = StopwatchTime();
    // Zero stands for "no update yet" and is replaced below, even when the match is not running.
    const bool firstUpdate = m_lastUpdateTime == 0;
    if (firstUpdate)
    {
        WorldFrameTime = kFirstFrameTime;
        if (Character* character = GetCharacter(GameRandom::Next() % kCharacterCount))
        {
            character->PlayStartLevelSound();
        }
    }
    else
    {
        // Two updates within the same millisecond still give a step of 1, and a gap of 2500 gives
        // 1000. The subtraction is unsigned, so a clock that went back wraps to a huge value and
        // also ends at 1000.
        WorldFrameTime = std::clamp(WorldClock - m_lastUpdateTime, 1u, kLongestFrameTime);
    }
    m_lastUpdateTime = WorldClock;

    Game* game = Game::Get();
    // This stands before the test for a running match, so the start powerups are laid out on the
    // first update even if play has not begun. Only the side that decides the world does it.
    if (firstUpdate && game->m_gameEvents && game->m_gameEvents->DecidesWorld())
    {
        SpawnStartPowerups();
    }
    // Returning here leaves m_updateFrame and the timing sums alone, but the clock has been
    // stored, so the first step after a pause is an ordinary one.
    if (!game->m_matchRunning)
    {
        return;
    }
    // True when the low six bits are all set: frames 63, 127, 191 and so on.
    if ((m_updateFrame & kRespawnFrames) == kRespawnFrames)
    {
        RespawnPickups();
    }
    if (Tutorial* tutorial = game->m_tutorial ? Tutorial::Get() : nullptr)
    {
        tutorial->Update();
    }
    for (auto* node = game->m_squads.GetHead(); node; node = node->next)
    {
        node->value->Update();
    }
    // Registered objects are updated wherever they stand, the cell objects only around the camera.
    // Both passes hand out the same stamp, because the frame number is raised only at the end of
    // Update.
    UpdateRegisteredObjects();
    UpdateObjectsNearCamera();
    // Done after both update passes, so the marking works with the positions of this frame.
    if (!OverheadViewShown && game->m_seeThrough && game->m_localSquad)
    {
        if (Character* character = game->m_localSquad->GetCurrentCharacter())
        {
            character->MarkOccludingObjects();
        }
    }
    LogTimings(WorldClock);
    ++m_updateFrame;
}

// Characters, flags and showers sit in fixed slots that may be null. The turrets, moving objects
// and floor changers are called without a test, so their arrays must hold no null entry.
void World::UpdateRegisteredObjects()
{
    const uint16_t stamp = m_updateFrame;
    for (Character* character : m_characters)
    {
        if (character)
        {
            character->Update(stamp);
        }
    }
    for (Flag* flag : m_flags)
    {
        if (flag)
        {
            flag->Update(stamp);
        }
    }
    for (int32_t index = 0; index < m_turrets.GetSize(); ++index)
    {
        m_turrets[index]->Update(stamp);
    }
    for (Projectile* projectile = m_projectiles; projectile;)
    {
        // A projectile that lands leaves the chain during its update.
        Projectile* next = projectile->GetNext();
        projectile->Update(stamp);
        projectile = next;
    }
    for (Shower* shower : m_showers)
    {
        if (shower)
        {
            shower->Update(stamp);
        }
    }
    for (int32_t index = 0; index < m_movingObjects.GetSize(); ++index)
    {
        m_movingObjects[index]->Update(stamp);
    }
    for (int32_t index = 0; index < m_floorChangers.GetSize(); ++index)
    {
        m_floorChangers[index]->Update(stamp);
    }
}

// The cells are visited row by row for the view plus its margins. With a view of 800 by 600 around
// (2000, 1500), the rows cover y 1200 to 2056 and the columns x 1536 to 2464.
void World::UpdateObjectsNearCamera()
{
    if (m_currentCharacter == nullptr)
    {
        return;
    }
    const int32_t halfWidth = (m_viewRect.right - m_viewRect.left) / 2;
    const int32_t halfHeight = (m_viewRect.bottom - m_viewRect.top) / 2;
    int32_t x = 0;
    int32_t y = 0;
    UpdateCameraPoint(*m_currentCharacter, x, y);
    const int32_t firstRow = ClampCell((y - halfHeight) >> ObjectTileMap::kCellShift);
    const int32_t lastRow = ClampCell((y + halfHeight + kCameraBelow) >> ObjectTileMap::kCellShift);
    const int32_t firstColumn =
        ClampCell((x - halfWidth - kCameraMargin) >> ObjectTileMap::kCellShift);
    const int32_t lastColumn =
        ClampCell((x + halfWidth + kCameraMargin) >> ObjectTileMap::kCellShift);
    for (int32_t row = firstRow; row <= lastRow; ++row)
    {
        for (int32_t column = firstColumn; column <= lastColumn; ++column)
        {
            // An object that moves to a cell further on in this scan can be met again in the same
            // frame; it then receives the same stamp.
            UpdateCell(m_movingTileMap, column, row, m_updateFrame);
            UpdateCell(m_staticTileMap, column, row, m_updateFrame);
        }
    }
}

void World::LogTimings(uint32_t updateStart)
{
    const uint32_t now = StopwatchTime();
    s_updateSum += now - updateStart;
    // The 150th sample closes the round. The average is a whole number: a sum of 450 prints 3, a
    // sum of 149 prints 0.
    if (++s_updateCount >= kTimingFrames)
    {
        if (s_timingLog)
        {
            KSysLog("Update Time: %u  \r\n", s_updateSum / kTimingFrames);
        }
        s_updateSum = 0;
        s_updateCount = 0;
    }
    // Draw adds to these sums, but the report is made here. Draw Time is the cost of drawing
    // alone, while Frame Time spreads the whole time since the last report: 3000 ms over 150
    // frames gives 20.
    if (s_drawCount >= kTimingFrames)
    {
        if (s_timingLog)
        {
            KSysLog("Draw Time: %u     Frame Time: %u  \r\n", s_drawSum / kTimingFrames,
                    (now - s_lastDrawReport) / kTimingFrames);
        }
        s_drawSum = 0;
        s_drawCount = 0;
        s_lastDrawReport = now;
    }
}

// The draw

bool World::GetViewRects(KGfxRect& floor, KGfxRect& objects) const
{
    // Both rectangles are left unset here, so the caller must not read them after false.
    if (m_currentCharacter == nullptr)
    {
        return false;
    }
    const int32_t halfWidth = (m_viewRect.right - m_viewRect.left) / 2;
    const int32_t halfHeight = (m_viewRect.bottom - m_viewRect.top) / 2;
    int32_t x = 0;
    int32_t y = 0;
    DrawCameraPoint(*m_currentCharacter, x, y);
    // Built from halves, the rectangle has an even size: a view 801 wide gives 800. The
    // coordinates are those of the level, not of the screen.
    floor = {x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight};
    // Wider than the floor by the margin on both sides, so objects whose position is just beyond
    // the view are still collected.
    objects = {x - halfWidth - kCameraMargin, y - halfHeight, x + halfWidth + kCameraMargin,
               y + halfHeight};
    return true;
}

bool World::Draw(Karvo::KGfxSurface* surface)
{
    KGfxRect floor;
    KGfxRect objects;
    if (surface == nullptr || !GetViewRects(floor, objects))
    {
        return false;
    }
    ++m_drawFrame;
    const uint32_t start = StopwatchTime();
    Karvo::KGfxSurfaceDrawState saved;
    surface->GetDrawState(saved);
    // The shake must come before the clip, the viewport and the collecting, so that all of them
    // use the same moved rectangles.
    if (m_shakeActive)
    {
        ApplyShakeStep(objects, floor);
    }
    surface->SetOrigin(m_viewRect.left, m_viewRect.top);
    surface->SetClipRect(floor);
    surface->SetViewport(floor);
    // What lies beyond the level's floor shows black, never what the page held before.
    surface->SetColour(0);
    surface->FillRect(floor.left, floor.top, floor.right, floor.bottom);

    DrawList::CreateGlobal();
    DrawList* drawList = DrawList::GetGlobal();
    // The collectors take only rectangles, not the surface; the picture is put on the surface by
    // the Draw call after them.
    drawList->ResetCounters();
    CollectFloorCells(floor);
    CollectFlatObjects(objects);
    CollectObjects(objects);
    drawList->Draw(surface);

    s_drawSum += StopwatchTime() - start;
    ++s_drawCount;
    // Gives the surface back with the origin, clip, viewport and colour its caller had set.
    surface->SetDrawState(saved);
    return false;
}

// A call during a shake starts it over, with the full time and from the centre.
void World::StartShake()
{
    m_shakeActive = true;
    m_shakeRemaining = kShakeTime;
    m_shakeX = 0;
    m_shakeY = 0;
}

// The objects' rectangle comes first here, while GetViewRects takes the floor first. Both have the
// same type, so the compiler does not notice a swap.
void World::ApplyShakeStep(KGfxRect& objects, KGfxRect& floor)
{
    // One step is taken per draw and the time falls by the world's frame step: at 20 ms a shake
    // lasts 250 steps. The draw that ends it leaves the rectangles unmoved.
    m_shakeRemaining -= static_cast<int32_t>(WorldFrameTime);
    if (m_shakeRemaining < 0)
    {
        m_shakeActive = false;
        return;
    }
    m_shakeX = ShakeOffset(m_shakeX, objects.left);
    m_shakeY = ShakeOffset(m_shakeY, objects.top);
    MoveRect(objects, m_shakeX, m_shakeY);
    MoveRect(floor, m_shakeX, m_shakeY);
    // The random step can still cross the border, so both rectangles are pushed back together: a
    // top of -4 moves down by 5 and becomes 1. Moving only one would part the floor from its
    // objects.
    if (objects.top < 1)
    {
        const int32_t down = 1 - objects.top;
        MoveRect(objects, 0, down);
        MoveRect(floor, 0, down);
    }
    if (objects.left < 1)
    {
        const int32_t right = 1 - objects.left;
        MoveRect(objects, right, 0);
        MoveRect(floor, right, 0);
    }
}

// The current character

void World::SetCurrentCharacter(Character* character)
{
    // The pointer is not owned. Choose another character or null before this one is deleted, since
    // the update and the draw both read through it.
    m_currentCharacter = character;
    GameSoundManager::SetListenerPosition(character ? character->GetXAddress() : nullptr,
                                          character ? character->GetYAddress() : nullptr);
}
