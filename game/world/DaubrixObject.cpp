/*
 * Drives a world object from its entry into the level to the events of its animation frames.
 * Update steps the animation through NextFrame and StepFrames, and the frames reached go to
 * OnFrameChanged, which may dispense a powerup or call OnFireFrame. AddToWorld lists the object in
 * the world's grid, marks its blocking and turns properties into flags. Grid and blocking cells
 * are worked out from the object's position and the boxes of its current frame, so they depend on
 * both.
 */
#include "world/DaubrixObject.h"

#include "world/World.h"
#include "world/art/BaseObject.h"
#include "world/art/IsoAnimation.h"
#include "world/objects/Powerup.h"

#include "app/flow/GameRandom.h"
#include "app/match/Game.h"
#include "app/sound/GameSoundManager.h"
#include "net/GameEvents.h"

#include <algorithm>

using namespace Karvo;

KSYS_DEFINE_CLASS(DaubrixObject, IsoObject)

namespace
{

constexpr uint32_t kDefaultFramesPerSecond = 10;

const KSysKeyListEntry* FindIn(const KSysKeyList& list, uint16_t key)
{
    return list.Find(key);
}

// A missing entry and one of another type both give -1, so a stored -1 cannot be told from an
// absent property.
int32_t IntegerOf(const KSysKeyListEntry* entry)
{
    return entry && entry->type == KSysKeyListEntry::Integer ? entry->integer : -1;
}

// The shift rounds down below zero too: -1 gives cell -1, off the map, where a division by 8 would
// give cell 0.
int32_t BlockingCell(int32_t position)
{
    return position >> BlockingMap::kCellShift;
}

} // namespace

World* DaubrixObject::GetWorld() const
{
    return dynamic_cast<World*>(GetOwner());
}

// Timed stepping

template <class Step> int32_t DaubrixObject::StepFrames(Step step)
{
    const IsoAnimation* animation = GetAnimation();
    if (!animation || animation->GetFrameCount() < 2)
    {
        return -1;
    }
    const uint32_t framesPerSecond = animation->GetFramesPerSecond();
    // A rate of 0 falls back to 10 frames per second, which also avoids a division by zero.
    const uint32_t timePerFrame =
        1000 / (framesPerSecond == 0 ? kDefaultFramesPerSecond : framesPerSecond);
    m_frameTime += WorldFrameTime;
    int32_t frame = m_frame;
    // Due frames are stepped one by one, so a long world step does not skip the events of the
    // frames between. At 10 frames per second a frame lasts 100: with 250 stored, two steps run
    // and 50 stays for the next call.
    while (m_frameTime >= timePerFrame)
    {
        m_frameTime -= timePerFrame;
        frame = step();
        m_frameEventsRun = true;
        if (frame == -1)
        {
            m_frameTime = 0;
            return -1;
        }
        OnFrameChanged(frame);
    }
    return frame;
}

int32_t DaubrixObject::NextFrame()
{
    // The qualified call goes straight to the base class step; a plain NextFrame() would enter
    // this override again without end.
    return StepFrames([this] { return IsoObject::NextFrame(); });
}

int32_t DaubrixObject::PrevFrame()
{
    return StepFrames([this] { return IsoObject::PrevFrame(); });
}

int32_t DaubrixObject::SetFrame(int32_t frame)
{
    const int32_t previous = m_frame;
    IsoObject::SetFrame(frame);
    const int32_t settled = m_frame;
    // The second test matters after SetAnimation, which keeps the frame number but clears
    // m_frameEventsRun: SetFrame(0) then runs the events of frame 0 even if the object was on
    // frame 0 already.
    if (settled != previous || !m_frameEventsRun)
    {
        m_frameTime = 0;
        OnFrameChanged(settled);
        m_frameEventsRun = true;
    }
    return settled;
}

int32_t DaubrixObject::SetAnimation(int32_t id)
{
    const BaseObject* base = GetBaseObject();
    // The range test has to come before the cast: 65712 cut to 16 bits would be 176 and look up
    // the paint-hit animation.
    if (id == m_animationId || !base || id < 0 || id > 0xFFFF ||
        base->FindAnimation(static_cast<uint16_t>(id)) < 0)
    {
        return -1;
    }
    m_animationId = id;
    SelectAnimation(id, kCurrent);
    m_frameTime = 0;
    m_frameEventsRun = false;
    return id;
}

