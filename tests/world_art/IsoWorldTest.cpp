// The level container: objects in and out, the members of a module archive read from hand-made
// bytes and written back, the faults of malformed modules, and the draw chain.

#include "WorldTestSupport.h"

#include "world/art/IsoObject.h"
#include "world/art/IsoWorld.h"

#include "Sys/KSysDDRVArchive.h"
#include "Sys/KSysDataFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace WorldTest;
using ImageTest::Append;
using ImageTest::Put16;
using ImageTest::Put32;
using ImageTest::Put8;

namespace
{

// Builds a /World.dat member: the module name as a text field, a 32-bit count, then one text field
// per base object name. A negative count means the true number of names; a caller passes its own
// to make the header disagree with what follows, as the malformed case with 1000000 against one
// name does.
Bytes WorldDat(const std::string& name, const std::vector<std::string>& bases, int64_t count = -1)
{
    Bytes bytes;
    PutText(bytes, name);
    Put32(bytes, count < 0 ? static_cast<uint32_t>(bases.size()) : static_cast<uint32_t>(count));
    for (const std::string& base : bases)
    {
        PutText(bytes, base);
    }
    return bytes;
}

// A record of a base object with animations: index, animation, frame, x, y, z, spare byte,
// properties.
Bytes AnimatedRecord(uint16_t base, uint16_t animation, uint16_t frame, int16_t x, int16_t y,
                     int16_t z, const Bytes& properties = EmptyKeyList())
{
    // The signed coordinates go through uint16_t so that their bit pattern is kept: y = -20 is
    // written as 0xFFEC and has to read back as -20. With the index the fixed part takes 2 + 11
    // bytes, the size SavedRecordsHaveTheirSizes expects for this kind of record.
    Bytes bytes;
    Put16(bytes, base);
    Put16(bytes, animation);
    Put16(bytes, frame);
    Put16(bytes, static_cast<uint16_t>(x));
    Put16(bytes, static_cast<uint16_t>(y));
    Put16(bytes, static_cast<uint16_t>(z));
    Put8(bytes, 0xAB); // spare byte, ignored
    Append(bytes, properties);
    return bytes;
}

// A record of a base object without animations: index, x, y, z, width, length, height, spare
// byte, properties.
Bytes BoxRecord(uint16_t base, int16_t x, int16_t y, int16_t z, int16_t width, int16_t length,
                int16_t height, const Bytes& properties = EmptyKeyList())
{
    // The fixed part is 2 + 13 bytes, two more than an animated record. Nothing in the bytes tells
    // the two layouts apart, so a test must pick the builder that matches whether the base object
    // at this index has animations.
    Bytes bytes;
    Put16(bytes, base);
    for (int16_t field : {x, y, z, width, length, height})
    {
        Put16(bytes, static_cast<uint16_t>(field));
    }
    Put8(bytes, 0);
    Append(bytes, properties);
    return bytes;
}

// Joins the records behind a 16-bit count, so 65535 is the most a module can announce. The records
// carry no length of their own: a reader finds the next one by reading the current one to its end,
// key list included.
Bytes ObjectsDat(const std::vector<Bytes>& records)
{
    Bytes bytes;
    Put16(bytes, static_cast<uint32_t>(records.size()));
    for (const Bytes& record : records)
    {
        Append(bytes, record);
    }
    return bytes;
}

// Gives every frame the same offset and one box of 10 by 10 by 10, so the rectangles expected
// below follow from the position alone: the left edge is x - 8 and the top is y - z - 30.
std::vector<IsoFrame> Frames(int count)
{
    std::vector<IsoFrame> frames(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
    {
        frames[k].relative2DX = -8;
        frames[k].relative2DY = -30;
        frames[k].boxes = {{0, 0, 0, 0, 10, 10, 10}};
    }
    return frames;
}

// Gives each test a folder with the archives of group "t" and the helpers that write a module
// there and load it. The three base objects cover the cases a record can meet: "anim" has
// animations, "box" has none, and "stranger" has a type that is not registered.
class IsoWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Names such as t\walk.anm resolve to member walk.anm of archive t.a, and .bobj names to
        // t.o, so the archive names here must follow the group and extension used in the modules.
        // The animation has four frames, which makes frames 0 to 3 usable in records.
        m_fixture.Archive("t.a", {{"walk.anm", IsoAnimationBytes(Frames(4), 1)}});
        m_fixture.Archive(
            "t.o", {{"anim.bobj", BaseObjectBytes(kTestType, "anim", 0,
                                                  {{0, "t\\walk.anm"}, {1, "t\\walk.anm"}})},
                    {"box.bobj", BaseObjectBytes(kTestType, "box", 0, {})},
                    {"stranger.bobj", BaseObjectBytes("ClassTypeNobodyKnows", "stranger", 0, {})}});
    }

