// Start-up and shut-down in order, the fatal exits of each failing step, and exceptions that
// reach the application.

#include "AppFixture.h"

#include "Inp/KInpDXSystem.h"
#include "Sys/KSysException.h"
#include "Sys/KSysFileException.h"

#include <filesystem>

using namespace apptest;
using Karvo::KSysApp;

namespace
{

TEST_F(AppTest, StartsAndStopsInOrderAndEndsWithCodeZero)
{
    TestApp app(folder);
    EXPECT_EQ(Run(app), 0);
    // The first log line reaches the trace in three pieces, one for each write, while the file
    // below holds it joined. PreInit comes before the window and the devices, PostInit after them.
    // The window is destroyed only after OnExit, so that hook still runs with a window in place.
    EXPECT_TRUE(Trace::Instance().HoldsInOrder({
        "log:APP: DaubrixTest",
        "log: Release",
        "log:\n",
        "hook:PreInit",
        "window:StartVideo",
        "window:CreateWindow",
        "log:KARVO: Video: Loading DirectDraw...\n",
        "log:KARVO: Loading DirectInput...\n",
        "sound:Open",
        "hook:PostInit",
        "hook:Main",
        "log:APP: Exiting...\n",
        "hook:OnExit",
        "window:DestroyWindow",
    })) << Trace::Instance().Dump();
    EXPECT_TRUE(window.MessageBoxes().empty());
    EXPECT_FALSE(window.HasWindow());
    EXPECT_TRUE(std::filesystem::exists(folder.Path("Daubrix.ini")));
    const std::string log = folder.ReadFile("Daubrix.log");
    EXPECT_NE(log.find("APP: DaubrixTest Release\n"), std::string::npos) << log;
    EXPECT_NE(log.find("APP: Exiting...\n"), std::string::npos) << log;
    EXPECT_EQ(system.ExitCode(), 0);
}

TEST_F(AppTest, TheOldLogIsReplacedAtStart)
{
    folder.WriteFile("Daubrix.log", "the last run's log\n");
    TestApp app(folder);
    EXPECT_EQ(Run(app), 0);
    EXPECT_EQ(folder.ReadFile("Daubrix.log").find("the last run's log"), std::string::npos);
}

// An input system whose keyboard cannot be made.
class NoKeyboardInput : public Karvo::KInpDXSystem
{
    KSYS_DECLARE_CLASS(NoKeyboardInput)

public:
    // Only the keyboard is refused; the rest of the input system is inherited and works, so the
    // start-up fails at this step and with this step's text.
    Karvo::KInpKeyboard* CreateKeyboard(Window) override { return nullptr; }
};

// One start-up step made to fail. The arrange function runs after the application is built and
// before Run, so it can change the fixture's back ends or the application's classes. The message
// has no prefix: the test adds "Fatal Error: " for the box and the "APP: " lines for the log.
struct FatalCase
{
    const char* name;
    std::function<void(AppTest&, TestApp&)> arrange;
    const char* message;
    const char* logLine; // logged before the fatal exit, or null
};

class AppFatal : public AppTest, public ::testing::WithParamInterface<FatalCase>
{
public:
    // The back ends are protected members of the fixture, and these give the arrange functions a
    // way to them. FatalCase is declared before this class and so passes an AppTest; the cast back
    // to AppFatal holds because every test of this suite is one.
    platform::window::TestWindowBackend& Window() { return window; }
    platform::display::TestDisplayBackend& Display() { return display; }
    platform::input::TestInputBackend& Input() { return input; }
};

TEST_P(AppFatal, EndsWithItsTextInTheLogAndAMessageBox)
{
    const FatalCase& param = GetParam();
    TestApp app(folder);
    param.arrange(*this, app);
    EXPECT_EQ(Run(app), KSysApp::kExitCodeFatal);
    EXPECT_EQ(MessageBoxTexts(),
              std::vector<std::string>{std::string("Fatal Error: ") + param.message});
    const std::string log = folder.ReadFile("Daubrix.log");
    const std::string fatal = std::string("APP: *** Fatal Error ***\nAPP: ") + param.message + "\n";
    EXPECT_NE(log.find(fatal), std::string::npos) << log;
    if (param.logLine)
    {
        // The cause must come before the fatal text. A cause that is absent gives npos, the
        // largest value, so the comparison fails then too.
        EXPECT_LT(log.find(param.logLine), log.find(fatal)) << log;
    }
    // Each case fails before Main, yet the exit hook still runs, and just once, even when no
    // window was made.
    EXPECT_EQ(Trace::Instance().Count("hook:Main"), 0u);
    EXPECT_EQ(Trace::Instance().Count("hook:OnExit"), 1u);
    // The settings are written after a fatal exit too.
    EXPECT_TRUE(std::filesystem::exists(folder.Path("Daubrix.ini")));
}

// The function at the end makes each case's name part of its test's name, so names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Steps, AppFatal,
    ::testing::Values(
        FatalCase{"VideoStart",
                  [](AppTest& test, TestApp&) {
                      static_cast<AppFatal&>(test).Window().FailCall(
                          platform::window::WindowCall::StartVideo);
                  },
                  "Unable to register window class (error -1).", "KARVO: App: injected failure\n"},
        FatalCase{"Window",
                  [](AppTest& test, TestApp&) {
                      static_cast<AppFatal&>(test).Window().FailCall(
                          platform::window::WindowCall::CreateWindow);
                  },
                  "Unable to create application window (error -1).",
                  "KARVO: App: injected failure\n"},
        FatalCase{"NoVideoClass",
                  [](AppTest&, TestApp& app) { app.GetAppInfo().SetVideoSystemClass(nullptr); },
                  "Unable to initialize video subsystem. (Class invalid)", nullptr},
        FatalCase{"VideoClassOfAnotherKind",
                  [](AppTest&, TestApp& app)
                  { app.GetAppInfo().SetVideoSystemClass(KSYS_CLASS(Karvo::KInpDXSystem)); },
                  "Unable to initialize video subsystem. (Class invalid)", nullptr},
        FatalCase{"DisplayStart",
                  [](AppTest& test, TestApp&) {
                      static_cast<AppFatal&>(test).Display().FailCall(
                          platform::display::DisplayCall::Start);
                  },
                  "Unable to initialize video subsystem.", "KARVO: App: injected failure\n"},
        FatalCase{"Mouse",
                  [](AppTest& test, TestApp&) {
                      static_cast<AppFatal&>(test).Input().Answer(platform::input::InputCall::Load,
                                                                  -1);
                  },
                  "Unable to initialize the mouse device.", nullptr},
        FatalCase{"Keyboard",
                  [](AppTest&, TestApp& app)
                  { app.GetAppInfo().SetInputSystemClass(KSYS_CLASS(NoKeyboardInput)); },
                  "Unable to initialize the keyboard device.", nullptr},
        FatalCase{"SoundInterface",
                  [](AppTest&, TestApp&) { TestSoundSystem::makeNoInterface = true; },
                  "Unable to create sound interface.", nullptr}),
    [](const ::testing::TestParamInfo<FatalCase>& info) { return info.param.name; });

