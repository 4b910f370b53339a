#pragma once

#include "Gfx/KGfxModeRequest.h"
#include "Gui/KGuiMessages.h"
#include "Sys/KSysAppInfo.h"
#include "Sys/KSysCriticalSection.h"
#include "Sys/KSysSettings.h"
#include "Sys/KSysStopwatch.h"
#include "Sys/KSysString.h"
#include "Sys/KSysWindowPlacement.h"

#include "platform/system/InstanceLock.h"
#include "platform/window/Window.h"

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace Karvo
{

class CrashReporter;
class KGfxCursor;
class KGfxElement;
class KGfxInterface;
class KGfxSystem;
class KInpKeyboard;
class KInpMouse;
class KInpSystem;
class KSndInterface;
class KSndSystem;
class KSysFile;
class KSysSystemInfo;

// The engine's application: the order in which the program starts and stops, its main window,
// message pump, display-mode changes, software cursor and presentation. A program has exactly
// one, a static object of a derived class whose constructor fills the info record; the engine
// calls it back through the virtual hooks.
class KSysApp : public platform::window::WindowListener
{
public:
    static constexpr int kExitCodeNormal = 0;
    static constexpr int kExitCodeFatal = 1;
    static constexpr int kMessageBufferSize = 1024;
    static constexpr int kSoundRate = 44100;
    static constexpr int kSoundBits = 16;
    static constexpr int kSoundChannels = 16;

    KSysApp();
    ~KSysApp() override;
    KSysApp(const KSysApp&) = delete;
    KSysApp& operator=(const KSysApp&) = delete;

    // The one application, or null.
    static KSysApp* GetApp();
    // The program's full path, as the entry point found it.
    static void SetModulePath(const std::string& path);
    static const std::string& GetModulePath();
    // What the program's main runs to shut its back ends down: called once by the exit, after
    // every engine system and window is gone and just before the process ends, never from an
    // exit handler.
    static void SetPlatformShutdown(std::function<void()> shutdown);
    // Set by the entry point.
    void SetCommandLine(const char* commandLine);

    // The whole life of the program; ends in Exit, so it never returns.
    [[noreturn]] void Run();
    void InitSystems();
    // The one way the program ends. On the main thread the first call runs the exit and ends the
    // process (0, or 1 after a fatal exit), and a later one returns at once. On another thread
    // it asks the main thread to exit with the flag and the message and wakes it; then a thread
    // that the shut-down waits for (the mouse's input thread, the sound thread) returns, so that
    // its loop ends when the shut-down stops it, and any other thread blocks until the process
    // ends.
    void Exit(bool fatal, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void ExitV(bool fatal, const char* format, va_list args) __attribute__((format(printf, 3, 0)));

    // Hooks.
    // Until the quit flag is set: wait for a message while inactive, then pump; returns 1.
    virtual int Main();
    virtual KGuiResult WindowProc(platform::window::WindowHandle window, uint32_t message,
                                  KGuiWParam wParam, KGuiLParam lParam);
    virtual void BeforeVideoModeChange() {}
    virtual void AfterVideoModeChange() {}
    // Pauses and resumes the stopwatch, the input devices and the sound.
    virtual void Activate(bool active);
    virtual bool PreInit() { return true; }
    virtual bool PostInit() { return true; }
    virtual void OnExit() {}
    // On the input thread, after each read of the mouse.
    virtual void UpdateCursor();
    // A message box titled with the display name.
    virtual void ReportOtherInstance();
    virtual void OnCDAudioEnd() {}

    // The running side.
    bool PumpMessages();
    // Waits until a window event arrives, or an exit is asked for from another thread.
    bool WaitForMessage();
    // 0, or the video interface's negative code.
    int32_t SetVideoMode(const KGfxModeRequest& mode);
    bool ToggleFullScreen();
    bool LockBackBuffer();
    bool UnlockBackBuffer();
    bool PresentFrame();
    void ShowCursor(bool show);
    void SetCursorImage(KGfxElement* image);
    void SetCursorPosition(int32_t x, int32_t y);
    void EndInputFrame();
    // Given to the mouse's input thread: reads the mouse, then updates the cursor.
    static void InputThreadCallback(void* mouse);

    // Start-up steps.
    void InitNames();
    bool ReadVersionInfo();
    bool IsOtherInstanceRunning();
    void LoadSettings();

    // The settings file's values; without settings the default, 0, and nothing.
    int32_t GetSettingInt(const char* section, const char* key, int32_t defaultValue) const;
    int32_t GetSettingBinary(const char* section, const char* key, void* buffer,
                             int32_t size) const;
    void SetSettingInt(const char* section, const char* key, int32_t value);
    void SetSettingBinary(const char* section, const char* key, const void* bytes, int32_t length);

    KSysAppInfo& GetAppInfo() { return m_info; }
    const KSysString& GetProgramName() const { return m_programName; }
    const KSysString& GetDisplayName() const { return m_displayName; }
    const KSysString& GetVersion() const { return m_version; }
    KSysSystemInfo* GetSystemInfo() const { return m_systemInfo; }
    KGfxSystem* GetVideoSystem() const { return m_videoSystem; }
    KGfxInterface* GetVideoInterface() const { return m_videoInterface; }
    KGfxSystem* GetMemorySystem() const { return m_memorySystem; }
    KGfxInterface* GetMemoryInterface() const { return m_memoryInterface; }
    KGfxCursor* GetCursor() const { return m_cursor; }
    KInpSystem* GetInputSystem() const { return m_inputSystem; }
    KInpMouse* GetMouse() const { return m_mouse; }
    KInpKeyboard* GetKeyboard() const { return m_keyboard; }
    KSndSystem* GetSoundSystem() const { return m_soundSystem; }
    KSndInterface* GetSoundInterface() const { return m_soundInterface; }
    platform::window::WindowHandle GetMainWindow() const { return m_mainWindow; }
    KSysStopwatch& GetStopwatch() { return m_stopwatch; }
    KSysCriticalSection& GetLock() { return m_lock; }
    bool IsQuitting() const { return m_quit.load(); }
    void SetQuit(bool quit) { m_quit.store(quit); }
    bool IsInactive() const { return m_inactive.load(); }
    bool IsSoftwareCursorEnabled() const { return m_softwareCursorEnabled; }
    uint8_t* GetPalette() { return m_palette; }

protected:
    // A name set before the run is kept instead of the one taken from the program's path.
    void SetProgramName(const char* name) { m_programName = name; }
    // The main window's procedure: each window event as its window message, while the exit has
    // not begun.
    void OnWindowEvent(const platform::window::WindowEvent& event) override;

private:
    struct ExitRequest
    {
        bool fatal;
        std::string message;
    };

    // Holds the application lock for a scope.
    class Locked
    {
    public:
        explicit Locked(KSysCriticalSection& lock) : m_lock(lock) { m_lock.Enter(); }
        ~Locked() { m_lock.Leave(); }
        Locked(const Locked&) = delete;
        Locked& operator=(const Locked&) = delete;

    private:
        KSysCriticalSection& m_lock;
    };

    bool IsMainThread() const;
    // Runs an exit another thread asked for; on the main thread.
    void RunRequestedExit();
    // Gives the exit to the main thread: sets the quit flag and wakes its wait.
    void HandExitToMainThread(bool fatal, const char* message);
    [[noreturn]] void ExitProcess(bool fatal, const char* message);
    // Sound, input and the cursor; then the display systems with their interfaces.
    void DeleteSystems();
    void DeleteDisplays();
    // Where the window goes in a window: its outer rectangle, or in full screen the rectangle it
    // had before; false without a window.
    bool GetWindowedPlacement(KSysScreenRect& rect);
    void OpenLogFile();
    void CloseLogFile();

    // Start-up steps of InitSystems.
    void CreateMainWindow();
    void InitDisplays();
    void InitInput();
    void InitSound();

    // Display-mode changes.
    int32_t ChangeVideoModeLocked(const KGfxModeRequest& mode);
    void PrepareWindowForMode(bool fullScreen, bool previousFullScreen);
    void PlaceWindowAfterMode(const KGfxModeRequest& mode);
    void SizeClientArea(int32_t width, int32_t height, const KSysWindowPlacement* at);
    void AfterModeChange(const KGfxModeRequest& mode);
    void SetPaletteFromApplication();
    void PumpWindowEvents();
    void SetSystemCursorShown(bool shown);
    // Whether the system cursor's point (or the mouse's) lies in the mouse's clip rectangle.
    bool CursorPointInClip(bool useSystemPointer);
    // Whether the cursor is on the page: the point it is drawn at lies in the mouse's clip
    // rectangle, and in a window the system's pointer is there too.
    bool CursorOnThePage();

    // Window messages.
    KGuiResult OnSetCursor(bool inClient);

    KSysAppInfo m_info;
    KSysString m_commandLine;
    KSysString m_programName;
    KSysString m_displayName;
    KSysString m_version;
    KSysSystemInfo* m_systemInfo = nullptr;
    KGfxSystem* m_videoSystem = nullptr;
    KGfxInterface* m_videoInterface = nullptr;
    KGfxSystem* m_memorySystem = nullptr;
    KGfxInterface* m_memoryInterface = nullptr;
    platform::window::WindowHandle m_mainWindow = platform::window::kNoWindow;
    bool m_previousFullScreen = false;
    uint8_t m_palette[256 * 4] = {};
    KSysWindowPlacement m_restorePlacement;
    KGfxCursor* m_cursor = nullptr;
    bool m_softwareCursorEnabled = false;
    KInpSystem* m_inputSystem = nullptr;
    KInpMouse* m_mouse = nullptr;
    KInpKeyboard* m_keyboard = nullptr;
    KSndSystem* m_soundSystem = nullptr;
    KSndInterface* m_soundInterface = nullptr;
    KSysCriticalSection m_lock;
    std::atomic<bool> m_inactive{false};
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_cursorInClient{false};
    bool m_pendingToggle = false;
    KSysStopwatch m_stopwatch;
    KSysSettings m_settings;
    platform::system::InstanceLock m_instanceLock;
    KSysFile* m_logFile = nullptr;
    std::unique_ptr<CrashReporter> m_crashReporter;
    std::atomic<int> m_exitCounter{0};
    std::atomic<int> m_windowProcCounter{1};
    std::thread::id m_mainThread;
    std::mutex m_exitRequestMutex;
    std::optional<ExitRequest> m_exitRequest;
};

// The program's entry point in its Linux form: keeps the program's path, joins the arguments
// into the command line, and runs the application. The program's main installs the real back
// ends first and returns what this returns (it never does: the run ends the process).
int WinMain(int argc, char** argv);

} // namespace Karvo
