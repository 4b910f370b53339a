/*
 * Brings the engine up, runs the program's Main and takes everything down in a fixed order.
 * WinMain finds the app through the pointer its constructor set, hands it the command line and
 * calls Run, which settles the names, takes the instance lock, opens the log, loads the settings
 * and builds window, displays, input and sound. Exit leads to one shut-down in ExitProcess: the
 * main thread runs it, while other threads leave a request for it. Start-up errors go through Exit
 * too, so the shut-down copes with systems that were never made.
 */
#include "Sys/KSysApp.h"

#include "Gfx/KGfxCursor.h"
#include "Gfx/KGfxFactory.h"
#include "Gfx/KGfxInterface.h"
#include "Gfx/KGfxMemSystem.h"
#include "Gfx/KGfxSystem.h"
#include "Gui/KGuiManager.h"
#include "Inp/KInpDXMouse.h"
#include "Inp/KInpKeyboard.h"
#include "Inp/KInpSystem.h"
#include "Snd/KSndInterface.h"
#include "Snd/KSndSystem.h"
#include "Sys/CrashReporter.h"
#include "Sys/KSysConsole.h"
#include "Sys/KSysException.h"
#include "Sys/KSysFile.h"
#include "Sys/KSysLog.h"
#include "Sys/KSysSystemInfo.h"

#include "platform/display/Display.h"
#include "platform/system/AwaitedThread.h"
#include "platform/system/Path.h"
#include "platform/system/ProgramInfo.h"
#include "platform/system/SystemBackend.h"

#include <cstdio>
#include <utility>