void DaubrixObject::OnFrameChanged(int32_t frame)
{
    if (frame < 0 || !Game::Get()->m_inGame)
    {
        return;
    }
    const FrameExtra* extra = GetFrameExtra();
    if (!extra)
    {
        return;
    }
    for (int index = 0; index < extra->properties.GetCount(); ++index)
    {
        switch (extra->properties.GetEntry(index)->key)
        {
        case kDispenseEvent:
            DispensePowerup();
            break;
        case kFireEvent:
            OnFireFrame();
            break;
        default:
            break;
        }
    }
}

void DaubrixObject::Update(uint16_t stamp)
{
    // A second pass with the same stamp would add the frame time again and run the animation too
    // fast.
    if (stamp == m_updateStamp)
    {
        return;
    }
    m_updateStamp = stamp;
    // NextFrame also gives -1 for an animation of fewer than 2 frames, so a one-frame animation
    // other than the standing one lasts only until the next update.
    if (NextFrame() == -1 && m_animationId != kStandingAnimation)
    {
        SetAnimation(kStandingAnimation);
        SetFrame(0);
    }
}

// Properties

const KSysKeyListEntry* DaubrixObject::FindProperty(uint16_t key) const
{
    if (const KSysKeyListEntry* own = FindIn(m_properties, key))
    {
        return own;
    }
    const BaseObject* base = GetBaseObject();
    return base ? FindIn(base->GetProperties(), key) : nullptr;
}

const char* DaubrixObject::FindStringProperty(uint16_t key) const
{
    // Only the entry that FindProperty picks is tested: an own entry that is not a string hides
    // the base object's string, and the answer is null.
    const KSysKeyListEntry* entry = FindProperty(key);
    return entry && entry->type == KSysKeyListEntry::String ? entry->text : nullptr;
}

int32_t DaubrixObject::GetInstanceProperty(uint16_t key) const
{
    return IntegerOf(FindIn(m_properties, key));
}

int32_t DaubrixObject::GetBaseProperty(uint16_t key) const
{
    const BaseObject* base = GetBaseObject();
    return base ? IntegerOf(FindIn(base->GetProperties(), key)) : -1;
}

int32_t DaubrixObject::GetProperty(uint16_t key) const
{
    // Here an own entry that is not an integer, or that holds -1, does not hide the base object's
    // value.
    const int32_t own = GetInstanceProperty(key);
    return own != -1 ? own : GetBaseProperty(key);
}

// Entering the world

void DaubrixObject::AddToWorld()
{
    InsertIntoTileMap();
    World* world = GetWorld();
    if (GetProperty(kDispenserProperty) == 0)
    {
        m_dispenser = true;
        if (world)
        {
            world->AddDispenser(this);
        }
    }
    if (const char* ambient = FindStringProperty(kAmbientProperty))
    {
        if (GameSoundManager* sound = GameSoundManager::Get())
        {
            sound->AddAmbientSound(ambient, m_x, m_y);
        }
    }
    // This has to follow the dispenser test, whose result it reads. Trigger group 0 counts as a
    // group, since only -1 means none.
    if (GetInstanceProperty(kTriggerProperty) != -1 || GetBaseProperty(kTriggerProperty) != -1 ||
        m_dispenser)
    {
        m_paintReactive = true;
    }
    if (GetProperty(kFlatProperty) == 0)
    {
        m_flat = true;
    }
}

// Grids and blocking

const BBoxKey* DaubrixObject::GetBoxes(int32_t& count) const
{
    count = 0;
    if (!HasAnimations())
    {
        count = 1;
        return &m_box;
    }
    const FrameExtra* extra = GetFrameExtra();
    if (!extra)
    {
        return nullptr;
    }
    count = extra->boxes.GetSize();
    return extra->boxes.GetData();
}

bool DaubrixObject::GetFootprintCells(int32_t& firstX, int32_t& firstY, int32_t& lastX,
                                      int32_t& lastY) const
{
    const BBoxKey* box = GetFirstBox();
    if (!box)
    {
        return false;
    }
    firstX = (m_x + box->x) >> ObjectTileMap::kCellShift;
    firstY = (m_y + box->y) >> ObjectTileMap::kCellShift;
    lastX = (m_x + box->x + box->width) >> ObjectTileMap::kCellShift;
    lastY = (m_y + box->y + box->length) >> ObjectTileMap::kCellShift;
    return true;
}

void DaubrixObject::InsertInto(ObjectTileMap& map)
{
    int32_t firstX, firstY, lastX, lastY;
    if (!GetFootprintCells(firstX, firstY, lastX, lastY))
    {
        return;
    }
    for (int32_t x = firstX; x <= lastX; ++x)
    {
        for (int32_t y = firstY; y <= lastY; ++y)
        {
            map.InsertAt(this, x, y);
        }
    }
}

