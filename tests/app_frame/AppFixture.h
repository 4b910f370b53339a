#pragma once

// The application frame on every test back end: a test application that records its hooks, a
// window that records its steps in the same trace as the hooks and the log, and a run that ends
// where the process would end, with its exit code.

#include "../platform/ScopedEnvironment.h"
#include "../platform/TempFolder.h"
#include "Gfx/KGfxDX6System.h"
#include "Inp/KInpDXSystem.h"
#include "Snd/KSndMilesInterface.h"
#include "Snd/KSndMilesSystem.h"
#include "Sys/KSysApp.h"
#include "Sys/KSysConsole.h"
#include "Sys/KSysConsoleMemory.h"
#include "Sys/KSysLog.h"

#include "platform/audio/AudioBackend.h"
#include "platform/audio/TestAudioBackend.h"
#include "platform/display/TestDisplayBackend.h"
#include "platform/input/TestInputBackend.h"
#include "platform/system/ProgramInfo.h"
#include "platform/system/TestSystemBackend.h"
#include "platform/window/TestWindowBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace apptest
{

// What happened, in order: hooks ("hook:Main"), window steps ("window:CreateWindow") and log
// texts ("log:APP: Exiting...\n"). Registered with the log once per process.
class Trace
{
public:
    static Trace& Instance()
    {
        static Trace trace;
        return trace;
    }

    void Add(std::string entry)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.push_back(std::move(entry));
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.clear();
    }
    std::vector<std::string> Entries()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries;
    }
    size_t Count(const std::string& entry)
    {
        size_t count = 0;
        for (const std::string& each : Entries())
            count += each == entry ? 1 : 0;
        return count;
    }
    // Whether the entries hold these, in this order (others may lie between).
    bool HoldsInOrder(const std::vector<std::string>& wanted)
    {
        size_t next = 0;
        for (const std::string& entry : Entries())
        {
            if (next < wanted.size() && entry == wanted[next])
                ++next;
        }
        return next == wanted.size();
    }
    std::string Dump()
    {
        std::string all;
        for (const std::string& entry : Entries())
            all += "  " + entry + "\n";
        return all;
    }

private:
    Trace() { Karvo::KSysLogAddSink(&Record); }
    static void Record(const char* text) { Instance().Add(std::string("log:") + text); }

    std::mutex m_mutex;
    std::vector<std::string> m_entries;
};

// The test window, its steps in the trace.
class TracingWindow : public platform::window::TestWindowBackend
{
public:
    bool StartVideo() override
    {
        Trace::Instance().Add("window:StartVideo");
        return TestWindowBackend::StartVideo();
    }
    bool CreateWindow(const platform::window::WindowSettings& settings) override
    {
        Trace::Instance().Add("window:CreateWindow");
        createdAt = settings.outer;
        return TestWindowBackend::CreateWindow(settings);
    }
    void DestroyWindow() override
    {
        Trace::Instance().Add("window:DestroyWindow");
        TestWindowBackend::DestroyWindow();
    }
    void ShowMessageBox(platform::window::MessageBoxKind kind, const char* title,
                        const char* text) override
    {
        Trace::Instance().Add(std::string("window:MessageBox:") + title);
        TestWindowBackend::ShowMessageBox(kind, title, text);
    }

    platform::window::ScreenRect createdAt;
};

// The engine's sound interface, counting pauses and resumes and able to refuse its open.
class CountingSoundInterface : public Karvo::KSndMilesInterface
{
public:
    static std::atomic<int> pauses;
    static std::atomic<int> resumes;
    static std::atomic<bool> refuseOpen;

    bool Open(int rate, int bits, bool stereo, int channels) override
    {
        Trace::Instance().Add("sound:Open");
        return !refuseOpen.load() && KSndMilesInterface::Open(rate, bits, stereo, channels);
    }
    void Pause() override
    {
        ++pauses;
        KSndMilesInterface::Pause();
    }
    void Resume() override
    {
        ++resumes;
        KSndMilesInterface::Resume();
    }
};

// The sound system of the tests: its interfaces count; it can make none.
class TestSoundSystem : public Karvo::KSndMilesSystem
{
    KSYS_DECLARE_CLASS(TestSoundSystem)

public:
    static std::atomic<bool> makeNoInterface;

