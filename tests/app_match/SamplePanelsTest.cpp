// What the sample data tool writes for play: the "LeftDlg" and "RightDlg" descriptions with every
// control the panels and the game object find by id, each picture and animation they name in its
// archive, the flag indicators and hit counts with their frames, the loading screen's pictures and
// the portrait animations of the seven characters.

#include "../app_game/SampleTreeOnce.h"
#include "CharacterArt.h"
#include "PanelArt.h"
#include "PanelDialogs.h"
#include "SampleTree.h"

#include "world/art/AnimationHandle.h"
#include "world/art/DbxImage.h"
#include "world/art/ImageHandle.h"
#include "world/art/IsoAnimation.h"
#include "world/art/ResourceDatabase.h"

#include "Gfx/KGfxImage.h"
#include "Sys/KSysMemoryPools.h"
#include "Sys/KSysScript.h"
#include "Sys/KSysScriptValue.h"

#include "../platform/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{

// Holds the generated panel descriptions and the resource archives against each other. The fixture
// loads GUI/Dlg.ini from the shared sample tree and points a resource database at the same tree's
// resource folder. The two panel tests collect a dialog's controls by id, compare their class
// names, then pass the entries to ExpectArtLoads, which loads what the backgrounds name and adds
// to m_artChecked; the final total shows that no expected picture was left out of the script. The
// remaining tests ask the database directly for indicators, portraits and loading screen pictures,
// and release the handles they get.
class SamplePanelsTest : public ::testing::Test
{
protected:
    // Runs once, before the first fixture object is made, so the memory pools are set up before
    // m_script and m_database are constructed.
    static void SetUpTestSuite()
    {
        Karvo::InitMemoryPools();
        DbxImage::Register();
    }

    void SetUp() override
    {
        // A failed assertion in SetUp makes the framework skip the test body, so the tests can
        // walk the script's root without checking that it loaded.
        ASSERT_TRUE(m_script.Load(SampleTreeOnce().Path("GUI/Dlg.ini").c_str()));
        m_database.GetDataDrive().AddSearchPath(
            (SampleTreeOnce().Path() + "/" + SampleData::kResourceFolder).c_str());
    }

    // The controls of a panel by id: their class names and entries.
    std::map<int32_t, const Karvo::KSysScriptValue*> Controls(const char* panel) const
    {
        // The values are borrowed from m_script's tree and are not released by the caller. A child
        // without an ID entry is left out of the map.
        std::map<int32_t, const Karvo::KSysScriptValue*> controls;
        const Karvo::KSysScriptValue* dialog = m_script.GetRoot().FindChild(panel);
        // An ASSERT cannot be used in a function that returns a value, so a missing panel is
        // reported here and the loop condition guards the null pointer; the caller then gets an
        // empty map.
        EXPECT_NE(dialog, nullptr) << panel;
        for (int index = 0; dialog != nullptr && index < dialog->GetChildCount(); ++index)
        {
            const Karvo::KSysScriptValue* entry = dialog->GetChild(index);
            if (const Karvo::KSysScriptValue* id = entry->FindChild("ID"))
            {
                // A repeated id is reported, and the later entry replaces the earlier one in the
                // map.
                EXPECT_EQ(controls.count(id->GetInt()), 0u) << panel << " id " << id->GetInt();
                controls[id->GetInt()] = entry;
            }
        }
        return controls;
    }

    // "Group::file" as the resource database names it.
    static std::string DatabaseName(const std::string& name)
    {
        // "SidePanels::hits.anm" becomes "SidePanels\hits.anm". The name has to contain the double
        // colon, as its position is used unchecked.
        const size_t separator = name.find("::");
        return name.substr(0, separator) + "\\" + name.substr(separator + 2);
    }

    // The handle goes back through the reference because the caller has to release it when done
    // with the animation. Null is returned both when the database finds no handle and when the
    // handle yields no animation.
    IsoAnimation* Animation(const std::string& name, AnimationHandle*& handle)
    {
        handle = m_database.FindAnimation(DatabaseName(name).c_str());
        return handle != nullptr ? handle->Get() : nullptr;
    }