// Marks the border to the fatal cases above. A null video class ends the program, a null input
// class does not; a sound interface that cannot be made is fatal, one that is made but refuses to
// open is not.
TEST_F(AppTest, AMissingInputClassAndASoundThatWillNotOpenAreOnlyLogged)
{
    TestApp app(folder);
    app.GetAppInfo().SetInputSystemClass(nullptr);
    // A static flag that outlives this test; the AppTest constructor clears it for the next one.
    CountingSoundInterface::refuseOpen = true;
    EXPECT_EQ(Run(app), 0);
    const std::string log = folder.ReadFile("Daubrix.log");
    EXPECT_NE(log.find("Unable to initialize input subsystem. (Class invalid).  Please set "
                       "appInfo.SetInputSystemClass(...).\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("KARVO: App: Unable to initialize sound interface.\n"), std::string::npos);
    EXPECT_EQ(app.GetMouse(), nullptr);
    EXPECT_TRUE(window.MessageBoxes().empty());
    EXPECT_EQ(Trace::Instance().Count("hook:Main"), 1u);
}

TEST_F(AppTest, WithoutASoundClassThereIsNoSoundAndNothingIsSaid)
{
    TestApp app(folder);
    app.GetAppInfo().SetSoundSystemClass(nullptr);
    // Checked while the program runs, so a null here cannot be the work of the shut-down.
    app.body = [](TestApp& running) { EXPECT_EQ(running.GetSoundInterface(), nullptr); };
    EXPECT_EQ(Run(app), 0);
    // Looks for the word anywhere in the log, so a new log text with "sound" in it would break
    // this test whatever wrote it.
    EXPECT_EQ(folder.ReadFile("Daubrix.log").find("sound"), std::string::npos);
}

struct ExceptionCase
{
    const char* name;
    std::function<Karvo::KSysException*()> make;
    std::string message;
};

class AppException : public AppTest, public ::testing::WithParamInterface<ExceptionCase>
{
};

TEST_P(AppException, ThrownFromMainEndsTheProgramWithItsMessage)
{
    TestApp app(folder);
    // Exceptions are thrown as pointers to heap objects, and the test never deletes them. As make
    // returns the base pointer, the type thrown is KSysException* even for a file exception, and a
    // handler must catch that.
    app.body = [](TestApp&) { throw GetParam().make(); };
    EXPECT_EQ(Run(app), KSysApp::kExitCodeFatal);
    EXPECT_EQ(MessageBoxTexts(), std::vector<std::string>{"Fatal Error: " + GetParam().message});
    EXPECT_NE(folder.ReadFile("Daubrix.log").find("APP: " + GetParam().message + "\n"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Exceptions, AppException,
    ::testing::Values(ExceptionCase{"WithoutMessage", [] { return new Karvo::KSysException; },
                                    "An exception of type [s] was thrown."},
                      ExceptionCase{
                          "WithMessage",
                          [] {
                              return new Karvo::KSysFileException(
                                  Karvo::KSysFileException::FileNotFound, 2, "missing.dat");
                          },
                          []
                          {
                              // The class itself works out the expected text, so this case checks
                              // that the message arrives whole, not its wording. The arguments
                              // must stay the same as those of the exception thrown above.
                              char text[1024];
                              Karvo::KSysFileException(Karvo::KSysFileException::FileNotFound, 2,
                                                       "missing.dat")
                                  .GetErrorMessage(text, sizeof text);
                              return std::string(text);
                          }()}),
    [](const ::testing::TestParamInfo<ExceptionCase>& info) { return info.param.name; });

TEST_F(AppTest, NamesComeFromTheVersionBlockAndTheWindowTitleCarriesTheVersion)
{
    platform::system::SetVersionBlock(platform::system::VersionBlock{"Daubrix", "1, 0, 0, 3"});
    TestApp app(folder);
    app.body = [this](TestApp& running)
    {
        EXPECT_STREQ(running.GetProgramName(), "DaubrixTest");
        EXPECT_STREQ(running.GetDisplayName(), "Daubrix");
        EXPECT_STREQ(running.GetVersion(), "1.0.0.3");
        EXPECT_EQ(window.Title(), "Daubrix 1.0.0.3");
    };
    EXPECT_EQ(Run(app), 0);
    EXPECT_NE(folder.ReadFile("Daubrix.log").find("APP: Daubrix 1.0.0.3 Release\n"),
              std::string::npos);
}

TEST_F(AppTest, TheProgramNameIsTheFileNameWithoutItsExtension)
{
    const struct
    {
        const char* path;
        const char* name;
    } cases[] = {
        {"/opt/daubrix/DaubrixApp", "DaubrixApp"},
        {"/opt/daubrix/DaubrixApp.exe", "DaubrixApp"},
        // A point in a folder name is no extension.
        {"/home/user/.local/bin/DaubrixApp", "DaubrixApp"},
        {"/home/user/game.d/DaubrixApp", "DaubrixApp"},
    };
    for (const auto& entry : cases)
    {
        KSysApp::SetModulePath(entry.path);
        TestApp app(folder);
        // Called directly, as the names need no full run. The module path is static and must be
        // set first; the fixture sets it anew for each test.
        app.InitNames();
        EXPECT_STREQ(app.GetProgramName(), entry.name) << entry.path;
        // Without a version block the display name falls back to the program name and the version
        // stays empty.
        EXPECT_STREQ(app.GetDisplayName(), entry.name);
        EXPECT_TRUE(app.GetVersion().IsEmpty());
    }
}

TEST_F(AppTest, ASecondExitOnTheMainThreadReturnsAndTheFirstRunsOnce)
{
    int secondReturned = 0;
    struct ExitingApp : TestApp
    {
        using TestApp::TestApp;
        void OnExit() override
        {
            TestApp::OnExit();
            // A fatal exit asked for while the first is under way. It must return without effect:
            // the code stays 0 and no box appears. If it started the shut-down again, this hook
            // would call itself without end.
            Exit(true, "from the exit hook");
            // Reached only when Exit returns; an exception that ends the run would skip it.
            ++*returned;
        }
        int* returned = nullptr;
    } exiting(folder);
    exiting.returned = &secondReturned;
    EXPECT_EQ(Run(exiting), 0);
    EXPECT_EQ(secondReturned, 1);
    EXPECT_EQ(Trace::Instance().Count("hook:OnExit"), 1u);
    EXPECT_TRUE(window.MessageBoxes().empty());
}

TEST_F(AppTest, WindowMessagesNoLongerReachTheApplicationOnceTheExitBegan)
{
    struct ExitingApp : TestApp
    {
        using TestApp::TestApp;
        void OnExit() override
        {
            TestApp::OnExit();
            // The window still exists during this hook, so the event can be delivered. Reaching
            // the application, it would leave "hook:Activate(0)" in the trace.
            window->PushWindowEvent({platform::window::WindowEventKind::Deactivated});
            platform::window::Backend().PumpEvents();
        }
        // A local class has no access to the fixture's object, so the test hands over the window
        // before the run.
        platform::window::TestWindowBackend* window = nullptr;
    } app(folder);
    app.window = &window;
    EXPECT_EQ(Run(app), 0);
    EXPECT_EQ(Trace::Instance().Count("hook:Activate(0)"), 0u);
}

} // namespace

// Completes the declaration inside the class. It can stand at global scope because names from the
// unnamed namespace are visible in the rest of the file.
KSYS_DEFINE_CLASS(NoKeyboardInput, Karvo::KInpDXSystem)
