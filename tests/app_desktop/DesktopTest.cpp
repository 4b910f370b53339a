// The real program on a real X display (run under xvfb-run): driven with xdotool's XTest motion
// and clicks as a user's mouse would drive it, and read back from the screen. In full screen (the
// default) and in a window the pointer moved absolutely and relatively to a button shows the
// cursor there and its click opens the next menu; the menus' Quit and a termination end the
// program with code 0, also with a GL renderer; a termination ends a second copy while its
// message box shows.

#include "DesktopProgram.h"
#include "DesktopScreen.h"
#include "SampleMenus.h"
#include "SampleTree.h"
#include "TreePaths.h"

#include "Sys/KSysMemoryPools.h"

#include "../platform/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

using namespace desktop;

constexpr auto kStartLimit = std::chrono::seconds(30);
constexpr auto kShowLimit = std::chrono::seconds(5);
constexpr auto kExitLimit = std::chrono::seconds(60);

class DesktopTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Karvo::InitMemoryPools();
        s_tree = new TempFolder();
        ASSERT_TRUE(SampleData::WriteSampleTree(s_tree->Path()));
    }
    static void TearDownTestSuite()
    {
        delete s_tree;
        s_tree = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
        std::filesystem::remove(s_tree->Path("Daubrix.ini"));
        ASSERT_TRUE(screen.Read());
    }

    // The program in the sample tree on the X display, with SDL's own choice of video driver.
    std::unique_ptr<DesktopProgram> Start(bool fullScreen,
                                          std::vector<DesktopProgram::Setting> settings = {})
    {
        settings.push_back({"SDL_VIDEODRIVER", std::nullopt});
        settings.push_back({"SDL_AUDIODRIVER", "dummy"});
        std::vector<std::string> arguments = {"skipintro"};
        if (!fullScreen)
            arguments.push_back("windowed");
        origin = PageOrigin(screen, fullScreen);
        return std::make_unique<DesktopProgram>(DAUBRIX_PROGRAM, s_tree->Path(), arguments,
                                                settings);
    }

    PagePoint OnScreen(PagePoint page) const { return {origin.x + page.x, origin.y + page.y}; }

    // Waits until the screen shows what shown answers true for.
    template <class Shown> bool WaitForScreen(Shown shown, std::chrono::seconds limit)
    {
        return desktop::WaitUntil([&] { return screen.Read() && shown(); }, limit);
    }

    bool MainMenuShows()
    {
        const PagePoint edge = OnScreen(kSinglePlayerEdge);
        return IsButtonBlue(screen.At(edge.x, edge.y));
    }

    bool SignInMenuShows()
    {
        const PagePoint edge = OnScreen(kSinglePlayerEdge);
        return IsDialogNavy(screen.At(edge.x, edge.y));
    }

    // Yellow pixels of the arrow below and right of its tip at the page point.
    int PointerPixelsAt(PagePoint page) const
    {
        const PagePoint at = OnScreen(page);
        return screen.Count(at.x, at.y, 16, 22, IsPointerYellow);
    }

    bool Move(PagePoint page)
    {
        const PagePoint at = OnScreen(page);
        return Xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y)});
    }

    bool MoveBy(int dx, int dy)
    {
        return Xdotool({"mousemove_relative", "--", std::to_string(dx), std::to_string(dy)});
    }

    std::string Output() const { return s_tree->ReadFile("output.txt"); }

    static TempFolder* s_tree;
    DesktopScreen screen;
    PagePoint origin{0, 0};
};

TempFolder* DesktopTest::s_tree = nullptr;

class DesktopMouse : public DesktopTest, public ::testing::WithParamInterface<bool>
{
};

// XTest's absolute motion (a tablet's or a warp's) and its relative motion (a mouse's) both put
// the cursor where the pointer is on the page, and the click lands there.
TEST_P(DesktopMouse, ThePointerMovedToAButtonShowsTheCursorThereAndItsClickOpensTheNextMenu)
{
    const bool fullScreen = GetParam();
    std::unique_ptr<DesktopProgram> program = Start(fullScreen);
    ASSERT_TRUE(WaitForScreen([&] { return MainMenuShows(); }, kStartLimit)) << Output();

    ASSERT_TRUE(Move(kAwayFromTheButtons));
    EXPECT_TRUE(
        WaitForScreen([&] { return PointerPixelsAt(kAwayFromTheButtons) > 20; }, kShowLimit));
    EXPECT_EQ(PointerPixelsAt({0, 0}), 0) << "the cursor is left behind in the corner";

    ASSERT_TRUE(
        MoveBy(kSinglePlayer.x - kAwayFromTheButtons.x, kSinglePlayer.y - kAwayFromTheButtons.y));
    EXPECT_TRUE(WaitForScreen([&] { return PointerPixelsAt(kSinglePlayer) > 20; }, kShowLimit));
    EXPECT_EQ(PointerPixelsAt(kAwayFromTheButtons), 0);

    ASSERT_TRUE(Xdotool({"click", "1"}));
    EXPECT_TRUE(WaitForScreen([&] { return SignInMenuShows(); }, kShowLimit));

    program->Signal(SIGTERM);
    EXPECT_EQ(program->WaitForExit(kExitLimit), 0) << Output();
}