    // Writes the members as an archive in the fixture's folder and returns its path. A second call
    // with the same name reuses the same path, which MalformedModulesLogAndStop does for each of
    // its cases.
    std::string Module(const std::string& name, const std::vector<Member>& members)
    {
        const std::string path = m_fixture.Folder() + "/" + name;
        WriteArchive(path, members);
        return path;
    }

    // Opens the module, hands it to the world and closes it again before returning, so the file is
    // free to be written anew and nothing the tests check afterwards may depend on the open
    // archive.
    bool Load(IsoWorld& world, const std::string& path)
    {
        Karvo::KSysDDRVArchive archive(20);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns bool.
        EXPECT_TRUE(archive.Open(path.c_str(), Karvo::KSysDDRVArchive::ModeWrite));
        const bool loaded = world.Load(archive);
        archive.Close();
        return loaded;
    }

    // The module of the two golden records: an animated object and a box.
    std::string GoldenModule()
    {
        // Record 0 refers to t\anim.bobj and uses the animated layout with animation 1, frame 2;
        // record 1 refers to t\box.bobj and uses the box layout. The order of the names in
        // /World.dat is what the record indices count in, so changing one means changing the
        // other.
        return Module("golden.mod",
                      {{"/World.dat", WorldDat("Backlot", {"t\\anim.bobj", "t\\box.bobj"})},
                       {"/Info.dat", IntKeyList({{1, 42}})},
                       {"/Objects.dat",
                        ObjectsDat({AnimatedRecord(0, 1, 2, 100, -20, 5, IntKeyList({{7, 9}})),
                                    BoxRecord(1, 30, 40, 0, 16, 8, 24)})}});
    }

    // Declared in the fixture class, so each test gets a new one; googletest constructs a fresh
    // fixture object per test.
    ResourceFixture m_fixture;
};

// Checks that indices stay equal to slots after a removal, and that the removed object loses both
// its owner and its index.
TEST_F(IsoWorldTest, RemovingAnObjectRenumbersTheOnesBehindIt)
{
    IsoWorld world;
    std::vector<IsoObject*> objects;
    for (int index = 0; index < 10; ++index)
    {
        objects.push_back(new IsoObject());
        // AddObject returns the slot the object got, which counts up from 0 without gaps.
        EXPECT_EQ(world.AddObject(objects.back()), index);
        EXPECT_EQ(objects.back()->GetOwner(), &world);
    }
    world.RemoveObjectAt(3);
    ASSERT_EQ(world.GetObjectCount(), 9);
    for (int index = 0; index < 9; ++index)
    {
        EXPECT_EQ(world.GetObject(index)->GetIndex(), index);
        // Slots 0 to 2 keep their objects; from slot 3 on each holds the one that stood one place
        // further back, so slot 3 now has objects[4] and slot 8 has objects[9].
        EXPECT_EQ(world.GetObject(index), objects[index < 3 ? index : index + 1]);
    }
    EXPECT_EQ(objects[3]->GetOwner(), nullptr);
    EXPECT_EQ(objects[3]->GetIndex(), IsoObject::kNoIndex);
    // Slot 9 existed before the removal; an index past the end gives null.
    EXPECT_EQ(world.GetObject(9), nullptr);
    // RemoveObjectAt detaches the object without destroying it, so the test has to delete it; the
    // other nine stay with the world.
    delete objects[3];
}

