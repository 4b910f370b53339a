#include "GameAppFixture.h"

#include "app/flow/GameFlow.h"

#include <algorithm>

namespace
{

using Strings = std::vector<std::string>;

bool Holds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(GameAppTest, WithoutMouseBmpItLogsAndEndsBeforeTheVideoModeIsSet)
{
    folder.WriteFile("GUI/Dlg.ini", "x = 1\n");
    EXPECT_EQ(Run(), 0);
    const std::string log = Log();
    EXPECT_TRUE(Holds(log, "Working Directory not set correctly.  mouse.bmp not found."
                           "APP: Exiting...\n"))
        << log;
    EXPECT_EQ(app.modeChanges, 0);
    EXPECT_EQ(app.mainResult, -1); // the exit ended the process inside Main
    EXPECT_FALSE(Holds(log, "Matching video mode")) << log;
    EXPECT_FALSE(Holds(log, "Time for hardware")) << log;
}

// The dialog descriptions are the program's: without them it cannot start, and the fatal message
// says where it looked for them.
TEST_F(GameAppTest, AMissingDialogFileIsAFatalExitNamingThePath)
{
    folder.WriteFile("mouse.bmp", "BM");
    EXPECT_EQ(Run(), Karvo::KSysApp::kExitCodeFatal);
    const std::string path = folder.Path("GUI/Dlg.ini");
    const auto boxes = window.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Fatal Error");
    EXPECT_EQ(boxes[0].text, path);
    EXPECT_TRUE(Holds(Log(), "APP: *** Fatal Error ***\nAPP: " + path + "\n")) << Log();
    EXPECT_EQ(app.modeChanges, 1);
}

// A menu the dialog descriptions do not hold would be a screen without controls that the player
// cannot leave: the program logs it and ends with the fatal error naming the entry.
TEST_F(GameAppTest, AMenuMissingFromTheDescriptionsIsAFatalExitNamingIt)
{
    WriteTree();
    std::string descriptions = folder.ReadFile("GUI/Dlg.ini");
    const size_t entry = descriptions.find("mainmenu =");
    ASSERT_NE(entry, std::string::npos);
    descriptions.replace(entry, 8, "cut_menu");
    folder.WriteFile("GUI/Dlg.ini", descriptions);
    MovieScript::Instance().framesLong = 2;
    // A run that goes on regardless says farewell after a while.
    int pumps = 0;
    window.onPump = [&](int)
    {
        system.AdvanceMilliseconds(100);
        if (++pumps == 100)
        {
            app.m_flow.m_state = GameFlow::Farewell;
        }
    };
    EXPECT_EQ(Run(), Karvo::KSysApp::kExitCodeFatal);
    const auto boxes = window.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Fatal Error");
    EXPECT_EQ(boxes[0].text, "mainmenu");
    EXPECT_TRUE(Holds(Log(), "Could not find dialog description mainmenu\r\n")) << Log();
    EXPECT_TRUE(Holds(Log(), "APP: *** Fatal Error ***\nAPP: mainmenu\n")) << Log();
}

// The typical path of a run with no menus to choose from: the intro plays to its end, the menu
// state follows, and the farewell (as the main menu's quit item starts it) ends the program
// after 14 and then 3 seconds of the application's clock, with its settings written.
TEST_F(GameAppTest, TheIntroPlaysTheMenusFollowAndTheFarewellEndsTheProgram)
{
    WriteTree();
    MovieScript::Instance().framesLong = 5;
    std::vector<int32_t> states;
    uint32_t farewellAt = 0;
    window.onPump = [&](int)
    {
        states.push_back(app.m_flow.m_state);
        system.AdvanceMilliseconds(100);
        if (app.m_flow.m_state == GameFlow::MenuFromOptions && farewellAt == 0)
        {
            farewellAt = app.GetStopwatch().GetElapsed();
            app.m_flow.m_state = GameFlow::Farewell;
        }
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(app.mainResult, 0);

    // Each state is seen by the pump after the frame evaluated it.
    states.erase(std::unique(states.begin(), states.end()), states.end());
    EXPECT_EQ(states,
              (std::vector<int32_t>{GameFlow::Startup, GameFlow::StartMovie, GameFlow::PlayMovie,
                                    GameFlow::AfterMovie, GameFlow::MenuFromOptions,
                                    GameFlow::FarewellWait, GameFlow::FinalWait}));
    EXPECT_EQ(MovieScript::Instance().calls.front(), "open .\\Movies\\DbxIntro.avi 2");
    EXPECT_EQ(MovieScript::Instance().live, 0);
    const uint32_t ended = app.m_flow.m_farewellTime;
    EXPECT_GE(ended - farewellAt, 14000u);
    EXPECT_LT(ended - farewellAt, 14300u);
    const std::string log = Log();
    EXPECT_TRUE(Holds(log, "Time for hardware: ")) << log;
    EXPECT_TRUE(Holds(log, "APP: Exiting...\n")) << log;
    EXPECT_FALSE(Holds(log, "Could not")) << log;
    EXPECT_TRUE(Holds(folder.ReadFile("Daubrix.ini"), "WindowPos"))
        << folder.ReadFile("Daubrix.ini");
}

TEST_F(GameAppTest, SkipIntroGoesStraightToTheMenus)
{
    WriteTree();
    window.onPump = [&](int pump)
    {
        system.AdvanceMilliseconds(100);
        if (pump == 5)
        {
            EXPECT_EQ(app.m_flow.m_state, GameFlow::MenuFromOptions);
            app.m_flow.m_state = GameFlow::Exit;
        }
    };
    EXPECT_EQ(Run("SkipIntro windowed"), 0);
    EXPECT_TRUE(MovieScript::Instance().calls.empty());
    EXPECT_FALSE(app.m_options.fullScreen);
    EXPECT_FALSE(app.m_options.skipIntro);
}

// The program's path counts as part of the command line.
TEST_F(GameAppTest, AProgramPathHoldingWindowedStartsInAWindow)
{
    WriteTree();
    Karvo::KSysApp::SetModulePath(folder.Path("windowed-games/DaubrixApp"));
    window.onPump = [&](int) { app.m_flow.m_state = GameFlow::Exit; };
    EXPECT_EQ(Run(""), 0);
    EXPECT_FALSE(app.m_options.fullScreen);
    EXPECT_TRUE(Holds(Log(), "(windowed)")) << Log();
}

// Closing the window while the intro plays ends the program normally; the movie goes in the exit
// hook, while the sound and display it plays on still exist.
TEST_F(GameAppTest, ClosingDuringTheIntroReleasesTheMovieBeforeTheSystemsGo)
{
    WriteTree();
    bool soundAlive = false;
    MovieScript::Instance().onDelete = [&]
    { soundAlive = app.GetSoundInterface() != nullptr && app.GetVideoInterface() != nullptr; };
    window.onPump = [&](int pump)
    {
        system.AdvanceMilliseconds(100);
        if (pump == 6)
        {
            EXPECT_EQ(app.m_flow.m_state, GameFlow::PlayMovie);
            window.PushWindowEvent({platform::window::WindowEventKind::Close});
        }
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(app.mainResult, 1); // the frame loop ended on the quit flag
    EXPECT_EQ(MovieScript::Instance().live, 0);
    EXPECT_TRUE(soundAlive);
    EXPECT_TRUE(Holds(Log(), "APP: Exiting...\n"));
    EXPECT_TRUE(Holds(folder.ReadFile("Daubrix.ini"), "WindowPos"));
}

// The farewell sound is chosen by the program's random numbers, seeded from the tick count, and
// is heard on the sound output.
TEST_F(GameAppTest, TheFarewellSoundIsHeard)
{
    WriteTree();
    int loudest = 0;
    window.onPump = [&](int)
    {
        system.AdvanceMilliseconds(100);
        if (app.m_flow.m_state == GameFlow::MenuFromOptions)
        {
            app.m_flow.m_state = GameFlow::Farewell;
        }
        if (app.m_flow.m_state == GameFlow::FarewellWait && loudest == 0)
        {
            for (const int16_t sample : audio.Render16(2048))
            {
                loudest = std::max<int>(loudest, std::abs(sample));
            }
            app.m_flow.m_state = GameFlow::Exit;
        }
    };
    EXPECT_EQ(Run("skipintro windowed"), 0);
    EXPECT_GT(loudest, 5000);
    EXPECT_FALSE(Holds(Log(), "Could not load in transient sound")) << Log();
}

} // namespace

namespace
{

TEST_F(GameAppTest, AWindowTheDisplayRefusesBecomesFullScreen)
{
    WriteTree();
    display.FailCall(platform::display::DisplayCall::SetCooperativeLevel);
    window.onPump = [&](int) { app.m_flow.m_state = GameFlow::Exit; };
    EXPECT_EQ(Run("windowed"), 0);
    EXPECT_TRUE(app.m_options.fullScreen);
    EXPECT_EQ(app.modeChanges, 2);
    EXPECT_TRUE(Holds(Log(), "640x480x16 (windowed)")) << Log();
    EXPECT_TRUE(Holds(Log(), "640x480x16 (fullscreen)... found!")) << Log();
}

// The blit timing logs both passes, in time-stamp counter ticks of their low 32 bits; a pass
// without its test surface logs why and counts -1.
TEST_F(GameAppTest, BlitTimingLogsBothPasses)
{
    struct Case
    {
        bool failVideoMemory;
        std::vector<uint64_t> stamps;
        std::string lines;
    };
    const Case cases[] = {
        {false,
         {1000, 1500, 0xFFFFFFF0ull, 0x100000010ull},
         "Time for hardware: 500, time for software: 32\r\n"},
        {true,
         {7, 10},
         "Not enough video memory to run hardware\r\n"
         "Time for hardware: 4294967295, time for software: 3\r\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lines);
        TestGameApp run;
        window.pumps = 0;
        window.onPump = [&](int pump)
        {
            if (pump == 0)
            {
                // The mode is set; the timing comes next.
                if (c.failVideoMemory)
                {
                    display.FailCall(platform::display::DisplayCall::VideoMemory,
                                     platform::display::kFailed, 0, 1000);
                }
                system.QueueTimestamps(c.stamps);
            }
            run.m_flow.m_state = GameFlow::Exit;
        };
        WriteTree();
        run.SetCommandLine("windowed");
        try
        {
            run.Run();
        }
        catch (const platform::system::ProcessEnded&)
        {
        }
        display.ClearFailures();
        EXPECT_TRUE(Holds(Log(), "K\n" + c.lines + "APP: Exiting...")) << Log();
    }
}

} // namespace
