// The sample data tool's archives: every base object of the shared art and of the seven
// characters loads through the resource database with all its animations and images, and the
// tree comes out the same on every run.

#include "WorldTestSupport.h"

#include "RunEncoder.h"
#include "SampleTree.h"

#include "world/art/BaseObject.h"
#include "world/art/DbxImage.h"
#include "world/art/IsoAnimation.h"
#include "world/art/IsoImageRef.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace WorldTest;

namespace
{

// What one base object must report once it is loaded. The ids are compared as a whole set, so an
// animation too many fails the test just as a missing one does.
struct ExpectedBase
{
    std::string name;
    const char* typeKey;
    uint16_t typeNumber;
    std::set<uint16_t> ids;
};

// Both ends are included: Range(157, 164) gives eight ids. `last` must stay below 65535, because
// the 16-bit counter would wrap to 0 and the loop would not end.
std::set<uint16_t> Range(uint16_t first, uint16_t last)
{
    std::set<uint16_t> ids;
    for (uint16_t id = first; id <= last; ++id)
    {
        ids.insert(id);
    }
    return ids;
}

// The same 104 ids are expected of each of the seven characters: 80 from the first range, then 11,
// 8 and 5 more. The groups do not overlap, and 156 is left out between the two later ranges.
std::set<uint16_t> CharacterIds()
{
    std::set<uint16_t> ids = Range(1, 80);
    for (const std::set<uint16_t>& more :
         {Range(145, 155), Range(157, 164), std::set<uint16_t>{0, 127, 128, 129, 167}})
    {
        ids.insert(more.begin(), more.end());
    }
    return ids;
}

// Ten single ids and thirteen pairs, 36 in all. The second id of a pair lies 56 above the first,
// so 130 brings 186 and 144 brings 200. The gaps carry over: 137 and 139 are left out, and so are
// 193 and 195.
std::set<uint16_t> PelletIds()
{
    std::set<uint16_t> ids = {0, 81, 82, 83, 84, 165, 201, 204, 205, 206};
    for (uint16_t id : {130, 131, 132, 133, 134, 135, 136, 138, 140, 141, 142, 143, 144})
    {
        ids.insert(id);
        ids.insert(static_cast<uint16_t>(id + 56));
    }
    return ids;
}

// Three shared objects with their own id sets, then one entry for each character.
std::vector<ExpectedBase> ExpectedBases()
{
    std::vector<ExpectedBase> bases = {
        {"daubrixs\\daubrix.bobj", "ClassTypeMovingObject", 0, PelletIds()},
        {"pickups\\paintsoap.bobj", "ClassTypePaintSoapPickup", 0, {0, 85, 86, 87, 88}},
        {"pickups\\powerups.bobj", "ClassTypePowerup", 0, {0,   90,  91,  92,  93,  94,  95,
                                                           96,  98,  100, 101, 102, 103, 104,
                                                           106, 107, 108, 110, 112, 113, 114,
                                                           115, 116, 117, 121, 123, 124, 126}},
    };
    // The number is the type number the loaded object must report. It is no unique key: grisby and
    // MrSprocket both have 5.
    const std::pair<const char*, uint16_t> characters[] = {
        {"tibbet", 0}, {"nuggin", 1}, {"zel", 2},        {"voskel", 3},
        {"gorbo", 4},  {"grisby", 5}, {"MrSprocket", 5},
    };
    for (const auto& [name, id] : characters)
    {
        // A character's object carries the name of its folder, as in "zel\zel.bobj".
        bases.push_back(
            {std::string(name) + "\\" + name + ".bobj", "ClassTypeCharacter", id, CharacterIds()});
    }
    return bases;
}

class SampleDataTest : public ::testing::Test
{
protected:
    // The image class is registered before anything is loaded, as the first test expects each
    // image to come out as a DbxImage. The tree must be written before the test body asks the
    // database for objects, and a failed write ends the test here.
    void SetUp() override
    {
        DbxImage::Register();
        ASSERT_TRUE(SampleData::WriteSampleTree(m_tree.Path()));
        m_database.GetDataDrive().AddSearchPath(
            (m_tree.Path() + "/" + SampleData::kResourceFolder).c_str());
    }