void DaubrixObject::RemoveFrom(ObjectTileMap& map)
{
    int32_t firstX, firstY, lastX, lastY;
    // The cells are worked out afresh, so removal must run before the object moves or shows a
    // frame with another first box; otherwise it would search the wrong cells.
    if (!GetFootprintCells(firstX, firstY, lastX, lastY))
    {
        return;
    }
    for (int32_t x = firstX; x <= lastX; ++x)
    {
        for (int32_t y = firstY; y <= lastY; ++y)
        {
            map.RemoveAt(this, x, y);
        }
    }
}

void DaubrixObject::InsertIntoTileMap()
{
    if (World* world = GetWorld())
    {
        InsertInto(world->GetStaticTileMap());
        MarkStaticBlocking();
    }
}

void DaubrixObject::RemoveFromTileMap()
{
    if (World* world = GetWorld())
    {
        RemoveFrom(world->GetStaticTileMap());
        ClearStaticBlocking();
    }
}

void DaubrixObject::MarkStaticBlocking()
{
    World* world = GetWorld();
    int32_t count = 0;
    const BBoxKey* boxes = GetBoxes(count);
    if (!world || !boxes)
    {
        return;
    }
    for (int32_t index = 0; index < count; ++index)
    {
        const BBoxKey& box = boxes[index];
        if (box.time == 0)
        {
            // SetValues takes inclusive cells, hence the - 1: a box at 16 with width 16 covers
            // units 16 to 31, which are cells 2 and 3. Without it cell 4 would be blocked too.
            world->GetBlockingMap().SetValues(BlockingCell(m_x + box.x), BlockingCell(m_y + box.y),
                                              BlockingCell(m_x + box.x + box.width - 1),
                                              BlockingCell(m_y + box.y + box.length - 1),
                                              BlockingMap::kStatic);
        }
    }
}

void DaubrixObject::ClearStaticBlocking()
{
    World* world = GetWorld();
    int32_t count = 0;
    const BBoxKey* boxes = GetBoxes(count);
    if (!world || !boxes)
    {
        return;
    }
    for (int32_t index = 0; index < count; ++index)
    {
        const BBoxKey& box = boxes[index];
        if (box.time != 0)
        {
            continue;
        }
        const int32_t firstX = BlockingCell(m_x + box.x);
        const int32_t firstY = BlockingCell(m_y + box.y);
        const int32_t lastX = BlockingCell(m_x + box.x + box.width - 1);
        const int32_t lastY = BlockingCell(m_y + box.y + box.length - 1);
        // The static bit is shared by the objects over a cell, so this wipes it for neighbours as
        // well, and the walk below gives it back. The walk is repeated for each solid box, since a
        // later box may clear what an earlier pass restored.
        world->GetBlockingMap().ClearValues(firstX, firstY, lastX, lastY, BlockingMap::kStatic);
        // Two blocking cells to a grid cell.
        const ObjectTileMap& grid = world->GetStaticTileMap();
        const int32_t lastCell = ObjectTileMap::kCells - 1;
        // Blocking cells 5 to 8, for example, become grid cells 2 to 4.
        for (int32_t x = std::max(firstX >> 1, 0); x <= std::min(lastX >> 1, lastCell); ++x)
        {
            for (int32_t y = std::max(firstY >> 1, 0); y <= std::min(lastY >> 1, lastCell); ++y)
            {
                for (const ObjectTileMap::Node* node = grid.GetCell(x, y); node; node = node->next)
                {
                    // This object is skipped, or it would bring back its own blocking. A neighbour
                    // met in several cells is marked again each time, which changes nothing
                    // because marking only ORs a bit.
                    if (node->object != this && node->object->IsBlocking())
                    {
                        node->object->MarkStaticBlocking();
                    }
                }
            }
        }
    }
}

// Paint, sounds and the overhead icon

bool DaubrixObject::HitByPaint(Projectile*)
{
    // The result is also -1 while the paint-hit animation is still the chosen one, so further hits
    // neither restart it nor play another sound. The trigger group below is fired by those hits
    // too.
    if (SetAnimation(kPaintHitAnimation) != -1)
    {
        SetFrame(0);
        PlayRandomHitSound();
    }
    const int32_t group = GetProperty(kTriggerProperty);
    if (group != -1)
    {
        if (World* world = GetWorld())
        {
            world->TriggerGroup(group);
        }
    }
    return false;
}

