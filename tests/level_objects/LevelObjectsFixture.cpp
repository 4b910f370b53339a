/*
 * Builds the art of group "o" in memory and turns level records into objects of a world. Frames
 * with boxes become animation members of one archive, base objects in a second archive refer to
 * them by name, and each base object names the class that the world creates for it. The
 * constructor archives both and connects the world and the recording events to the global Game,
 * and the destructor takes these connections down again. An object goes through creation,
 * AddObject and loading before it may enter with AddToWorld, which is done here for regions and
 * left to the caller for the rest.
 */
#include "LevelObjectsFixture.h"

#include "world/DaubrixObject.h"
#include "world/ObjectPools.h"
#include "world/art/BaseObjectHandle.h"

#include "app/match/Game.h"

#include "Sys/KSysMemFile.h"

namespace LevelObjectsTest
{

namespace
{

// The animation part and the box part are written from the same frames, one after the other, so
// their frame counts agree. Play mode 0 is given to the animations that run once, the change and
// the rising.
Bytes Animation(const std::vector<IsoFrame>& frames, uint8_t playMode, uint8_t framesPerSecond)
{
    Bytes bytes = AnimBytes(frames, playMode, 64, 64, framesPerSecond);
    ImageTest::Append(bytes, IsoPartBytes(frames));
    return bytes;
}

// Boxes are kind, offset and size, in that order; frames without an event keep the empty key list.
IsoFrame BoxedFrame(std::vector<BBoxKey> boxes, Bytes properties = EmptyKeyList())
{
    IsoFrame frame;
    frame.boxes = std::move(boxes);
    frame.properties = std::move(properties);
    return frame;
}

// The box sizes are what the tests calculate with: the bridge's three frames are 16, 32 and 64
// deep, or 2, 4 and 8 rows of blocking cells. The pellet's box starts at -3 and is 6 wide, which
// centres it on its position.
std::vector<Member> ObjectAnimations()
{
    return {
        {"raft.anm", Animation({BoxedFrame({kRaftBox})}, 1, 10)},
        {"upright.anm", Animation({BoxedFrame({kUprightBox})}, 1, 10)},
        {"lowering.anm",
         Animation({BoxedFrame({kUprightBox}), BoxedFrame({{0, 0, 0, 0, 32, 32, 20}}),
                    BoxedFrame({kLoweredBox})},
                   0, 10)},
        {"target.anm", Animation({BoxedFrame({{0, 0, 0, 0, 16, 16, 16}})}, 1, 10)},
        {"turret.anm", Animation({BoxedFrame({kTurretBox, kMuzzleBox})}, 1, 10)},
        {"fireframe.anm", Animation({BoxedFrame({kTurretBox, kMuzzleBox}),
                                     BoxedFrame({kTurretBox, kMuzzleBox}, IntKeyList({{1, 0}}))},
                                    1, 10)},
        {"nomuzzle.anm", Animation({BoxedFrame({kTurretBox})}, 1, 10)},
        {"pellet.anm", Animation({BoxedFrame({{0, -3, -3, 0, 6, 6, 6}})}, 1, 10)},
        {"rising.anm",
         Animation({BoxedFrame({kTurretBox, kMuzzleBox}), BoxedFrame({kTurretBox, kMuzzleBox}),
                    BoxedFrame({kTurretBox, kMuzzleBox})},
                   0, 10)},
    };
}

// Animation 0 and the idle animations 65 to 80 of the turret animation, and any more.
std::vector<AnimationEntry> TurretAnimations(const std::string& idle,
                                             std::vector<AnimationEntry> more = {})
{
    // Animation 0 is the plain turret whatever the idle art is, so an object's special frames or
    // missing muzzle show only in its idle animations.
    std::vector<AnimationEntry> entries = {{0, "o\\turret.anm"}};
    for (uint16_t id = 65; id <= 80; ++id)
    {
        entries.push_back({id, "o\\" + idle + ".anm"});
    }
    // Additional entries follow the idle ones; the pop-up turret gets its rising animation 184
    // this way.
    entries.insert(entries.end(), more.begin(), more.end());
    return entries;
}

std::vector<Member> ObjectBaseObjects()
{
    // Three keys make a leg: direction, distance and wait. Leg 0 is 2000 to 2002 with its wait
    // left out, which counts as 0; leg 1 is 2003 to 2005.
    const Bytes raftPath = IntKeyList({{2000, 2}, {2001, 64}, {2003, 6}, {2004, 64}, {2005, 100}});
    return {
        {"raft.bobj", BaseObjectBytes("ClassTypeRaft", "raft", 0, {{0, "o\\raft.anm"}}, raftPath)},
        {"bareraft.bobj", BaseObjectBytes("ClassTypeRaft", "bareraft", 0, {{0, "o\\raft.anm"}})},
        {"bridge.bobj", BaseObjectBytes("ClassTypeFloorChangingObject", "bridge", 0,
                                        {{0, "o\\upright.anm"}, {185, "o\\lowering.anm"}})},
        {"target.bobj",
         BaseObjectBytes("ClassTypeStationaryObject", "target", 0, {{0, "o\\target.anm"}})},
        {"turret.bobj",
         BaseObjectBytes("ClassTypeTurret", "turret", 0, TurretAnimations("turret"))},
        {"fireframe.bobj",
         BaseObjectBytes("ClassTypeTurret", "fireframe", 0, TurretAnimations("fireframe"))},
        {"nomuzzle.bobj",
         BaseObjectBytes("ClassTypeTurret", "nomuzzle", 0, TurretAnimations("nomuzzle"))},
        {"pellet.bobj", BaseObjectBytes("ClassTypeMovingObject", "pellet", 0,
                                        {{0, "o\\pellet.anm"},
                                         {81, "o\\pellet.anm"},
                                         {83, "o\\pellet.anm"},
                                         {204, "o\\pellet.anm"}})},
        {"popup.bobj", BaseObjectBytes("ClassTypePopupTurret", "popup", 0,
                                       TurretAnimations("turret", {{184, "o\\rising.anm"}}),
                                       IntKeyList({{25, 0}}))},
        {"sidewalk.bobj", BaseObjectBytes("ClassTypeMovingSidewalkREGION", "sidewalk", 0, {})},
        {"teleporter.bobj", BaseObjectBytes("ClassTypeTeleporterREGION", "teleporter", 0, {})},
    };
}

} // namespace

LevelObjectsFixture::LevelObjectsFixture()
{
    m_resources.Archive("o.a", ObjectAnimations());
    m_resources.Archive("o.o", ObjectBaseObjects());
    // The pellet can only be found once both archives are in place.
    SetProjectileArt(m_resources.Database().FindBaseObject(kPellet));
    Game::Get()->m_gameEvents = &m_events;
    Game::Get()->m_world = m_world.get();
}

LevelObjectsFixture::~LevelObjectsFixture()
{
    // The world goes first, while the events and the projectile art are still set. It is
    // inherited, so left to itself it would outlive m_events, a member of this class. Game
    // outlives both, hence its pointers are cleared.
    m_world.reset();
    SetProjectileArt(nullptr);
    Game::Get()->m_gameEvents = nullptr;
    Game::Get()->m_world = nullptr;
}

// The record must hold at least the two bytes of the base index, which are cut off because the
// base is given by name. A failed load is reported, but the object is still returned.
DaubrixObject* LevelObjectsFixture::Record(const char* base, const Bytes& record)
{
    BaseObjectHandle* handle = m_resources.Database().FindBaseObject(base);
    IsoObject* made = m_world->CreateObject(handle);
    Karvo::KSysObject::Release(handle);
    auto* object = dynamic_cast<DaubrixObject*>(made);
    EXPECT_NE(object, nullptr) << base;
    if (!object)
    {
        // It has not been added to the world yet, so it is deleted here; for null this does
        // nothing.
        delete made;
        return nullptr;
    }
    m_world->AddObject(object);
    // The record without its base index.
    Bytes bytes(record.begin() + 2, record.end());
    // The bytes are declared before the file and so outlive it.
    Karvo::KSysMemFile file(0);
    file.Attach(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    EXPECT_TRUE(object->Load(&file)) << base;
    return object;
}

// The counterpart of Record for an object the test has constructed itself: no record is read, so
// it has only the properties of its base object.
void LevelObjectsFixture::Attach(DaubrixObject* object, const char* base, int32_t x, int32_t y)
{
    BaseObjectHandle* handle = m_resources.Database().FindBaseObject(base);
    object->AttachBaseObject(handle);
    Karvo::KSysObject::Release(handle);
    m_world->AddObject(object);
    object->SetPosition(x, y, 0);
}

DaubrixObject*
LevelObjectsFixture::AddRegion(const char* base, int32_t x, int32_t y, int32_t width,
                               int32_t length,
                               const std::vector<std::pair<uint16_t, int32_t>>& properties)
{
    // Position and size are 16-bit fields in the record, so values have to stay within -32768 to
    // 32767.
    DaubrixObject* region =
        Record(base, PlainRecord(0, static_cast<int16_t>(x), static_cast<int16_t>(y),
                                 static_cast<int16_t>(width), static_cast<int16_t>(length),
                                 IntKeyList(properties)));
    if (region)
    {
        region->AddToWorld();
    }
    return region;
}

} // namespace LevelObjectsTest