// Reads both record layouts from one module, which also shows that the reader ends the animated
// record at the right byte: a wrong length there would shift every field of the box.
TEST_F(IsoWorldTest, ReadsHandMadeRecordsWithAndWithoutAnimations)
{
    IsoWorld world;
    ASSERT_TRUE(Load(world, GoldenModule()));
    EXPECT_STREQ(world.GetName(), "Backlot");
    ASSERT_NE(world.GetInformation().Find(1), nullptr);
    EXPECT_EQ(world.GetInformation().Find(1)->integer, 42);
    ASSERT_EQ(world.GetObjectCount(), 2);

    const IsoObject* animated = world.GetObject(0);
    EXPECT_EQ(animated->GetAnimationId(), 1);
    EXPECT_EQ(animated->GetFrame(), 2);
    EXPECT_EQ(animated->GetX(), 100);
    EXPECT_EQ(animated->GetY(), -20);
    EXPECT_EQ(animated->GetZ(), 5);
    ASSERT_NE(animated->GetProperties().Find(7), nullptr);
    EXPECT_EQ(animated->GetProperties().Find(7)->integer, 9);
    // The left edge is 100 - 8 = 92 and the top is -20 - 5 - 30 = -55: the frame's offset is added
    // and height z moves the picture up. The frame is 32 wide and 48 high.
    EXPECT_EQ(animated->GetScreenRect(), (Karvo::KGfxRect{92, -55, 92 + 32, -55 + 48}));

    const IsoObject* box = world.GetObject(1);
    EXPECT_EQ(box->GetX(), 30);
    EXPECT_EQ(box->GetWidth(), 16);
    EXPECT_EQ(box->GetLength(), 8);
    EXPECT_EQ(box->GetHeight(), 24);
    ASSERT_NE(box->GetFirstBox(), nullptr);
    // A base object without animations has no frame to take a box from, so the box comes from the
    // sizes in the record.
    EXPECT_EQ(box->GetFirstBox()->height, 24);
    // The rectangle was computed by the position, before the sizes were read.
    EXPECT_EQ(box->GetScreenRect(), (Karvo::KGfxRect{30, 40, 30, 40}));
}

// Checks that once a load succeeds the table of base objects adds no reference of its own,
// although its entries can still be asked for.
TEST_F(IsoWorldTest, LoadingLeavesTheObjectsHoldingTheBaseObjects)
{
    IsoWorld world;
    ASSERT_TRUE(Load(world, GoldenModule()));
    ASSERT_EQ(world.GetBaseObjectCount(), 2);
    // The database's map and the one object of each base object.
    EXPECT_EQ(world.GetBaseObjectHandle(0)->GetRefCount(), 2);
    // Both entries are checked because the objects are attached from different record layouts.
    EXPECT_EQ(world.GetBaseObjectHandle(1)->GetRefCount(), 2);
}

// A module may place one base object as often as its 16-bit record count allows: every placed
// object holds the base object's handle, which outlives them all.
TEST_F(IsoWorldTest, ABaseObjectPlacedInEveryRecordOutlivesItsObjects)
{
    // The greatest value of the 16-bit count in /Objects.dat.
    constexpr size_t kRecords = 65535;
    std::vector<Bytes> records(kRecords, BoxRecord(0, 30, 40, 0, 16, 8, 24));
    const std::string crowded =
        Module("crowded.mod", {{"/World.dat", WorldDat("Crowded", {"t\\box.bobj"})},
                               {"/Info.dat", EmptyKeyList()},
                               {"/Objects.dat", ObjectsDat(records)}});
    // Found before the load, so that the test holds a reference of its own and can still read the
    // count after the world is gone.
    BaseObjectHandle* handle = m_fixture.Database().FindBaseObject("t\\box.bobj");
    {
        // The inner scope destroys the world, and with it all 65535 objects, before the count is
        // read again.
        IsoWorld world;
        ASSERT_TRUE(Load(world, crowded));
        ASSERT_EQ(world.GetObjectCount(), static_cast<int32_t>(kRecords));
        // The database's map, this find and every object.
        EXPECT_EQ(handle->GetRefCount(), kRecords + 2);
    }
    // The map and this find are left: each object gave back exactly the one reference it took.
    EXPECT_EQ(handle->GetRefCount(), 2u);
    EXPECT_STREQ(handle->GetName(), "t\\box.bobj");
    Karvo::KSysObject::Release(handle);
}

