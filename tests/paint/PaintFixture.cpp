#include "PaintFixture.h"

#include "world/ObjectPools.h"
#include "world/art/BaseObjectHandle.h"
#include "world/objects/Projectile.h"

#include <string>
#include <vector>

namespace PaintTest
{

namespace
{

Bytes Animation(int frames, const BBoxKey& box, uint8_t playMode, uint8_t framesPerSecond)
{
    std::vector<IsoFrame> list(static_cast<size_t>(frames));
    for (IsoFrame& frame : list)
    {
        frame.boxes = {box};
    }
    Bytes bytes = AnimBytes(list, playMode, 16, 16, framesPerSecond);
    ImageTest::Append(bytes, IsoPartBytes(list));
    return bytes;
}

std::vector<Member> PaintAnimations()
{
    return {
        {"pellet.anm", Animation(2, kPelletBox, 1, 10)},
        {"floorsplat.anm", Animation(1, kFloorSplatBox, 0, 1)},
        {"crate.anm", Animation(1, {0, 0, 0, 0, 64, 48, 48}, 0, 1)},
        {"refill.anm", Animation(1, {0, -8, -6, 0, 16, 12, 12}, 0, 1)},
    };
}

// The pellet's table: every animation a projectile shows is a pellet but the floor splats.
std::vector<AnimationEntry> PelletAnimations()
{
    std::vector<AnimationEntry> entries;
    for (int id = 0; id <= 206; ++id)
    {
        const bool floorSplat = id == 165 || id == 201 || id == 206;
        entries.push_back(
            {static_cast<uint16_t>(id), floorSplat ? "p\\floorsplat.anm" : "p\\pellet.anm"});
    }
    return entries;
}

std::vector<Member> PaintBaseObjects()
{
    return {
        {"pellet.bobj", BaseObjectBytes("ClassTypeMovingObject", "pellet", 0, PelletAnimations())},
        {"paintsoap.bobj", BaseObjectBytes("ClassTypePaintSoapPickup", "paintsoap", 0,
                                           {{0, "p\\refill.anm"}, {85, "p\\refill.anm"}})},
        {"powerups.bobj", BaseObjectBytes("ClassTypePowerup", "powerups", 0,
                                          {{0, "p\\refill.anm"}, {90, "p\\refill.anm"}})},
        {"crate.bobj",
         BaseObjectBytes("ClassTypeStationaryObject", "crate", 0, {{0, "p\\crate.anm"}})},
    };
}

} // namespace

PaintFixture::PaintFixture()
{
    m_resources.Archive("p.a", PaintAnimations());
    m_resources.Archive("p.o", PaintBaseObjects());
    ResourceDatabase& database = m_resources.Database();
    SetProjectileArt(database.FindBaseObject("p\\pellet.bobj"));
    SetPaintSoapArt(database.FindBaseObject("p\\paintsoap.bobj"));
    SetPowerupArt(database.FindBaseObject("p\\powerups.bobj"));
}

PaintFixture::~PaintFixture()
{
    m_world.reset();
    SetProjectileArt(nullptr);
    SetPaintSoapArt(nullptr);
    SetPowerupArt(nullptr);
}

Projectile* PaintFixture::NewPellet(int32_t x, int32_t y, int32_t z)
{
    Projectile* pellet = Projectile::NewFromPool(m_world.get());
    if (pellet)
    {
        pellet->Place(x, y, z, nullptr);
    }
    return pellet;
}

} // namespace PaintTest