int32_t DaubrixObject::GetHitSounds(HitSound (&sounds)[4]) const
{
    int32_t count = 0;
    for (int32_t index = 0; index < 4; ++index)
    {
        // Stopping at the first gap keeps the filled entries at the front: with properties 17 and
        // 21 but no 19, the count is 1. A sound without a kind property reads -1 there and plays
        // as a stream.
        const char* name = FindStringProperty(kHitSoundProperties[index]);
        if (!name)
        {
            break;
        }
        sounds[count++] = {name, GetProperty(kHitSoundKindProperties[index]) == kOneShotSound};
    }
    return count;
}

void DaubrixObject::PlayRandomHitSound()
{
    HitSound sounds[4];
    const int32_t count = GetHitSounds(sounds);
    GameSoundManager* sound = GameSoundManager::Get();
    // A count of 0 has to leave here, since the modulo below would divide by zero.
    if (count == 0 || !sound)
    {
        return;
    }
    const HitSound& chosen = sounds[GameRandom::Next() % count];
    if (chosen.oneShot)
    {
        sound->PlayTransient(chosen.name, true, m_x, m_y);
    }
    else
    {
        sound->PlayStream(chosen.name, true, m_x, m_y, false);
    }
}

KGfxImage* DaubrixObject::GetRadarImage(int32_t& x, int32_t& y)
{
    const BaseObject* base = GetBaseObject();
    if (!base || base->FindAnimation(kRadarAnimation) < 0)
    {
        return nullptr;
    }
    // The icon is read by switching the object to its radar animation for a moment, so what it
    // shows is saved first. SelectAnimation, unlike SetAnimation, leaves m_animationId,
    // m_frameTime and m_frameEventsRun alone, and the running animation goes on undisturbed.
    const int32_t animation = m_animation;
    const int32_t frame = m_frame;
    AnimationHandle* const shown = m_animationHandle;
    SelectAnimation(kRadarAnimation, 0);
    KGfxImage* image = nullptr;
    if (IsoAnimation* radar = GetAnimation())
    {
        if (const KGfxAnimFrame* layer = radar->GetFrame(0, 0))
        {
            if (layer->image != KGfxAnimFrame::kNoImage)
            {
                image = radar->GetImage(layer->image);
            }
            x = m_x + layer->x;
            y = m_y + layer->y;
        }
    }
    if (SelectAnimation(animation, frame) == -1)
    {
        // The animation shown before is not in the table (an object without animation 0).
        m_animation = static_cast<uint16_t>(animation);
        m_frame = static_cast<uint16_t>(frame);
        m_animationHandle = shown;
    }
    return image;
}

bool DaubrixObject::GetDrawInfo(IsoAnimation*& animation, int32_t& frame, uint32_t& flags)
{
    animation = GetAnimation();
    frame = m_frame;
    // The stamps start at 0 and 0xFFFF, so a new object is not see-through until they are set
    // equal.
    flags = m_drawStamp == m_seeThroughStamp ? kSeeThroughFlags : 0;
    return true;
}

// Dispensers

void DaubrixObject::DispensePowerup()
{
    GameEvents* events = Game::Get()->m_gameEvents;
    World* world = GetWorld();
    if (!m_dispenser || !events || !world)
    {
        return;
    }
    // Other machines ask without testing their own ready state; the tests below run only where the
    // world is decided.
    if (!events->DecidesWorld())
    {
        events->DispenseRequest(this);
        return;
    }
    // m_readyTime starts at 0 on a ready dispenser, so even the first powerup waits until
    // WorldClock reaches 20000. After a pickup taken at 50000, the next can come at 70000.
    if (!m_dispenserReady || WorldClock - m_readyTime < kDispenserPause)
    {
        return;
    }
    int32_t type = 0;
    int32_t subtype = 0;
    uint16_t id = 0;
    world->ChoosePowerup(type, subtype, id);
    int32_t x = m_x;
    int32_t y = m_y;
    // A pooled powerup serves as a probe for a free position. It gets its type and subtype before
    // the search and is deleted before the real one is spawned; when the pool gives none, the
    // dispenser's own position is used.
    if (Powerup* probe = Powerup::NewFromPool(world))
    {
        probe->SetType(type);
        probe->SetSubtype(subtype);
        probe->FindFreePosition(x, y, true, true);
        probe->Delete();
    }
    if (Powerup* powerup = world->SpawnPowerup(type, subtype, x, y, id))
    {
        powerup->SetSourceDispenser(this);
    }
    // The cleared flag keeps the dispenser shut, whatever the clock says, until MarkDispenserReady
    // sets both fields again.
    m_readyTime = 0xFFFFFFFF;
    m_dispenserReady = false;
}

void DaubrixObject::MarkDispenserReady()
{
    m_dispenserReady = true;
    m_readyTime = WorldClock;
}
