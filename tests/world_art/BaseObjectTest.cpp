// Base objects: the ".bobj" record read from hand-made bytes, the sorted animation table and
// files that do not fit their counts.

#include "WorldTestSupport.h"

#include "world/art/AnimationHandle.h"
#include "world/art/BaseObject.h"
#include "world/art/IsoObject.h"

#include "Sys/KSysMemFile.h"

#include <gtest/gtest.h>

#include <vector>

using namespace WorldTest;

namespace
{

// Gives each test an archive g with four animations of one frame each. The tests name them by
// archive and member, so g\a3.anm is the member a3.anm of g.a.
class BaseObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<Member> animations;
        for (const char* name : {"a3.anm", "a7.anm", "a9.anm", "b9.anm"})
        {
            animations.push_back({name, IsoAnimationBytes({IsoFrame{}})});
        }
        m_fixture.Archive("g.a", animations);
    }

    // Loads the record from a file that exists only during this call. What the tests check
    // afterwards must therefore be held by the base object itself.
    static bool Read(BaseObject& base, const Bytes& bytes)
    {
        ImageTest::ByteFile file(bytes);
        return base.Load(file.get());
    }

    // The ids in table order, so a comparison with the result checks the sorting as well as the
    // contents.
    static std::vector<uint16_t> Ids(const BaseObject& base)
    {
        std::vector<uint16_t> ids;
        for (int32_t index = 0; index < base.GetAnimationCount(); ++index)
        {
            ids.push_back(base.GetEntry(index)->id);
        }
        return ids;
    }

    ResourceFixture m_fixture;
};

TEST_F(BaseObjectTest, ReadsAHandMadeRecord)
{
    BaseObject base;
    // The animations are given as 9, then 3, and one name is in capitals, so the checks below show
    // that loading sorts by id and ignores the case of names.
    ASSERT_TRUE(
        Read(base, BaseObjectBytes(kTestType, "Crate", 17, {{9, "g\\a9.anm"}, {3, "G\\A3.ANM"}},
                                   IntKeyList({{1, 1}, {4, -5}}))));
    EXPECT_STREQ(base.GetTypeName(), kTestType);
    EXPECT_EQ(base.GetClassRecord(), KSYS_CLASS(IsoObject));
    EXPECT_STREQ(base.GetName(), "Crate");
    EXPECT_EQ(base.GetTypeNumber(), 17);
    EXPECT_EQ(Ids(base), (std::vector<uint16_t>{3, 9}));
    EXPECT_EQ(base.GetEntry(0)->value, 0x1234u);
    // Each animation is loaded with the base object, under its lower-cased name.
    EXPECT_STREQ(base.GetEntry(0)->handle->GetName(), "g\\a3.anm");
    EXPECT_TRUE(base.GetEntry(0)->handle->IsLoaded());
    // With two animations index 1 is the last. An index past the end gives null.
    EXPECT_NE(base.GetAnimation(1), nullptr);
    EXPECT_EQ(base.GetAnimation(2), nullptr);
    ASSERT_EQ(base.GetProperties().GetCount(), 2);
    // Find takes the key, not the position: key 4 is the second property. Its negative value must
    // survive the reading.
    EXPECT_EQ(base.GetProperties().Find(4)->integer, -5);
}

// An unknown type name does not make Load fail. Code that creates objects from a base has to check
// the class record for null itself.
TEST_F(BaseObjectTest, AnUnregisteredTypeLeavesNoClass)
{
    BaseObject base;
    ASSERT_TRUE(Read(base, BaseObjectBytes("ClassTypeNobodyKnows", "x", 0, {})));
    EXPECT_EQ(base.GetClassRecord(), nullptr);
    EXPECT_FALSE(base.HasAnimations());
}

TEST_F(BaseObjectTest, TextFieldsWithoutATerminatorGetOne)
{
    Bytes bytes;
    // Fills the whole field with letters and leaves no zero byte. Each field has 64 bytes, of
    // which the last must become the terminator, so 63 letters are left.
    PutFullField(bytes, 't');
    PutFullField(bytes, 'n');
    // The type number, then an animation count of 0, so the property list follows at once.
    ImageTest::Put16(bytes, 0);
    ImageTest::Put16(bytes, 0);
    ImageTest::Append(bytes, EmptyKeyList());
    BaseObject base;
    ASSERT_TRUE(Read(base, bytes));
    EXPECT_EQ(std::string(base.GetTypeName()), std::string(63, 't'));
    EXPECT_EQ(std::string(base.GetName()), std::string(63, 'n'));
}

