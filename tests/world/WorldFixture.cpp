#include "WorldFixture.h"

#include "world/DaubrixObject.h"
#include "world/art/BaseObjectHandle.h"

#include "app/match/Game.h"

#include <filesystem>

namespace WorldTest
{

using ImageTest::Append;
using ImageTest::Put16;
using ImageTest::Put32;
using ImageTest::Put8;

Bytes AnimatedRecord(uint16_t base, int16_t x, int16_t y, int16_t z, const Bytes& properties,
                     uint16_t animation, uint16_t frame)
{
    Bytes bytes;
    Put16(bytes, base);
    Put16(bytes, animation);
    Put16(bytes, frame);
    for (int16_t field : {x, y, z})
    {
        Put16(bytes, static_cast<uint16_t>(field));
    }
    Put8(bytes, 0);
    Append(bytes, properties);
    return bytes;
}

Bytes PlainRecord(uint16_t base, int16_t x, int16_t y, int16_t width, int16_t length,
                  const Bytes& properties)
{
    Bytes bytes;
    Put16(bytes, base);
    for (int16_t field : {x, y, int16_t{0}, width, length, int16_t{10}})
    {
        Put16(bytes, static_cast<uint16_t>(field));
    }
    Put8(bytes, 0);
    Append(bytes, properties);
    return bytes;
}

std::vector<Member> ModuleMembers(const std::string& name, const std::vector<std::string>& bases,
                                  const std::vector<Bytes>& records)
{
    Bytes world;
    PutText(world, name);
    Put32(world, static_cast<uint32_t>(bases.size()));
    for (const std::string& base : bases)
    {
        PutText(world, base);
    }
    Bytes objects;
    Put16(objects, static_cast<uint32_t>(records.size()));
    for (const Bytes& record : records)
    {
        Append(objects, record);
    }
    return {{"/World.dat", world}, {"/Info.dat", EmptyKeyList()}, {"/Objects.dat", objects}};
}

Bytes PlainImageBytes(uint16_t width, uint16_t height, uint16_t pixel)
{
    const char* className = "KGfxImage";
    Bytes bytes = {'K', 'I', 'M', 'G'};
    Put32(bytes, 1024);
    Put8(bytes, 9);
    bytes.insert(bytes.end(), className, className + 9);
    const uint32_t pitch = width * 2u;
    Put16(bytes, width);
    Put16(bytes, height);
    Put16(bytes, 3); // 5-6-5
    Put16(bytes, 0);
    Put8(bytes, 0x01);
    Put32(bytes, pitch);
    Put16(bytes, width);
    Put16(bytes, height);
    Put16(bytes, 0);
    Put16(bytes, 0);
    Put32(bytes, 0);
    Put32(bytes, pitch * height);
    for (uint32_t index = 0; index < uint32_t{width} * height; ++index)
    {
        Put16(bytes, pixel);
    }
    return bytes;
}

namespace
{

constexpr BBoxKey kSmallBox = {0, -8, -8, 0, 16, 16, 16};

std::vector<IsoFrame> BoxedFrames(int count, const std::string& image = "")
{
    std::vector<IsoFrame> frames(static_cast<size_t>(count));
    for (IsoFrame& frame : frames)
    {
        frame.image = image;
        frame.boxes = {kSmallBox};
    }
    return frames;
}

Bytes Animation(const std::vector<IsoFrame>& frames, uint8_t playMode, uint8_t framesPerSecond)
{
    Bytes bytes = AnimBytes(frames, playMode, 64, 64, framesPerSecond);
    Append(bytes, IsoPartBytes(frames));
    return bytes;
}

std::vector<Member> TestAnimations()
{
    std::vector<IsoFrame> water;
    for (const char* image : {"t\\water0.img", "t\\water1.img", "t\\water2.img"})
    {
        water.push_back(ImageFrame(image));
    }
    std::vector<IsoFrame> events = BoxedFrames(4);
    events[1].properties = IntKeyList({{0, 0}});
    events[2].properties = IntKeyList({{1, 0}});
    std::vector<IsoFrame> wall = BoxedFrames(1);
    wall[0].boxes = {{0, 0, 0, 0, 32, 16, 40}, {2, -40, -40, 0, 8, 8, 8}};
    std::vector<IsoFrame> longCrate = BoxedFrames(1);
    longCrate[0].boxes = {{0, 0, 0, 0, 32767, 16, 16}};
    return {
        {"floor.anm", Animation({ImageFrame("t\\floor.img")}, 0, 10)},
        {"water.anm", Animation(water, 1, 0)},
        {"wall.anm", Animation(wall, 0, 10)},
        {"longcrate.anm", Animation(longCrate, 0, 10)},
        {"one.anm", Animation(BoxedFrames(1), 0, 10)},
        {"twelve.anm", Animation(BoxedFrames(4), 1, 12)},
        {"zero.anm", Animation(BoxedFrames(4), 1, 0)},
        {"once.anm", Animation(BoxedFrames(3), 0, 10)},
        {"events.anm", Animation(events, 1, 10)},
        {"radar.anm", Animation(BoxedFrames(1, "t\\icon.img"), 0, 10)},
    };
}

std::vector<Member> TestBaseObjects()
{
    const Bytes impassable = IntKeyList({{1, 1}});
    return {
        {"floor.bobj", BaseObjectBytes("ClassTypeFloor", "floor", 0, {{0, "t\\floor.anm"}})},
        {"blocked.bobj",
         BaseObjectBytes("ClassTypeFloor", "blocked", 0, {{0, "t\\floor.anm"}}, impassable)},
        {"water.bobj", BaseObjectBytes("ClassTypeFloor", "water", 0, {{0, "t\\water.anm"}})},
        {"bare.bobj", BaseObjectBytes("ClassTypeFloor", "bare", 0, {})},
        {"broken.bobj", BaseObjectBytes("ClassTypeFloor", "broken", 0, {{0, "t\\missing.anm"}})},
        {"wall.bobj",
         BaseObjectBytes("ClassTypeStationaryObject", "wall", 0, {{0, "t\\wall.anm"}})},
        {"longcrate.bobj",
         BaseObjectBytes("ClassTypeStationaryObject", "longcrate", 0, {{0, "t\\longcrate.anm"}})},
        {"boundary.bobj", BaseObjectBytes("ClassTypeModuleBoundaryREGION", "boundary", 0, {})},
        {"aboundary.bobj",
         BaseObjectBytes("ClassTypeModuleBoundaryREGION", "aboundary", 0, {{0, "t\\one.anm"}})},
        {"patrol.bobj", BaseObjectBytes("ClassTypeModuleAIPatrolREGION", "patrol", 0, {})},
        {"psregion.bobj", BaseObjectBytes("ClassTypePaintSoapREGION", "psregion", 0, {})},
        {"puregion.bobj", BaseObjectBytes("ClassTypePowerupREGION", "puregion", 0, {})},
        {"aregion.bobj",
         BaseObjectBytes("ClassTypePowerupREGION", "aregion", 0, {{0, "t\\one.anm"}})},
        {"flag.bobj",
         BaseObjectBytes("ClassTypeFlag", "flag", 0, {{0, "t\\one.anm"}}, IntKeyList({{2, 1}}))},
        {"unknown.bobj",
         BaseObjectBytes("ClassTypeNobodyKnows", "unknown", 0, {{0, "t\\one.anm"}})},
        {"stepper.bobj", BaseObjectBytes("ClassTypeStationaryObject", "stepper", 0,
                                         {{0, "t\\one.anm"},
                                          {1, "t\\twelve.anm"},
                                          {2, "t\\zero.anm"},
                                          {3, "t\\once.anm"},
                                          {4, "t\\events.anm"},
                                          {5, "t\\one.anm"},
                                          {89, "t\\radar.anm"},
                                          {176, "t\\one.anm"}})},
        {"plain.bobj",
         BaseObjectBytes("ClassTypeStationaryObject", "plain", 0, {{0, "t\\twelve.anm"}})},
        {"icononly.bobj", BaseObjectBytes("ClassTypeStationaryObject", "icononly", 0,
                                          {{5, "t\\one.anm"}, {89, "t\\radar.anm"}})},
    };
}

void ResetGame()
{
    Game* game = Game::Get();
    game->m_inGame = false;
    game->m_secondVillain = false;
    game->m_tutorial = false;
    game->m_world = nullptr;
    game->m_gameEvents = nullptr;
    game->m_squads.RemoveAll();
    game->m_localSquad = nullptr;
    game->m_difficulty = 1;
    game->m_league = 0;
}

} // namespace

WorldFixture::WorldFixture()
{
    ResetGame();
    WorldFrameTime = 0;
    WorldClock = 0;
    m_resources.Archive("t.res", {{"floor.img", PlainImageBytes(64, 64, 0x8410)},
                                  {"water0.img", PlainImageBytes(64, 64, 0x001F)},
                                  {"water1.img", PlainImageBytes(64, 64, 0x003F)},
                                  {"water2.img", PlainImageBytes(64, 64, 0x005F)},
                                  {"icon.img", PlainImageBytes(4, 4, 0xF800)}});
    m_resources.Archive("t.a", TestAnimations());
    m_resources.Archive("t.o", TestBaseObjects());
    m_resources.Archive("grisby.o", {{"grisby.bobj", BaseObjectBytes("ClassTypeCharacter", "Grisby",
                                                                     5, {{0, "t\\one.anm"}})}});
    m_resources.Archive("mrsprocket.o",
                        {{"mrsprocket.bobj", BaseObjectBytes("ClassTypeCharacter", "MrSprocket", 5,
                                                             {{0, "t\\one.anm"}})}});
    std::filesystem::create_directories(m_resources.Folder() + "/Levels");
    m_world = std::make_unique<World>();
    m_world->Initialise("test");
    ClearLog();
}

WorldFixture::~WorldFixture()
{
    m_world.reset();
    ResetGame();
}

void WorldFixture::LevelText(const std::string& name, const std::string& text) const
{
    m_resources.File("Levels/" + name, Bytes(text.begin(), text.end()));
}

void WorldFixture::Module(const std::string& file, const std::vector<std::string>& bases,
                          const std::vector<Bytes>& records) const
{
    m_resources.Archive("Levels/" + file, ModuleMembers(file, bases, records));
}

std::string WorldFixture::LevelsFolder() const
{
    return m_resources.Folder() + "/Levels/";
}

DaubrixObject* WorldFixture::Place(const char* baseName, int32_t x, int32_t y)
{
    BaseObjectHandle* handle = m_resources.Database().FindBaseObject(baseName);
    IsoObject* made = m_world->CreateObject(handle);
    Karvo::KSysObject::Release(handle);
    auto* object = dynamic_cast<DaubrixObject*>(made);
    EXPECT_NE(object, nullptr) << baseName;
    if (object == nullptr)
    {
        delete made;
        return nullptr;
    }
    m_world->AddObject(object);
    object->SetPosition(x, y, 0);
    return object;
}

} // namespace WorldTest