// Follows one handle's count through a failed, a good and another failed load of the same world. A
// load that stops leaves its table in place holding references, and the next load or the world's
// end gives them back.
TEST_F(IsoWorldTest, AModuleThatStopsGivesItsBaseObjectReferencesBackWithItsTable)
{
    // Without /Objects.dat the load fails, yet the world has already read its table of base
    // objects from /World.dat.
    const std::string stopped =
        Module("stopped.mod", {{"/World.dat", WorldDat("Stopped", {"t\\anim.bobj"})},
                               {"/Info.dat", EmptyKeyList()}});
    BaseObjectHandle* handle = m_fixture.Database().FindBaseObject("t\\anim.bobj");
    {
        IsoWorld world;
        EXPECT_FALSE(Load(world, stopped));
        // The map, this find and the table.
        EXPECT_EQ(handle->GetRefCount(), 3);
        ASSERT_TRUE(Load(world, GoldenModule()));
        // The stopped module's table was replaced; the golden module's object holds one.
        EXPECT_EQ(handle->GetRefCount(), 3);
        EXPECT_FALSE(Load(world, stopped));
        // The map, this find, the golden module's object, which survives the failed load, and the
        // new table.
        EXPECT_EQ(handle->GetRefCount(), 4);
    }
    // Destroying the world released both the object's reference and the table's.
    EXPECT_EQ(handle->GetRefCount(), 2);
    Karvo::KSysObject::Release(handle);
}

// Loads three modules into one world: 2 objects, still 2 after the empty module, then 4. Load does
// not clear the container, so a caller that wants a fresh level needs a fresh world.
TEST_F(IsoWorldTest, ModulesAddTheirObjectsToThoseAlreadyThere)
{
    IsoWorld world;
    ASSERT_TRUE(Load(world, GoldenModule()));
    const std::string empty = Module("empty.mod", {{"/World.dat", WorldDat("Empty", {})},
                                                   {"/Info.dat", EmptyKeyList()},
                                                   {"/Objects.dat", ObjectsDat({})}});
    ASSERT_TRUE(Load(world, empty));
    EXPECT_EQ(world.GetObjectCount(), 2);
    ASSERT_TRUE(Load(world, GoldenModule()));
    EXPECT_EQ(world.GetObjectCount(), 4);
    // The indices continue across modules instead of starting at 0 for each, so the last of four
    // objects has index 3.
    EXPECT_EQ(world.GetObject(3)->GetIndex(), 3);
}

// Saves a loaded world and reads the copy into a second one, then compares them object by object.
TEST_F(IsoWorldTest, SavedModulesReadBackTheSame)
{
    IsoWorld world;
    ASSERT_TRUE(Load(world, GoldenModule()));
    // Adds a string entry, since the golden module holds integers alone and text would otherwise
    // not be covered by the round trip.
    world.GetObject(1)->GetProperties().SetString(3, "crate");
    const std::string copy = m_fixture.Folder() + "/copy.mod";
    {
        Karvo::KSysDDRVArchive archive(20);
        ASSERT_TRUE(archive.Create(copy.c_str()));
        ASSERT_TRUE(world.Save(archive));
        // The archive is closed before the copy is opened again by Load.
        archive.Close();
    }
    IsoWorld again;
    ASSERT_TRUE(Load(again, copy));
    EXPECT_STREQ(again.GetName(), "Backlot");
    EXPECT_EQ(again.GetInformation().Find(1)->integer, 42);
    ASSERT_EQ(again.GetObjectCount(), 2);
    for (int index = 0; index < 2; ++index)
    {
        const IsoObject* before = world.GetObject(index);
        const IsoObject* after = again.GetObject(index);
        // Comparing handles is enough to compare base objects: both worlds use the same database,
        // which hands out one handle per name.
        EXPECT_EQ(after->GetBaseObjectHandle(), before->GetBaseObjectHandle());
        EXPECT_EQ(after->GetAnimationId(), before->GetAnimationId());
        EXPECT_EQ(after->GetFrame(), before->GetFrame());
        EXPECT_EQ(after->GetX(), before->GetX());
        EXPECT_EQ(after->GetY(), before->GetY());
        EXPECT_EQ(after->GetZ(), before->GetZ());
        EXPECT_EQ(after->GetWidth(), before->GetWidth());
        EXPECT_EQ(after->GetLength(), before->GetLength());
        EXPECT_EQ(after->GetHeight(), before->GetHeight());
        EXPECT_EQ(after->GetProperties().GetCount(), before->GetProperties().GetCount());
    }
    EXPECT_STREQ(again.GetObject(1)->GetProperties().Find(3)->text, "crate");
}