    // Every picture and animation a window entry's background names loads.
    void ExpectArtLoads(const Karvo::KSysScriptValue& entry)
    {
        // An entry without a background runs no loop and adds nothing to the count, so it passes
        // here; the totals at the end of the panel tests catch a background that should have been
        // there.
        const Karvo::KSysScriptValue* backgrounds = entry.FindChild("BackgroundElement");
        for (int slot = 0; backgrounds != nullptr && slot < backgrounds->GetChildCount(); ++slot)
        {
            // The element is the slot's second child. Its own first child gives the type, and its
            // second holds the Filename.
            const Karvo::KSysScriptValue* element = backgrounds->GetChild(slot)->GetChild(1);
            if (element == nullptr || element->GetChildCount() < 2)
            {
                // An empty slot is allowed and is not counted.
                continue;
            }
            const std::string type = element->GetChild(0)->GetString().GetText();
            const Karvo::KSysScriptValue* file = element->GetChild(1)->FindChild("Filename");
            // A fatal failure leaves just this helper; the calling test goes on with its next
            // entry.
            ASSERT_NE(file, nullptr) << type;
            const std::string name = file->GetString().GetText();
            // Counted before loading, so the total is the number of names found in the script,
            // whether or not they load.
            ++m_artChecked;
            if (type == "Animation")
            {
                AnimationHandle* handle = nullptr;
                IsoAnimation* animation = Animation(name, handle);
                ASSERT_NE(animation, nullptr) << name;
                EXPECT_GE(animation->GetFrameCount(), 1u) << name;
                Karvo::KSysObject::Release(handle);
            }
            else
            {
                // Whatever is not an animation has to be an image; an unknown type fails rather
                // than being passed over.
                ASSERT_EQ(type, "Image");
                ImageHandle* handle = m_database.FindImage(DatabaseName(name).c_str());
                ASSERT_NE(handle, nullptr) << name;
                ASSERT_NE(handle->Get(), nullptr) << name;
                EXPECT_GT(handle->Get()->GetHeader().width, 0) << name;
                Karvo::KSysObject::Release(handle);
            }
        }
    }

    // The framework makes a new fixture object for each test, so the count starts at zero every
    // time.
    int m_artChecked = 0;
    Karvo::KSysScript m_script;
    ResourceDatabase m_database;
};

// An entry's name in the script is its window class. A missing id ends the helper at once, leaving
// the rest of that list unchecked.
void ExpectClasses(const std::map<int32_t, const Karvo::KSysScriptValue*>& controls,
                   std::initializer_list<int32_t> ids, const char* className)
{
    for (const int32_t id : ids)
    {
        const auto found = controls.find(id);
        ASSERT_NE(found, controls.end()) << "id " << id;
        EXPECT_STREQ(found->second->GetName(), className) << "id " << id;
    }
}

TEST_F(SamplePanelsTest, TheLeftPanelHoldsEveryControlOfItsIds)
{
    const auto controls = Controls("LeftDlg");
    ExpectClasses(controls,
                  {16, 17, 22, 23, 26, 27, 28, 30, 31, 37, 38, 39, 46, 47, 48, 63, 64, 65},
                  "Window");
    ExpectClasses(controls, {1, 2, 3, 5, 6, 7, 9, 10, 11, 43, 44, 45}, "Button");
    ExpectClasses(controls, {4}, "LeftTopBtn");
    ExpectClasses(controls, {8}, "LeftMiddleBtn");
    ExpectClasses(controls, {12}, "LeftBottomBtn");
    ExpectClasses(controls, {32, 33, 34, 35, 36}, "Edit");
    EXPECT_EQ(controls.at(32)->FindChild("MaxChars")->GetInt(), SampleData::kChatEntryLimit);
    for (const int32_t line : {33, 34, 35, 36})
    {
        EXPECT_EQ(controls.at(line)->FindChild("MaxChars")->GetInt(), SampleData::kTextLineLimit);
        EXPECT_STREQ(controls.at(line)->FindChild("Font")->GetString(), SampleData::kPanelFont);
    }
    // The character badges are toggle buttons.
    for (const int32_t badge : {43, 44, 45})
    {
        EXPECT_EQ(controls.at(badge)->FindChild("ButtonType")->GetInt(), 1);
    }
    for (const auto& [id, entry] : controls)
    {
        // Adds the control's id to failures reported inside ExpectArtLoads, which knows nothing of
        // ids.
        SCOPED_TRACE(id);
        ExpectArtLoads(*entry);
    }
    // The panel's own background is read from its Attributes entry; it is the 1 that opens the sum
    // below.
    ExpectArtLoads(*m_script.GetRoot().FindChild("LeftDlg")->FindChild("Attributes"));
    // 1 + 2 + 6 + 12 + 3 makes 24 names. Adding or dropping a picture in the left panel's
    // description means changing this sum.
    EXPECT_EQ(m_artChecked, 1 + 2 + 6 + 3 * 4 + 3)
        << "the background, flags, hits, badges, markers";
}