namespace Karvo
{

namespace
{

namespace pw = platform::window;

constexpr const char* kOtherInstanceText =
    "Another copy of %s is already running.\n"
    "Please switch to the other copy by clicking on the icon in the taskbar.";
constexpr const char* kNoExceptionMessage = "An exception of type [s] was thrown.";
constexpr int32_t kUnknownScreenWidth = 640;
constexpr int32_t kUnknownScreenHeight = 480;
// The code of a failed SDL step in the fatal texts that once carried the system's error code.
constexpr int kSdlErrorCode = -1;

// Set by the constructor, so an app object must exist before WinMain is called.
KSysApp* g_app = nullptr;

// Made on first use and never deleted, so it works in static constructors and in exit handlers
// whatever their order. PlatformShutdown does the same.
std::string& ModulePath()
{
    static std::string* const path = new std::string;
    return *path;
}

std::function<void()>& PlatformShutdown()
{
    static auto* const shutdown = new std::function<void()>;
    return *shutdown;
}

// An object of the class the record names, made in the heap pool; null without a record, a
// create function, or when the class is not a T.
template <class T> T* CreateFromRecord(const KSysClassRecord* record)
{
    if (!record || !record->create)
        return nullptr;
    KSysObject* object = record->create(2);
    // A record can name any class, and only this check ties it to T. Without it the static_cast
    // below would give out a pointer of the wrong type.
    if (object && !object->IsKindOf(KSYS_CLASS(T)))
    {
        delete object;
        return nullptr;
    }
    return static_cast<T*>(object);
}

// A step of the exit: an engine exception it throws is dropped and the next step runs.
template <class Step> void RunExitStep(Step step)
{
    // Engine exceptions are thrown as pointers and must be released by whoever catches them. Other
    // types are not caught here and would leave ExitProcess before its remaining steps.
    try
    {
        step();
    }
    catch (KSysException* exception)
    {
        exception->Delete();
    }
}

KSysScreenRect ToScreenRect(const pw::ScreenRect& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

} // namespace

KSysApp::KSysApp() : m_mainThread(std::this_thread::get_id())
{
    g_app = this;
}

KSysApp::~KSysApp()
{
    // An app constructed later has taken the pointer over and keeps it.
    if (g_app == this)
        g_app = nullptr;
}

KSysApp* KSysApp::GetApp()
{
    return g_app;
}

void KSysApp::SetModulePath(const std::string& path)
{
    ModulePath() = path;
}

const std::string& KSysApp::GetModulePath()
{
    return ModulePath();
}

void KSysApp::SetPlatformShutdown(std::function<void()> shutdown)
{
    PlatformShutdown() = std::move(shutdown);
}

int WinMain(int argc, char** argv)
{
    // Must come before Run: InitNames and the crash reporter take the module path from here.
    KSysApp::SetModulePath(platform::system::ProgramPath());
    KSysApp* app = KSysApp::GetApp();
    if (!app)
        return KSysApp::kExitCodeFatal;
    std::string commandLine;
    // The program's own name is left out and the rest is joined without quotes, so the arguments
    // "-w" and "my file" become "-w my file" and their boundary is lost.
    for (int index = 1; index < argc; ++index)
    {
        if (index > 1)
            commandLine += ' ';
        commandLine += argv[index];
    }
    app->SetCommandLine(commandLine.c_str());
    // Run ends the process itself, so no exit code is returned after it.
    app->Run();
}

void KSysApp::SetCommandLine(const char* commandLine)
{
    m_commandLine = commandLine;
    m_info.commandLine = m_commandLine;
}

void KSysApp::Run()
{
    try
    {
        if (!m_info.factoryClass)
            m_info.factoryClass = KSYS_CLASS(KGfxFactory);
        // Taken again because the constructor may have run on another thread; ExitV tells by this
        // id whether it may shut down directly.
        m_mainThread = std::this_thread::get_id();
        // The names come first and the guard before anything is touched, so that a refused
        // second copy leaves the running copy's log alone and writes no settings.
        InitNames();
        if (IsOtherInstanceRunning())
        {
            ReportOtherInstance();
            Exit(false, nullptr);
        }
        if (m_info.logFileName)
            platform::system::Backend().Remove(
                platform::system::ToHostPath(m_info.logFileName).c_str());
        m_crashReporter = std::make_unique<CrashReporter>(GetModulePath());
        OpenLogFile();
        KSysConsole::Start();
        m_systemInfo = new KSysSystemInfo(true);
        m_systemInfo->Print();
        // The result can be dropped: ExitProcess reaches the factory through
        // KGfxFactory::GetFactory and deletes it there.
        CreateFromRecord<KGfxFactory>(m_info.factoryClass);
        // Needed before InitSystems, since CreateMainWindow takes the window's place from the
        // settings.
        LoadSettings();
        if (!KGuiManager::GetManager())
            new KGuiManager;
        InitSystems();
        m_stopwatch.Start();
        Main();
        // Main may have ended because another thread asked for an exit. That request's fatal flag
        // and message must win over the normal exit below, which is reached only without one.
        RunRequestedExit();
        Exit(false, nullptr);
    }
    catch (KSysException* exception)
    {
        char message[kMessageBufferSize];
        // The text is copied out first, because Delete ends the exception that supplied it.
        if (!exception->GetErrorMessage(message, sizeof message))
            std::snprintf(message, sizeof message, "%s", kNoExceptionMessage);
        exception->Delete();
        // Passed through "%s" so that a percent sign in the message is not read as a format.
        Exit(true, "%s", message);
    }
    // Exit returns only to a caller inside an exit that runs already, which ends the process.
    platform::system::EndProcess(kExitCodeFatal);
}

void KSysApp::OpenLogFile()
{
    if (!m_info.logFileName)
        return;
    auto* file = new (KSysPoolPlacement{2}) KSysFile;
    if (!file->Open(m_info.logFileName, KSysFile::AccessWrite | KSysFile::OpenCreate))
    {
        // A log that cannot be opened is not fatal; the program runs on without one.
        delete file;
        return;
    }
    m_logFile = file;
    KSysLogSetFile(file);
    // The crash handler needs the bare descriptor, because it writes with write() alone.
    CrashReporter::SetLogFileHandle(file->GetHandle());
}

void KSysApp::CloseLogFile()
{
    // Both users let go of the file before the delete, so neither is left with a dead object or a
    // closed descriptor.
    KSysLogSetFile(nullptr);
    CrashReporter::SetLogFileHandle(-1);
    delete m_logFile;
    m_logFile = nullptr;
}

void KSysApp::InitNames()
{
    if (m_programName.IsEmpty())
    {
        const std::string& path = GetModulePath();
        // "/opt/play.bin" has its last separator at 4 and its point at 9, which gives "play". In
        // "/opt/.play" the point is the first character of the name, so the whole ".play" is kept.
        const size_t slash = path.find_last_of("\\/:");
        const size_t start = slash == std::string::npos ? 0 : slash + 1;
        // Only a point inside the file name starts its extension.
        const size_t point = path.rfind('.');
        const size_t end = point != std::string::npos && point > start ? point : path.size();
        m_programName = path.substr(start, end - start).c_str();
    }
    // Runs after the program name is set, because an empty file description falls back to it.
    ReadVersionInfo();
    if (m_displayName.IsEmpty())
        m_displayName = m_programName;
}

bool KSysApp::ReadVersionInfo()
{
    const std::optional<platform::system::VersionBlock> block = platform::system::GetVersionBlock();
    if (!block)
        return false;
    m_displayName =
        block->fileDescription.empty() ? m_programName.GetText() : block->fileDescription.c_str();
    std::string version;
    for (const char c : block->productVersion)
    {
        if (c == ',')
            version += '.';
        else if (c != ' ')
            version += c;
    }
    m_version = version.c_str();
    return true;
}

bool KSysApp::IsOtherInstanceRunning()
{
    // The guard is built from the display name, so InitNames must have run. Two programs with the
    // same display name shut each other out.
    const std::string guard = std::string(m_displayName.GetText()) + "_Map";
    // Only a lock held elsewhere counts as another copy; with any other result the program starts.
    // The lock is kept until ExitProcess releases it.
    return m_instanceLock.Acquire(guard) == platform::system::InstanceLockResult::HeldElsewhere;
}

void KSysApp::ReportOtherInstance()
{
    KSysString text;
    text.Format(kOtherInstanceText, m_displayName.GetText());
    pw::Backend().ShowMessageBox(pw::MessageBoxKind::Information, m_displayName, text);
}

void KSysApp::LoadSettings()
{
    int32_t width = kUnknownScreenWidth;
    int32_t height = kUnknownScreenHeight;
    if (!pw::Backend().GetDesktopSize(width, height))
    {
        // Set again because the failed call may have changed one of the two.
        width = kUnknownScreenWidth;
        height = kUnknownScreenHeight;
    }
    m_settings.Load(m_info.settingsFileName, m_displayName,
                    m_version.IsEmpty() ? nullptr : m_version.GetText(), width, height,
                    KSysConsole::Control());
}

int32_t KSysApp::GetSettingInt(const char* section, const char* key, int32_t defaultValue) const
{
    return m_settings.GetInt(section, key, defaultValue);
}

int32_t KSysApp::GetSettingBinary(const char* section, const char* key, void* buffer,
                                  int32_t size) const
{
    return m_settings.GetBinary(section, key, buffer, size);
}

void KSysApp::SetSettingInt(const char* section, const char* key, int32_t value)
{
    m_settings.SetInt(section, key, value);
}

void KSysApp::SetSettingBinary(const char* section, const char* key, const void* bytes,
                               int32_t length)
{
    m_settings.SetBinary(section, key, bytes, length);
}

void KSysApp::InitSystems()
{
    PreInit();
    // The window precedes the other systems because its handle is passed to the displays, the
    // input and the sound.
    CreateMainWindow();
    InitDisplays();
    InitInput();
    InitSound();
    PostInit();
}

void KSysApp::CreateMainWindow()
{
    pw::WindowBackend& window = pw::Backend();
    if (!window.StartVideo())
    {
        KSysLog("KARVO: App: %s\n", window.LastError().c_str());
        Exit(true, "Unable to register window class (error %d).", kSdlErrorCode);
        // Exit comes back when an exit is already running; the return then stops this step from
        // going on without video. The returns after Exit in the later steps serve the same end.
        return;
    }
    pw::WindowSettings settings;
    settings.title = m_displayName.GetText();
    // The title becomes the name and the version with a space between, or the name alone when
    // there is no version.
    if (!m_version.IsEmpty())
        settings.title += std::string(" ") + m_version.GetText();
    const KSysScreenRect& rect = m_settings.GetWindowPlacement().rect;
    settings.outer = {rect.left, rect.top, rect.right, rect.bottom};
    if (!window.CreateWindow(settings))
    {
        KSysLog("KARVO: App: %s\n", window.LastError().c_str());
        Exit(true, "Unable to create application window (error %d).", kSdlErrorCode);
        return;
    }
    m_mainWindow = window.GetHandle();
    // The listener is set after the handle is stored, so window events that reach the app find
    // m_mainWindow filled.
    window.SetWindowListener(this);
}

void KSysApp::InitDisplays()
{
    m_memorySystem = new (KSysPoolPlacement{2}) KGfxMemSystem;
    m_memorySystem->Init();
    m_memoryInterface = m_memorySystem->CreateInterface(m_mainWindow);
    if (!m_memoryInterface)
    {
        Exit(true, "Unable to initialize memory graphic subsystem.");
        return;
    }
    // Null when the app info names no class, one that cannot be created or one that is not a
    // KGfxSystem; hence the different text from the failures below.
    m_videoSystem = CreateFromRecord<KGfxSystem>(m_info.videoSystemClass);
    if (!m_videoSystem)
    {
        Exit(true, "Unable to initialize video subsystem. (Class invalid)");
        return;
    }
    // No installer is ever looked for or started: a display that cannot start is fatal.
    if (!m_videoSystem->Init())
    {
        // The backend's own reason goes to the log only; the message shown to the user stays
        // general.
        KSysLog("KARVO: App: %s\n", platform::display::Backend().LastError().c_str());
        Exit(true, "Unable to initialize video subsystem.");
        return;
    }
    m_videoInterface = m_videoSystem->CreateInterface(m_mainWindow);
    if (!m_videoInterface)
    {
        Exit(true, "Unable to initialize video subsystem.");
        return;
    }
    // Comes last because the cursor works on the video interface made above.
    m_cursor = new (KSysPoolPlacement{2}) KGfxCursor;
    m_cursor->SetInterface(m_videoInterface);
}

void KSysApp::InitInput()
{
    m_inputSystem = CreateFromRecord<KInpSystem>(m_info.inputSystemClass);
    if (!m_inputSystem)
    {
        // A missing input system is only logged and the program runs on without mouse and
        // keyboard. A system that exists but cannot supply either device is fatal.
        KSysLog("Unable to initialize input subsystem. (Class invalid).  Please set "
                "appInfo.SetInputSystemClass(...).\n");
        return;
    }
    m_inputSystem->Init();
    KInpMouse* mouse = m_inputSystem->CreateMouse(m_mainWindow);
    if (!mouse)
    {
        Exit(true, "Unable to initialize the mouse device.");
        return;
    }
    // Stored before the thread starts, since the input thread looks at the app's pointers from
    // then on.
    m_mouse = mouse;
    if (mouse->IsKindOf(KSYS_CLASS(KInpDXMouse)))
        static_cast<KInpDXMouse*>(mouse)->StartThread(&KSysApp::InputThreadCallback);
    m_keyboard = m_inputSystem->CreateKeyboard(m_mainWindow);
    if (!m_keyboard)
        Exit(true, "Unable to initialize the keyboard device.");
}

void KSysApp::InitSound()
{
    // Sound may be absent: no class, or an unusable one, leaves both pointers null without a
    // message. Once the system exists, failing to make an interface is fatal, while a device that
    // does not open is only logged.
    if (!m_info.soundSystemClass)
        return;
    m_soundSystem = CreateFromRecord<KSndSystem>(m_info.soundSystemClass);
    if (!m_soundSystem)
        return;
    m_soundSystem->Init();
    m_soundInterface = m_soundSystem->CreateInterface(reinterpret_cast<void*>(m_mainWindow));
    if (!m_soundInterface)
    {
        Exit(true, "Unable to create sound interface.");
        return;
    }
    if (!m_soundInterface->Open(kSoundRate, kSoundBits, true, kSoundChannels))
        KSysLog("KARVO: App: Unable to initialize sound interface.\n");
}

bool KSysApp::IsMainThread() const
{
    return std::this_thread::get_id() == m_mainThread;
}

void KSysApp::Exit(bool fatal, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ExitV(fatal, format, args);
    va_end(args);
}

void KSysApp::ExitV(bool fatal, const char* format, va_list args)
{
    // The text is formatted here, on the calling thread, because the arguments do not outlive the
    // call and the main thread may need the message later. Longer text is cut to the buffer.
    char message[kMessageBufferSize] = "";
    if (format)
        std::vsnprintf(message, sizeof message, format, args);
    if (!IsMainThread())
    {
        HandExitToMainThread(fatal, message);
        // A thread the shut-down waits for (the mouse's, the sound thread) goes back to its loop,
        // which the shut-down then ends; any other thread waits here for the process's end.
        if (platform::system::IsAwaitedThread())
            return;
        platform::system::WaitForProcessEnd();
    }
    // The first caller sees 0 and goes on with the counter at 1. An exit called from inside the
    // shut-down sees 1, takes its own count back and returns, so the steps never start twice.
    if (m_exitCounter.fetch_add(1) > 0)
    {
        m_exitCounter.fetch_sub(1);
        return;
    }
    ExitProcess(fatal, message);
}

void KSysApp::HandExitToMainThread(bool fatal, const char* message)
{
    {
        std::lock_guard<std::mutex> lock(m_exitRequestMutex);
        // The first request is kept and later ones are dropped, as are those made once the
        // shut-down has begun.
        if (!m_exitRequest && m_exitCounter.load() == 0)
            m_exitRequest = ExitRequest{fatal, message};
    }
    // Set after the request is stored, so a main thread that leaves its loop because of this flag
    // finds the request. Wake is for a main thread that is waiting for window events.
    m_quit.store(true);
    pw::Backend().Wake();
}

void KSysApp::RunRequestedExit()
{
    std::optional<ExitRequest> request;
    {
        // The request is moved out and the lock given up before Exit. The shut-down waits for
        // threads that may themselves be asking for an exit, and they need this mutex to get on.
        std::lock_guard<std::mutex> lock(m_exitRequestMutex);
        request.swap(m_exitRequest);
    }
    if (request)
        Exit(request->fatal, "%s", request->message.c_str());
}

void KSysApp::ExitProcess(bool fatal, const char* message)
{
    pw::WindowBackend& window = pw::Backend();
    m_windowProcCounter.fetch_sub(1);
    RunExitStep(
        [&]
        {
            if (fatal)
            {
                KSysLog("APP: *** Fatal Error ***\n");
                KSysLog("APP: %s\n", message);
            }
            else
            {
                KSysLog("APP: Exiting...\n");
            }
        });
    RunExitStep(
        [&]
        {
            // The placement is read while the window and the video interface still exist; the
            // settings file is written in a later step.
            KSysScreenRect rect;
            const bool hasWindow = GetWindowedPlacement(rect);
            m_settings.StoreWindows(hasWindow ? &rect : nullptr, KSysConsole::Control());
        });
    RunExitStep(
        [&]
        {
            if (m_cursor)
                m_cursor->SetImage(nullptr);
        });
    // The app's own clean-up runs while sound, input and displays are still there to be used.
    RunExitStep([&] { OnExit(); });
    // The systems go before the displays because the cursor, deleted among them, was given the
    // video interface.
    RunExitStep([&] { DeleteSystems(); });
    RunExitStep([&] { DeleteDisplays(); });
    RunExitStep(
        [&]
        {
            if (m_mainWindow == pw::kNoWindow)
                return;
            // Taken away first, so that destroying the window sends no events to an app that is
            // half taken down.
            window.SetWindowListener(nullptr);
            window.DestroyWindow();
            m_mainWindow = pw::kNoWindow;
        });
    RunExitStep(
        [&]
        {
            // Shown after the display and the window are gone, so a full-screen picture cannot
            // cover the box.
            if (fatal)
                window.ShowMessageBox(pw::MessageBoxKind::Error, "Fatal Error", message);
        });
    RunExitStep([] { KSysConsole::Stop(); });
    RunExitStep([&] { m_settings.Save(m_info.settingsFileName); });
    RunExitStep(
        []
        {
            delete KGuiManager::GetManager();
            delete KGfxFactory::GetFactory();
        });
    // Closed late so that the steps above can still write to the log.
    RunExitStep([&] { CloseLogFile(); });
    RunExitStep(
        [&]
        {
            delete m_systemInfo;
            m_systemInfo = nullptr;
        });
    // The last of the guarded steps, so a fault in an earlier one is still reported.
    RunExitStep([&] { m_crashReporter.reset(); });
    // Held until the settings are saved and the log is closed, so a new copy cannot start while
    // this one still writes them.
    m_instanceLock.Release();
    // The back ends go while the process still runs: a GL driver's own exit handlers may run
    // before any of ours.
    if (std::function<void()> shutdown = std::exchange(PlatformShutdown(), nullptr))
        shutdown();
    platform::system::EndProcess(fatal ? kExitCodeFatal : kExitCodeNormal);
}

bool KSysApp::GetWindowedPlacement(KSysScreenRect& rect)
{
    // On false the rectangle is left as it was, and ExitProcess passes null to StoreWindows in its
    // place.
    if (m_mainWindow == pw::kNoWindow)
        return false;
    // In full screen the window covers the desktop; the placement to come back to is the one it
    // had in a window.
    const bool fullScreen = m_videoInterface && m_videoInterface->GetMode().fullScreen;
    if (fullScreen && m_restorePlacement.valid == 1)
    {
        rect = m_restorePlacement.rect;
        return true;
    }
    pw::ScreenRect outer;
    if (!pw::Backend().GetOuterRect(outer))
        return false;
    rect = ToScreenRect(outer);
    return true;
}

void KSysApp::DeleteSystems()
{
    KSndSystem* sound = m_soundSystem;
    KInpSystem* input = m_inputSystem;
    KGfxCursor* cursor = m_cursor;
    {
        // The input thread looks at these under the lock until its mouse is gone.
        Locked locked(m_lock);
        m_soundSystem = nullptr;
        // Only cleared, not deleted: the sound system owns its interfaces and deletes them with
        // itself.
        m_soundInterface = nullptr;
        m_inputSystem = nullptr;
        m_mouse = nullptr;
        m_keyboard = nullptr;
        m_cursor = nullptr;
    }
    // Deleted after the lock is given up: the input thread takes the same lock until its mouse is
    // gone, so waiting for it with the lock held would never end.
    delete sound;
    delete input;
    delete cursor;
}

void KSysApp::DeleteDisplays()
{
    // The video pair goes before the memory pair, the reverse of how they were made. Pointers to
    // the members let one loop clear both, and a system that start-up never reached is null and
    // skipped.
    for (auto [system, interface] : {std::pair{&m_videoSystem, &m_videoInterface},
                                     std::pair{&m_memorySystem, &m_memoryInterface}})
    {
        if (*system)
        {
            (*system)->ReleaseInterface(*interface);
            // The interface was released through its system just before, since that needs the
            // system alive.
            delete *system;
        }
        *system = nullptr;
        *interface = nullptr;
    }
}

} // namespace Karvo