// Fixes the byte sizes of the written members, which a round trip cannot do: a reader and writer
// that changed together would still agree with each other.
TEST_F(IsoWorldTest, SavedRecordsHaveTheirSizes)
{
    IsoWorld world;
    ASSERT_TRUE(Load(world, GoldenModule()));
    // 80 characters are more than the 64-byte name field holds, so saving has to cut the name.
    world.SetName(std::string(80, 'n').c_str());
    const std::string copy = m_fixture.Folder() + "/sizes.mod";
    Karvo::KSysDDRVArchive archive(20);
    ASSERT_TRUE(archive.Create(copy.c_str()));
    ASSERT_TRUE(world.Save(archive));
    Karvo::KSysDataFile file;
    ASSERT_TRUE(archive.OpenMemberForRead("/Objects.dat", &file));
    // Count, then per record the index and 11 bytes with animations or 13 without, each followed
    // by its key list (8 + 8 bytes for the one entry, 4 for none).
    EXPECT_EQ(file.GetLength(), 2 + (2 + 11 + 16) + (2 + 13 + 4));
    file.Close();
    ASSERT_TRUE(archive.OpenMemberForRead("/World.dat", &file));
    // A name too long for its field keeps 63 characters and its terminator.
    EXPECT_EQ(file.GetLength(), 64 + 4 + 2 * 64);
    char name[64];
    ASSERT_EQ(file.Read(name, 64), 64u);
    // Building a string from the buffer stops at the first zero, so this proves that byte 63 is
    // the terminator.
    EXPECT_EQ(std::string(name), std::string(63, 'n'));
    file.Close();
    archive.Close();
}

// A field may be filled to its last byte. Reading gives up that last character for the terminator,
// so 64 times 'w' becomes a name of 63.
TEST_F(IsoWorldTest, TextFieldsWithoutATerminatorGetOne)
{
    Bytes world;
    PutFullField(world, 'w');
    // No base objects, so the member ends right after the count.
    Put32(world, 0);
    IsoWorld level;
    ASSERT_TRUE(Load(level, Module("full.mod", {{"/World.dat", world},
                                                {"/Info.dat", EmptyKeyList()},
                                                {"/Objects.dat", ObjectsDat({})}})));
    EXPECT_EQ(std::string(level.GetName()), std::string(63, 'w'));
}

// One row of the table in MalformedModulesLogAndStop: the members to write and what the failed
// load must leave behind.
struct BrokenModule
{
    const char* name;
    std::vector<Member> members;
    const char* logged; // the start of the line it logs
    int objects;        // objects left in the container
};

