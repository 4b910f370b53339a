#include "LevelObjectsFixture.h"

#include "world/DaubrixObject.h"
#include "world/art/BaseObjectHandle.h"

#include "app/match/Game.h"

#include "Sys/KSysMemFile.h"

namespace LevelObjectsTest
{

namespace
{

std::vector<Member> ObjectBaseObjects()
{
    return {
        {"sidewalk.bobj", BaseObjectBytes("ClassTypeMovingSidewalkREGION", "sidewalk", 0, {})},
        {"teleporter.bobj", BaseObjectBytes("ClassTypeTeleporterREGION", "teleporter", 0, {})},
    };
}

} // namespace

LevelObjectsFixture::LevelObjectsFixture()
{
    m_resources.Archive("o.o", ObjectBaseObjects());
    Game::Get()->m_gameEvents = &m_events;
    Game::Get()->m_world = m_world.get();
}

LevelObjectsFixture::~LevelObjectsFixture()
{
    Game::Get()->m_gameEvents = nullptr;
    Game::Get()->m_world = nullptr;
}

DaubrixObject* LevelObjectsFixture::Record(const char* base, const Bytes& record)
{
    BaseObjectHandle* handle = m_resources.Database().FindBaseObject(base);
    IsoObject* made = m_world->CreateObject(handle);
    Karvo::KSysObject::Release(handle);
    auto* object = dynamic_cast<DaubrixObject*>(made);
    EXPECT_NE(object, nullptr) << base;
    if (!object)
    {
        delete made;
        return nullptr;
    }
    m_world->AddObject(object);
    // The record without its base index.
    Bytes bytes(record.begin() + 2, record.end());
    Karvo::KSysMemFile file(0);
    file.Attach(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    EXPECT_TRUE(object->Load(&file)) << base;
    return object;
}

DaubrixObject*
LevelObjectsFixture::AddRegion(const char* base, int32_t x, int32_t y, int32_t width,
                               int32_t length,
                               const std::vector<std::pair<uint16_t, int32_t>>& properties)
{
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
