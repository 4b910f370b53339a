// What the sample data tool writes for the menus, read back by the program's own readers: every
// menu built from its description with the controls its code finds, the pictures and fonts it
// names, the pointers in their archive, the built-in sounds and the text pages; and a tree made
// again keeps the players' profiles.

#include "MenuFixture.h"

#include "MenuSounds.h"
#include "MenuTexts.h"

#include "app/GameApp.h"

#include "Gfx/KGfxImage.h"
#include "Sys/KSysDataDrive.h"
#include "Sys/KSysDataFile.h"
#include "Sys/KSysScriptValue.h"

#include "platform/audio/Wav.h"

#include <set>

namespace
{

struct IdRange
{
    int32_t first;
    int32_t last;
};

struct MenuControls
{
    int32_t menu;
    std::vector<IdRange> ids;
};

// Every control id the menus' code finds, by menu.
const std::vector<MenuControls>& NamedControls()
{
    static const std::vector<MenuControls> named = {
        {MenuId::MainMenu, {{120, 143}, {366, 372}, {375, 375}}},
        {MenuId::SignInMenu, {{167, 177}}},
        {MenuId::LeagueMenu, {{203, 231}}},
        {MenuId::YouWonMenu, {{335, 364}}},
        {MenuId::OptionsMenu, {{150, 150}, {164, 165}}},
        {MenuId::NetworkMenu, {{0x92, 0x92}}},
        {MenuId::AboutMenu, {{187, 187}, {190, 190}}},
        {MenuId::RulesMenu, {{202, 202}}},
    };
    return named;
}

TEST_F(MenuTest, EveryMenuIsBuiltWithTheControlsItsCodeFinds)
{
    for (const MenuControls& menu : NamedControls())
    {
        SCOPED_TRACE(MenuManager::GetDescriptionName(menu.menu));
        ASSERT_NE(Show(menu.menu), nullptr);
        Karvo::KGfxRect rect;
        Current()->GetWindowRect(rect);
        EXPECT_EQ(rect, (Karvo::KGfxRect{0, 0, 640, 480}));
        for (const IdRange& range : menu.ids)
        {
            for (int32_t id = range.first; id <= range.last; ++id)
            {
                EXPECT_NE(Control(id), nullptr) << id;
            }
        }
    }
    EXPECT_EQ(Logged(), "");
}

// The controls whose kind the code relies on.
TEST_F(MenuTest, TheControlsAreOfTheKindsTheMenusUse)
{
    struct Case
    {
        int32_t menu;
        std::vector<int32_t> ids;
        const Karvo::KSysClassRecord* record;
    };
    const Case cases[] = {
        {MenuId::SignInMenu, {167}, KSYS_CLASS(Karvo::KGuiEdit)},
        {MenuId::SignInMenu, {170}, KSYS_CLASS(Karvo::KGuiListBox)},
        {MenuId::SignInMenu, {169}, KSYS_CLASS(Karvo::KGuiSliderCtrl)},
        {MenuId::SignInMenu, {168, 171, 172, 174, 175}, KSYS_CLASS(Karvo::KGuiTextButton)},
        {MenuId::LeagueMenu, {203, 205}, KSYS_CLASS(Karvo::KGuiListBox)},
        {MenuId::LeagueMenu, {206}, KSYS_CLASS(Karvo::KGuiSliderCtrl)},
        {MenuId::LeagueMenu, {204, 207, 213}, KSYS_CLASS(Karvo::KGuiStaticText)},
        {MenuId::LeagueMenu,
         {208, 209, 210, 211, 212, 215, 216, 217, 221, 223, 225, 226, 230, 231},
         KSYS_CLASS(Karvo::KGuiTextButton)},
        {MenuId::YouWonMenu, {339, 341, 352, 364}, KSYS_CLASS(Karvo::KGuiStaticText)},
        {MenuId::YouWonMenu, {340}, KSYS_CLASS(Karvo::KGuiTextButton)},
        {MenuId::MainMenu,
         {121, 122, 126, 131, 132, 133, 134, 135, 136, 137},
         KSYS_CLASS(Karvo::KGuiTextButton)},
    };
    for (const Case& c : cases)
    {
        Show(c.menu);
        for (const int32_t id : c.ids)
        {
            ASSERT_NE(Control(id), nullptr) << id;
            EXPECT_EQ(Control(id)->GetClass(), c.record) << id;
        }
    }
    // The difficulty buttons show the difficulty by their toggle state.
    Show(MenuId::LeagueMenu);
    for (const int32_t id : {215, 216, 217})
    {
        EXPECT_EQ(ControlOf<Karvo::KGuiButton>(id)->GetButtonType(),
                  Karvo::KGuiButton::ToggleButton);
    }
}

// Every picture a description names is a file of the tree that the factory loads, and every
// text page a static text reads is there.
TEST_F(MenuTest, EveryPictureAndPageADescriptionNamesIsThere)
{
    std::set<std::string> images;
    std::set<std::string> pages;
    const std::function<void(const Karvo::KSysScriptValue&)> collect =
        [&](const Karvo::KSysScriptValue& value)
    {
        for (int i = 0; i < value.GetChildCount(); ++i)
        {
            const Karvo::KSysScriptValue& child = *value.GetChild(i);
            const std::string name = child.GetName().GetText();
            if (name == "Filename")
            {
                images.insert(child.GetString().GetText());
            }
            else if (name == "File")
            {
                pages.insert(child.GetString().GetText());
            }
            collect(child);
        }
    };
    collect(descriptions.GetRoot());
    EXPECT_GE(images.size(), 10u);
    for (const std::string& image : images)
    {
        SCOPED_TRACE(image);
        Karvo::KGfxImage* loaded = factory->LoadImage(image.c_str(), nullptr);
        ASSERT_NE(loaded, nullptr);
        EXPECT_GT(loaded->GetHeader().width, 0);
        factory->Release(loaded);
    }
    EXPECT_EQ(pages, (std::set<std::string>{"GeneralRules.txt", "LegalText.txt"}));
    for (const std::string& name : SampleData::MenuTextNames())
    {
        EXPECT_GT(Tree().ReadFile(name).size(), 100u) << name;
    }
}

// The pointers, from the "In Game GUI" archive by their resource names: 32 pixels square.
TEST_F(MenuTest, ThePointersAreInTheirArchive)
{
    Karvo::KSysDataDrive drive(20);
    drive.m_splitFunction = &GameApp::ResolveResourceName;
    drive.AddSearchPath((Tree().Path() + "/Resource\\").c_str());
    for (const char* name : {"In Game GUI::cursor1b.img", "In Game GUI::cursorLeft.img",
                             "In Game GUI::cursorRight.img"})
    {
        SCOPED_TRACE(name);
        Karvo::KSysDataFile file;
        file.SetDataDrive(&drive);
        std::string lowered = name;
        for (char& c : lowered)
        {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        ASSERT_TRUE(file.Open(lowered.c_str(), 0));
        Karvo::KGfxImage* image = factory->LoadImage(lowered.c_str(), &file);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetHeader().logicalWidth, 32);
        EXPECT_EQ(image->GetHeader().logicalHeight, 32);
        factory->Release(image);
    }
}

TEST_F(MenuTest, TheBuiltInSamplesAreShortSoundsTheWavReaderTakes)
{
    EXPECT_EQ(SampleData::BuiltInSampleNames(),
              (std::vector<std::string>{"pop01.wav", "pop10.wav", "pop11.wav", "splat01.wav",
                                        "splat02.wav", "splat03.wav", "click01.wav"}));
    for (const std::string& name : SampleData::BuiltInSampleNames())
    {
        SCOPED_TRACE(name);
        const std::string bytes = Tree().ReadFile("Sounds/" + name);
        platform::audio::WavInfo info;
        ASSERT_TRUE(
            platform::audio::ParseWav(bytes.data(), static_cast<uint32_t>(bytes.size()), info));
        EXPECT_EQ(info.bits, 16u);
        EXPECT_GT(info.dataLength, 400u);
        EXPECT_LT(info.dataLength, 22050u);
    }
}

// The profile file belongs to the players: making the tree again leaves it alone.
TEST(SampleMenuData, MakingTheTreeAgainKeepsTheProfiles)
{
    Karvo::InitMemoryPools();
    TempFolder tree;
    ASSERT_TRUE(SampleData::WriteSampleTree(tree.Path()));
    EXPECT_FALSE(std::filesystem::exists(tree.Path(kProfileFileName)));
    tree.WriteFile(kProfileFileName, "players");
    ASSERT_TRUE(SampleData::WriteSampleTree(tree.Path()));
    EXPECT_EQ(tree.ReadFile(kProfileFileName), "players");
}

} // namespace