// Each case breaks one thing in an otherwise good module. The load must return false, log a line
// that names the fault, and keep the objects of the records read before it.
TEST_F(IsoWorldTest, MalformedModulesLogAndStop)
{
    const Bytes world = WorldDat("Broken", {"t\\anim.bobj", "t\\box.bobj"});
    const Bytes info = EmptyKeyList();
    const Bytes good = AnimatedRecord(0, 0, 0, 1, 2, 3);
    Bytes cut = BoxRecord(1, 1, 2, 3, 4, 5, 6);
    // The record is 2 + 13 + 4 = 19 bytes. Dropping 3 leaves 16, so the fixed part is whole and
    // the data ends one byte into the empty key list: the check for the end must cover the
    // properties as well.
    cut.resize(cut.size() - 3);
    const BrokenModule cases[] = {
        {"missing world",
         {{"/Info.dat", info}, {"/Objects.dat", ObjectsDat({})}},
         "WORLD ERROR: module",
         0},
        {"missing info",
         {{"/World.dat", world}, {"/Objects.dat", ObjectsDat({})}},
         "WORLD ERROR: module",
         0},
        {"missing objects", {{"/World.dat", world}, {"/Info.dat", info}}, "WORLD ERROR: module", 0},
        {"count beyond the member",
         {{"/World.dat", WorldDat("Broken", {"t\\anim.bobj"}, 1000000)},
          {"/Info.dat", info},
          {"/Objects.dat", ObjectsDat({})}},
         "WORLD ERROR: /World.dat of module Broken names 1000000",
         0},
        {"index beyond the table",
         {{"/World.dat", world},
          {"/Info.dat", info},
          {"/Objects.dat", ObjectsDat({good, AnimatedRecord(2, 0, 0, 0, 0, 0)})}},
         "WORLD ERROR: record 1 of module Broken names base object 2 of 2",
         1},
        {"base object that does not load",
         {{"/World.dat", WorldDat("Broken", {"t\\nowhere.bobj"})},
          {"/Info.dat", info},
          {"/Objects.dat", ObjectsDat({AnimatedRecord(0, 0, 0, 0, 0, 0)})}},
         "WORLD ERROR: record 0 of module Broken: base object t\\nowhere.bobj does not load",
         0},
        {"record cut short",
         {{"/World.dat", world}, {"/Info.dat", info}, {"/Objects.dat", ObjectsDat({good, cut})}},
         "WORLD ERROR: /Objects.dat of module Broken ends inside record 1",
         1},
        {"unreadable info",
         {{"/World.dat", world},
          {"/Info.dat", Bytes{9, 0, 0, 0}},
          {"/Objects.dat", ObjectsDat({})}},
         "WORLD ERROR: /Info.dat of module Broken does not read",
         0},
    };
    for (const BrokenModule& c : cases)
    {
        // The log and the world are fresh for each case; otherwise a line or an object from an
        // earlier case could satisfy the checks of a later one.
        ClearLog();
        IsoWorld level;
        EXPECT_FALSE(Load(level, Module("broken.mod", c.members))) << c.name;
        EXPECT_EQ(level.GetObjectCount(), c.objects) << c.name;
        bool found = false;
        for (const std::string& line : LoggedLines())
        {
            // rfind with position 0 can match at the start of the line and nowhere else, so this
            // is a prefix test. The table gives just the beginning of each message.
            found = found || line.rfind(c.logged, 0) == 0;
        }
        EXPECT_TRUE(found) << c.name;
    }
}

// An unregistered type costs one record, not the module: Load still returns true and the next
// record is read.
TEST_F(IsoWorldTest, RecordsOfUnregisteredTypesAreLoggedAndSkipped)
{
    IsoWorld level;
    // The skipped record carries a property, so it is 2 + 13 + 16 = 31 bytes long. The reader must
    // consume all of it, key list included, or the x, y and frame of the second record would come
    // from the wrong bytes.
    ASSERT_TRUE(Load(
        level,
        Module("stranger.mod",
               {{"/World.dat", WorldDat("Odd", {"t\\stranger.bobj", "t\\anim.bobj"})},
                {"/Info.dat", EmptyKeyList()},
                {"/Objects.dat", ObjectsDat({BoxRecord(0, 1, 2, 3, 4, 5, 6, IntKeyList({{1, 1}})),
                                             AnimatedRecord(1, 0, 3, 70, 80, 0)})}})));
    // The skipped record leaves no gap: the object of record 1 is at index 0.
    ASSERT_EQ(level.GetObjectCount(), 1);
    EXPECT_EQ(level.GetObject(0)->GetX(), 70);
    EXPECT_EQ(level.GetObject(0)->GetFrame(), 3);
    EXPECT_TRUE(Logged("WORLD ERROR: record 0 of module Odd: base object t\\stranger.bobj has the "
                       "unregistered type ClassTypeNobodyKnows; skipped\r\n"));
}

// The callback gets the index of the record, counted from 0, and the total, so with two records
// the last call is (1, 2) and no call has the two equal.
TEST_F(IsoWorldTest, ProgressIsReportedPerRecord)
{
    // Static so that the lambda below can reach it without a capture; it is cleared because a
    // static keeps its contents when the test is repeated in one process.
    static std::vector<std::pair<int32_t, int32_t>> steps;
    steps.clear();
    IsoWorld world;
    world.SetLoadProgress([](int32_t step, int32_t total) { steps.emplace_back(step, total); });
    ASSERT_TRUE(Load(world, GoldenModule()));
    EXPECT_EQ(steps, (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {1, 2}}));
}