TEST_F(SamplePanelsTest, TheRightPanelHoldsEveryControlOfItsIds)
{
    const auto controls = Controls("RightDlg");
    for (int32_t id = 49; id <= 62; ++id)
    {
        ExpectClasses(controls, {id}, "Window");
    }
    ExpectClasses(controls, {40, 41, 42, 71, 72, 74, 75}, "Window");
    ExpectClasses(controls, {80}, "RadarBtn");
    ExpectClasses(controls, {81}, "OffBtn");
    for (const auto& [id, entry] : controls)
    {
        SCOPED_TRACE(id);
        ExpectArtLoads(*entry);
    }
    // 8 + 14 + 3 + 2 + 2 makes 29 names, taken from the controls alone: unlike in the left panel's
    // test, the Attributes entry is not passed on.
    EXPECT_EQ(m_artChecked, 2 * 4 + 14 + 3 + 2 + 2);
}

TEST_F(SamplePanelsTest, IndicatorsHaveAFramePerStatusAndPerHit)
{
    for (const char* flag : {"SidePanels::flag1.anm", "SidePanels::flag2.anm"})
    {
        AnimationHandle* handle = nullptr;
        IsoAnimation* animation = Animation(flag, handle);
        ASSERT_NE(animation, nullptr) << flag;
        EXPECT_EQ(animation->GetFrameCount(), 6u) << flag;
        EXPECT_EQ(animation->GetFramesPerSecond(), 0) << "the game picks the frame";
        Karvo::KSysObject::Release(handle);
    }
    AnimationHandle* handle = nullptr;
    IsoAnimation* hits = Animation("SidePanels::hits.anm", handle);
    ASSERT_NE(hits, nullptr);
    // One frame more than the maximum, because no hits at all needs a frame too.
    EXPECT_EQ(hits->GetFrameCount(), static_cast<uint32_t>(SampleData::kMaxPaintHits + 1));
    Karvo::KSysObject::Release(handle);
}

TEST_F(SamplePanelsTest, EveryCharacterHasItsEightPortraitAnimations)
{
    for (const char* name : SampleData::kPortraitNames)
    {
        for (const char* state : SampleData::kPortraitStates)
        {
            // Each character has an archive of its own, named after it with "_gui" added, and the
            // states are the files in it.
            const std::string resource = std::string(name) + "_gui::" + state + ".anm";
            SCOPED_TRACE(resource);
            AnimationHandle* handle = nullptr;
            IsoAnimation* animation = Animation(resource, handle);
            ASSERT_NE(animation, nullptr);
            ASSERT_GE(animation->GetFrameCount(), 2u) << "a portrait plays, then the next one";
            ASSERT_NE(animation->GetFrameExtra(0), nullptr) << "its iso part was read";
            for (int32_t image = 0; image < animation->GetImageCount(); ++image)
            {
                const Karvo::KGfxImage* picture = animation->GetImage(image);
                ASSERT_NE(picture, nullptr);
                // The logical size is compared, which the header keeps apart from the width read
                // in the other tests; all images of an animation must share it.
                EXPECT_EQ(picture->GetHeader().logicalWidth, SampleData::kPortraitWidth);
                EXPECT_EQ(picture->GetHeader().logicalHeight, SampleData::kPortraitHeight);
            }
            Karvo::KSysObject::Release(handle);
        }
    }
}

TEST_F(SamplePanelsTest, TheLoadingScreenHasItsSevenPictures)
{
    for (const char* file : SampleData::kLoadBarImages)
    {
        // Already in the database's form with a backslash, so DatabaseName is not needed.
        const std::string name = std::string("loadbar\\") + file;
        ImageHandle* handle = m_database.FindImage(name.c_str());
        ASSERT_NE(handle, nullptr) << name;
        ASSERT_NE(handle->Get(), nullptr) << name;
        EXPECT_GT(handle->Get()->GetHeader().width, 0) << name;
        Karvo::KSysObject::Release(handle);
    }
    ImageHandle* bar = m_database.FindImage("loadbar\\bkgr_red_ldbar.img");
    // The other pictures only have to be wider than nothing, but the red bar must match the sample
    // tool's constants exactly.
    EXPECT_EQ(bar->Get()->GetHeader().width, SampleData::kLoadBarWidth);
    EXPECT_EQ(bar->Get()->GetHeader().height, SampleData::kLoadBarHeight);
    Karvo::KSysObject::Release(bar);
}

} // namespace