INSTANTIATE_TEST_SUITE_P(Modes, DesktopMouse, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "FullScreen" : "Windowed"; });

// How the program is ended, and by which renderer it shows: SDL's choice, or a GL renderer on
// purpose (its driver's exit handlers must not meet the shut-down).
struct Ending
{
    const char* renderer;
    bool byQuit;
};

class DesktopExit : public DesktopTest, public ::testing::WithParamInterface<Ending>
{
};

TEST_P(DesktopExit, TheProgramEndsWithCodeZero)
{
    std::vector<DesktopProgram::Setting> settings;
    if (GetParam().renderer != nullptr)
        settings.push_back({"SDL_RENDER_DRIVER", GetParam().renderer});
    std::unique_ptr<DesktopProgram> program = Start(true, settings);
    ASSERT_TRUE(WaitForScreen([&] { return MainMenuShows(); }, kStartLimit)) << Output();
    if (GetParam().byQuit)
    {
        ASSERT_TRUE(Move(kQuit));
        ASSERT_TRUE(Xdotool({"click", "1"}));
        const PagePoint yes = OnScreen(kLeaveYes);
        ASSERT_TRUE(
            WaitForScreen([&] { return IsButtonBlue(screen.At(yes.x, yes.y)); }, kShowLimit));
        ASSERT_TRUE(Move(kLeaveYes));
        ASSERT_TRUE(Xdotool({"click", "1"}));
    }
    else
    {
        program->Signal(SIGTERM);
    }
    EXPECT_EQ(program->WaitForExit(kExitLimit), 0) << Output();
    EXPECT_NE(s_tree->ReadFile("Daubrix.log").find("APP: Exiting...\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Endings, DesktopExit,
                         ::testing::Values(Ending{nullptr, true}, Ending{nullptr, false},
                                           Ending{"opengl", true}, Ending{"opengl", false}),
                         [](const ::testing::TestParamInfo<Ending>& info)
                         {
                             return std::string(info.param.renderer ? "OpenGl" : "Default") +
                                    (info.param.byQuit ? "Quit" : "Terminate");
                         });

// A second copy shows its message box and waits; a termination ends it at once, box and all.
TEST_F(DesktopTest, ATerminationEndsASecondCopyWhileItsMessageBoxShows)
{
    std::unique_ptr<DesktopProgram> first = Start(false);
    ASSERT_TRUE(WaitForScreen([&] { return MainMenuShows(); }, kStartLimit)) << Output();
    const std::string boxTree = s_tree->Path("second");
    std::filesystem::create_directories(boxTree);
    // The second copy has a folder of its own, but the first one's lock.
    DesktopProgram second(DAUBRIX_PROGRAM, boxTree, {"windowed"},
                          {{"SDL_VIDEODRIVER", std::nullopt},
                           {"SDL_AUDIODRIVER", "dummy"},
                           {"XDG_RUNTIME_DIR", s_tree->Path()}});
    // The box lies over the middle of the screen, reaching right of the first copy's window,
    // where the screen is black otherwise.
    const auto boxPixels = [&]
    {
        return screen.Count(kPageWidth + 10, 0, screen.Width() - kPageWidth - 10, screen.Height(),
                            IsBoxGrey);
    };
    EXPECT_TRUE(WaitForScreen([&] { return boxPixels() > 5000; }, std::chrono::seconds(10)));
    ASSERT_TRUE(second.IsRunning()) << "the box did not show";
    const auto signalled = desktop::Clock::now();
    second.Signal(SIGTERM);
    EXPECT_EQ(second.WaitForExit(std::chrono::seconds(5)), 0);
    EXPECT_LT(desktop::Clock::now() - signalled, std::chrono::seconds(3));
    EXPECT_TRUE(WaitForScreen([&] { return boxPixels() < 100; }, kShowLimit)) << "the box stayed";
    EXPECT_TRUE(first->IsRunning());
    first->Signal(SIGTERM);
    EXPECT_EQ(first->WaitForExit(kExitLimit), 0);
}

} // namespace