    // Declared before the database and so destroyed after it: the folder object outlives the
    // database that searches it.
    TempFolder m_tree;
    ResourceDatabase m_database;
};

TEST_F(SampleDataTest, EveryBaseObjectLoadsWithAllItsAnimationsAndImages)
{
    // Drops whatever the set-up logged, so that the check for an empty log at the end speaks for
    // the loads alone.
    ClearLog();
    for (const ExpectedBase& expected : ExpectedBases())
    {
        BaseObjectHandle* handle = m_database.FindBaseObject(expected.name.c_str());
        const BaseObject* base = handle->Get();
        ASSERT_NE(base, nullptr) << expected.name;
        EXPECT_STREQ(base->GetTypeName(), expected.typeKey) << expected.name;
        EXPECT_EQ(base->GetTypeNumber(), expected.typeNumber) << expected.name;
        std::set<uint16_t> ids;
        // Goes from the object to its animations, then to each animation's frames and images. The
        // fatal checks stand before each use of a pointer or of the first box, since the lines
        // after them would otherwise read through null or past an empty list.
        for (int32_t index = 0; index < base->GetAnimationCount(); ++index)
        {
            ids.insert(base->GetEntry(index)->id);
            const IsoAnimation* animation = base->GetAnimation(index);
            ASSERT_NE(animation, nullptr) << expected.name << " " << base->GetEntry(index)->id;
            ASSERT_GE(animation->GetFrameCount(), 1u);
            for (int32_t frame = 0; frame < static_cast<int32_t>(animation->GetFrameCount());
                 ++frame)
            {
                const FrameExtra* extra = animation->GetFrameExtra(frame);
                ASSERT_GE(extra->boxes.GetSize(), 1) << expected.name;
                // The first box has to apply from time 0, so that no frame starts without one.
                EXPECT_EQ(extra->boxes[0].time, 0u) << expected.name;
            }
            for (int32_t image = 0; image < animation->GetImageCount(); ++image)
            {
                IsoImageRef* reference = animation->GetIsoImageRef(image);
                ASSERT_NE(reference->GetHandle(), nullptr);
                ASSERT_TRUE(reference->GetHandle()->IsLoaded()) << reference->GetName().GetText();
                const Karvo::KGfxImage* loaded = reference->GetImage();
                ASSERT_STREQ(loaded->GetClassName(), "DbxImage");
                // Checks the pixel data itself against the image's own header: its size in bytes,
                // its height and its width.
                EXPECT_TRUE(DbxImage::AreLibraryRows(
                    loaded->GetPixels(), loaded->GetHeader().dataSize, loaded->GetHeader().height,
                    loaded->GetHeader().width));
            }
        }
        EXPECT_EQ(ids, expected.ids) << expected.name;
        Karvo::KSysObject::Release(handle);
    }
    // The message is evaluated only when the check fails, and then there is at least one line, so
    // front() is valid.
    EXPECT_TRUE(LoggedLines().empty()) << LoggedLines().front();
    // Every handle of the loop has been released by now, so the byte count of owner 0 has to stand
    // without them.
    EXPECT_GT(m_database.GetOwnerBytes(0), 1000000u);
}

// The characters name their hit, too-many-hits and nurse sounds, and crates and walls their hit
// sound: each a one-shot WAV file of "Sounds/". Crates and walls show a paint hit once over
// their solid box.
TEST_F(SampleDataTest, PaintSoundsAndPaintHitsOfTheBaseObjects)
{
    // `soundKeys` are the property keys that must hold a file name. `paintHit` says whether
    // animation 176 must exist, and it is checked both ways.
    struct Case
    {
        std::string name;
        std::vector<uint16_t> soundKeys;
        bool paintHit;
    };
    std::vector<Case> cases = {{"backlot\\crate.bobj", {17}, true},
                               {"backlot\\setwall.bobj", {17}, true}};
    for (const char* name : {"tibbet", "nuggin", "zel", "voskel", "gorbo", "grisby", "MrSprocket"})
    {
        cases.push_back(
            {std::string(name) + "\\" + name + ".bobj", {17, 19, 21, 39, 50, 52, 54}, false});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BaseObjectHandle* handle = m_database.FindBaseObject(c.name.c_str());
        const BaseObject* base = handle->Get();
        ASSERT_NE(base, nullptr);
        for (uint16_t key : c.soundKeys)
        {
            const Karvo::KSysKeyListEntry* entry = base->GetProperties().Find(key);
            ASSERT_NE(entry, nullptr) << key;
            ASSERT_EQ(entry->type, Karvo::KSysKeyListEntry::String) << key;
            // The stored text is a file name relative to "Sounds/". "RIFF" is the tag that opens a
            // WAV file.
            EXPECT_EQ(m_tree.ReadFile(std::string("Sounds/") + entry->text).substr(0, 4), "RIFF")
                << entry->text;
            // Each sound takes two neighbouring keys, the file name and then an integer: 17 goes
            // with 18, 50 with 51. The listed keys therefore never follow each other directly.
            const Karvo::KSysKeyListEntry* kind = base->GetProperties().Find(key + 1);
            ASSERT_NE(kind, nullptr) << key;
            EXPECT_EQ(kind->integer, 1) << key;
        }
        const int32_t hit = base->FindAnimation(176);
        // FindAnimation gives a negative index for an id the object lacks. A character that had
        // animation 176 would fail here too.
        ASSERT_EQ(hit >= 0, c.paintHit);
        if (c.paintHit)
        {
            const IsoAnimation* painted = base->GetAnimation(hit);
            const IsoAnimation* standing = base->GetAnimation(base->FindAnimation(0));
            EXPECT_EQ(painted->GetPlayMode(), 0);
            EXPECT_GT(painted->GetFrameCount(), 1u);
            const BBoxKey& paintedBox = painted->GetFrameExtra(0)->boxes[0];
            const BBoxKey& standingBox = standing->GetFrameExtra(0)->boxes[0];
            // Only the sizes of the first boxes are compared, not their x, y and z.
            EXPECT_EQ(paintedBox.width, standingBox.width);
            EXPECT_EQ(paintedBox.length, standingBox.length);
            EXPECT_EQ(paintedBox.height, standingBox.height);
        }
        Karvo::KSysObject::Release(handle);
    }
}

TEST_F(SampleDataTest, TheTreeIsTheSameOnEveryRun)
{
    // The second tree is written by the same process to another folder, so output that depends on
    // the path or on state left by the first run can show up as a difference.
    TempFolder again;
    ASSERT_TRUE(SampleData::WriteSampleTree(again.Path()));
    size_t archives = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_tree.Path()))
    {
        if (!entry.is_regular_file())
        {
            continue;
        }
        // The path below the root is what the two trees have in common, so it finds the matching
        // file in the second one.
        const std::string relative =
            std::filesystem::relative(entry.path(), m_tree.Path()).string();
        EXPECT_EQ(m_tree.ReadFile(relative), again.ReadFile(relative)) << relative;
        // Adds 1 for a file lying directly in the resource folder and 0 for others. The expected
        // groups are 7 characters, 7 portraits, 2 shared, 2 level and 3 single ones: 21 groups, 63
        // files.
        archives += entry.path().parent_path().filename() == SampleData::kResourceFolder;
    }
    // Three archives for each of the seven characters and their portraits, the two shared
    // groups, the two level groups, the pointers, the panels and the loading screen.
    EXPECT_EQ(archives, 21u * 3u);
    EXPECT_EQ(m_tree.ReadFile(SampleData::kVersionFileName), SampleData::VersionLine());
}