// An object of the box base object at a position with a size.
IsoObject* BoxAt(ResourceFixture& fixture, int32_t x, int32_t y, int32_t z)
{
    auto* object = new IsoObject();
    // The find hands over a reference and the attached object keeps its own, so the one from the
    // find is released right after the attach.
    BaseObjectHandle* handle = fixture.Database().FindBaseObject("t\\anim.bobj");
    object->AttachBaseObject(handle);
    Karvo::KSysObject::Release(handle);
    // Setting the position computes the screen rectangle from the frame attached above: x = 50
    // gives a left edge of 42.
    object->SetPosition(x, y, z);
    return object;
}

// Copies the linked chain into a vector, first drawn first, so that order and length can be
// compared in one step. An empty chain gives an empty vector.
std::vector<IsoObject*> Chain(const IsoWorld& world)
{
    std::vector<IsoObject*> chain;
    for (IsoObject* object = world.GetChainHead(); object; object = IsoWorld::GetChainNext(object))
    {
        chain.push_back(object);
    }
    return chain;
}

// Covers the three things BuildDrawChain decides: which objects touch the view, whether they are
// sorted, and what happens at the edges. Each call replaces the chain of the one before.
TEST_F(IsoWorldTest, TheDrawChainHoldsTheObjectsOnScreenSortedByYThenXThenZ)
{
    IsoWorld world;
    IsoObject* far = BoxAt(m_fixture, 50, 100, 0);
    IsoObject* offscreen = BoxAt(m_fixture, 5000, 5000, 0);
    IsoObject* nearLeft = BoxAt(m_fixture, 40, 150, 0);
    IsoObject* nearRight = BoxAt(m_fixture, 60, 150, 0);
    IsoObject* nearRightLow = BoxAt(m_fixture, 60, 150, -1);
    // Added in an order that differs from the sorted one, so that the sorted and unsorted chains
    // cannot be mistaken for each other.
    for (IsoObject* object : {far, offscreen, nearRight, nearLeft, nearRightLow})
    {
        world.AddObject(object);
    }
    world.BuildDrawChain({0, 0, 640, 480}, true);
    EXPECT_EQ(world.GetChainCount(), 4);
    // far has y 100 and comes first. Of those at y 150, x 40 precedes x 60, and the two at x 60
    // are separated by z, -1 before 0.
    EXPECT_EQ(Chain(world), (std::vector<IsoObject*>{far, nearLeft, nearRightLow, nearRight}));
    world.BuildDrawChain({0, 0, 640, 480}, false);
    // Without sorting the objects keep the order in which they were added, and offscreen is still
    // left out.
    EXPECT_EQ(Chain(world), (std::vector<IsoObject*>{far, nearRight, nearLeft, nearRightLow}));
    // Edges that only touch count.
    world.BuildDrawChain({42 + 32, 0, 640, 480}, false);
    // The view now starts at 74, exactly the right edge of far (50 - 8 + 32), which stays in.
    // nearLeft ends at 40 - 8 + 32 = 64 and drops out, while nearRight reaches 84.
    EXPECT_EQ(Chain(world), (std::vector<IsoObject*>{far, nearRight, nearRightLow}));
}

// BuildDrawChain chooses the objects and SortDrawChain orders them by how their boxes stand to
// each other, so the build has to come first.
TEST_F(IsoWorldTest, SortingMovesAnObjectThatStandsBehindInFront)
{
    IsoWorld world;
    // Boxes of 10 at their positions: the second stands further back (smaller y) on the same
    // screen area, so it is drawn first.
    IsoObject* front = BoxAt(m_fixture, 100, 120, 0);
    // The pictures overlap, which is what makes the order matter: this one covers x 87 to 119 and
    // y 75 to 123, the front one x 92 to 124 and y 90 to 138.
    IsoObject* back = BoxAt(m_fixture, 95, 105, 0);
    world.AddObject(front);
    world.AddObject(back);
    world.BuildDrawChain({0, 0, 640, 480}, false);
    // Makes sure the chain starts in the wrong order; if it did not, the check after the sort
    // would prove nothing.
    ASSERT_EQ(Chain(world), (std::vector<IsoObject*>{front, back}));
    world.SortDrawChain();
    EXPECT_EQ(Chain(world), (std::vector<IsoObject*>{back, front}));
}

} // namespace