    Karvo::KSndInterface* CreateInterface(void*) override
    {
        if (makeNoInterface.load())
            return nullptr;
        auto* made = new CountingSoundInterface;
        made->SetSystem(this);
        m_interfaces.AddTail(made);
        return made;
    }
};

// The application of the tests: every hook is traced; Main runs the test's body.
class TestApp : public Karvo::KSysApp
{
public:
    explicit TestApp(const TempFolder& folder)
        : m_settingsFile(folder.Path("Daubrix.ini")), m_logFile(folder.Path("Daubrix.log"))
    {
        GetAppInfo().SetSettingsFileName(m_settingsFile.c_str());
        GetAppInfo().SetLogFileName(m_logFile.c_str());
        GetAppInfo().SetVideoSystemClass(KSYS_CLASS(Karvo::KGfxDX6System));
        GetAppInfo().SetInputSystemClass(KSYS_CLASS(Karvo::KInpDXSystem));
        GetAppInfo().SetSoundSystemClass(KSYS_CLASS(TestSoundSystem));
    }

    int Main() override
    {
        Trace::Instance().Add("hook:Main");
        mainThread = std::this_thread::get_id();
        if (body)
            body(*this);
        return 1;
    }
    bool PreInit() override
    {
        Trace::Instance().Add("hook:PreInit");
        return true;
    }
    bool PostInit() override
    {
        Trace::Instance().Add("hook:PostInit");
        return true;
    }
    void OnExit() override
    {
        Trace::Instance().Add("hook:OnExit");
        exitThread = std::this_thread::get_id();
    }
    void BeforeVideoModeChange() override { Trace::Instance().Add("hook:BeforeVideoModeChange"); }
    void AfterVideoModeChange() override { Trace::Instance().Add("hook:AfterVideoModeChange"); }
    void Activate(bool active) override
    {
        Trace::Instance().Add(active ? "hook:Activate(1)" : "hook:Activate(0)");
        KSysApp::Activate(active);
    }

    // Runs the default main loop.
    int DefaultMain() { return KSysApp::Main(); }

    std::function<void(TestApp&)> body;
    std::thread::id mainThread;
    std::thread::id exitThread;

private:
    std::string m_settingsFile;
    std::string m_logFile;
};

// Every back end a test installs, in a fresh folder that holds the program, its settings, log,
// lock file and crash report.
class AppTest : public ::testing::Test
{
protected:
    AppTest()
        : m_runtime("XDG_RUNTIME_DIR", folder.Path().c_str()),
          m_state("XDG_STATE_HOME", folder.Path("state").c_str())
    {
        Karvo::KSysApp::SetModulePath(folder.Path("DaubrixTest"));
        platform::system::SetVersionBlock(std::nullopt);
        Karvo::KSysConsole::SetOutput(&console);
        CountingSoundInterface::pauses = 0;
        CountingSoundInterface::resumes = 0;
        CountingSoundInterface::refuseOpen = false;
        TestSoundSystem::makeNoInterface = false;
        Trace::Instance().Clear();
    }
    ~AppTest() override
    {
        Karvo::KSysConsole::SetOutput(nullptr);
        Karvo::KSysConsole::Show(false);
        platform::system::SetVersionBlock(std::nullopt);
    }

    // Runs the application to its end; the exit code, or -1 when the run came back.
    int Run(TestApp& app)
    {
        try
        {
            app.Run();
        }
        catch (const platform::system::ProcessEnded& ended)
        {
            return ended.code;
        }
        ADD_FAILURE() << "the run came back";
        return -1;
    }

    std::vector<std::string> MessageBoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : window.MessageBoxes())
            texts.push_back(box.title + ": " + box.text);
        return texts;
    }

    TempFolder folder;
    platform::system::TestSystemBackend system;
    TracingWindow window;
    platform::display::TestDisplayBackend display;
    platform::input::TestInputBackend input;
    platform::audio::TestAudioBackend audio;
    Karvo::KSysConsoleMemory console;

private:
    ScopedEnvironment m_runtime;
    ScopedEnvironment m_state;
    platform::system::ScopedBackend m_system{system};
    platform::window::ScopedBackend m_window{window};
    platform::display::ScopedBackend m_display{display};
    platform::input::ScopedBackend m_input{input};
    platform::audio::ScopedAudioBackend m_audio{audio};
};

} // namespace apptest