TEST_F(SampleDataTest, ArchiveFileNamesAreLowerCase)
{
    // Only the resource folder itself is listed, without subfolders. The rule holds for MrSprocket
    // too, whose objects are asked for in mixed case.
    for (const auto& entry :
         std::filesystem::directory_iterator(m_tree.Path() + "/" + SampleData::kResourceFolder))
    {
        const std::string name = entry.path().filename().string();
        std::string lowered = name;
        for (char& c : lowered)
        {
            // tolower is undefined for negative values other than EOF, so the character goes
            // through unsigned char first.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        EXPECT_EQ(name, lowered);
    }
}

TEST(SampleDataRunEncoder, SplitsRunsAt127AndEndsEveryRow)
{
    // Row 0: 300 drawn pixels; row 1: nothing; row 2: 200 undrawn, then 3 drawn.
    SampleData::Canvas canvas(300, 3);
    canvas.FillRect(0, 0, 299, 0, {255, 0, 0});
    canvas.FillRect(200, 2, 202, 2, {0, 0, 255});
    const Bytes rows = SampleData::EncodeRuns(canvas, 0, 0, 300, 3);
    // Collects the control bytes and steps over the pixels, so the expected list shows just how
    // the runs were split.
    std::vector<uint8_t> codes;
    size_t at = 0;
    while (at < rows.size())
    {
        const uint8_t code = rows[at++];
        codes.push_back(code);
        // Codes 1 to 127 announce that many drawn pixels, two bytes each. From 0x80 up nothing
        // follows: 0x80 ends the row, and a higher code skips as many pixels as its low seven bits
        // say.
        if (code > 0 && code < 0x80)
        {
            at += code * 2u;
        }
    }
    // A last run cut short would carry `at` beyond the end, so equality shows that the final run
    // is complete.
    EXPECT_EQ(at, rows.size());
    // Row 0 is 127 + 127 + 46 = 300 pixels and its end. Row 1 is an end alone. Row 2 skips 127 +
    // 73 = 200, draws 3 and ends, leaving the 97 undrawn pixels on the right unwritten. With 303
    // pixels of two bytes, the nine codes make 615 bytes.
    EXPECT_EQ(codes, (std::vector<uint8_t>{127, 127, 46, 0x80, 0x80, 0xFF, 0x80 | 73, 3, 0x80}));
    EXPECT_TRUE(DbxImage::AreLibraryRows(rows.data(), static_cast<uint32_t>(rows.size()), 3, 300));
}

} // namespace