TEST_F(BaseObjectTest, TheTableStaysSortedAndSameIdsAreReplaced)
{
    BaseObject base;
    // An empty table answers -1 like any id that is not found.
    EXPECT_EQ(base.FindAnimation(3), -1);
    EXPECT_EQ(base.AddAnimation(3, "g\\a3.anm", 0), 0);
    EXPECT_EQ(base.AddAnimation(9, "g\\a9.anm", 0), 1);
    // AddAnimation answers the index where the entry landed: 7 goes between 3 and 9, takes index 1
    // and moves 9 to index 2.
    EXPECT_EQ(base.AddAnimation(7, "g\\a7.anm", 0), 1);
    EXPECT_EQ(Ids(base), (std::vector<uint16_t>{3, 7, 9}));
    // A borrowed pointer: the test takes no reference, so the counts before and after differ only
    // by what the table does.
    AnimationHandle* old = base.GetEntry(2)->handle;
    const uint16_t heldBefore = old->GetRefCount();
    // An id that is already there keeps its place. Its handle and value are exchanged and the
    // table does not grow.
    EXPECT_EQ(base.AddAnimation(9, "g\\b9.anm", 5), 2);
    EXPECT_EQ(Ids(base), (std::vector<uint16_t>{3, 7, 9}));
    EXPECT_STREQ(base.GetEntry(2)->handle->GetName(), "g\\b9.anm");
    EXPECT_EQ(base.GetEntry(2)->value, 5u);
    // The replaced entry's reference was dropped.
    EXPECT_EQ(old->GetRefCount(), heldBefore - 1);
    for (uint16_t id : {3, 7, 9})
    {
        EXPECT_EQ(base.GetEntry(base.FindAnimation(id))->id, id);
    }
    // Three ways to miss: between two entries, before the first and after the last.
    EXPECT_EQ(base.FindAnimation(8), -1);
    EXPECT_EQ(base.FindAnimation(0), -1);
    EXPECT_EQ(base.FindAnimation(10), -1);
}

// Each case damages one good record. The two 64-byte names, the type number and the animation
// count make 132 bytes, so a cut at 100 falls in the header and one at 150 in the only animation.
TEST_F(BaseObjectTest, FilesThatDoNotFitTheirCountsAreRefused)
{
    const Bytes whole = BaseObjectBytes(kTestType, "x", 0, {{3, "g\\a3.anm"}});
    Bytes huge = whole;
    huge[130] = 0xFF; // the animation count: 0xFF01
    // With both bytes set the 16-bit count is 65535, while the record holds a single animation.
    huge[131] = 0xFF;
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"inside the header", Bytes(whole.begin(), whole.begin() + 100)},
        {"inside an animation", Bytes(whole.begin(), whole.begin() + 150)},
        {"without properties", Bytes(whole.begin(), whole.end() - 4)},
        {"a count beyond the file", huge},
    };
    for (const Case& c : cases)
    {
        // The log is emptied for each case, so a line from an earlier case cannot stand in for one
        // that should come now.
        ClearLog();
        BaseObject base;
        EXPECT_FALSE(Read(base, c.bytes)) << c.name;
        EXPECT_FALSE(LoggedLines().empty()) << c.name;
    }
}

TEST_F(BaseObjectTest, TheDestructorDropsTheHandles)
{
    AnimationHandle* handle = m_fixture.Database().FindAnimation("g\\a3.anm");
    // Taken as the starting point, so the checks do not depend on how many others hold the handle.
    const uint16_t held = handle->GetRefCount();
    {
        BaseObject base;
        base.AddAnimation(3, "g\\a3.anm", 0);
        // The same animation under a second id is the same handle, and each entry holds its own
        // reference. The end of the block must drop both.
        base.AddAnimation(4, "g\\a3.anm", 0);
        EXPECT_EQ(handle->GetRefCount(), held + 2);
    }
    EXPECT_EQ(handle->GetRefCount(), held);
    Karvo::KSysObject::Release(handle);
}

} // namespace
