#pragma once

#include "Sys/KSysWindowPlacement.h"

#include <cstdint>

namespace Karvo
{

class KSysConsoleControl;
class KSysScript;

// The program's settings file: a script file of sections, read at start-up (window and console
// placement, console visibility) and written back at exit.
class KSysSettings
{
public:
    static constexpr int32_t kDefaultWidth = 640;
    static constexpr int32_t kDefaultHeight = 480;

    KSysSettings();
    KSysSettings(const KSysSettings&) = delete;
    KSysSettings& operator=(const KSysSettings&) = delete;
    ~KSysSettings();

    // Logs the program's name line, reads the settings file when one is named (a missing file
    // leaves the settings empty), takes the stored main-window placement when it fits the
    // screen, and places and shows or hides the console.
    void Load(const char* fileName, const char* displayName, const char* version,
              int32_t screenWidth, int32_t screenHeight, KSysConsoleControl& console);
    // Stores the main window's rectangle (null: there is no main window), the console's and the
    // console's visibility.
    void StoreWindows(const KSysScreenRect* mainWindow, const KSysConsoleControl& console);
    // Writes the settings under fileName and drops them. False when the file was not written.
    bool Save(const char* fileName);

    // Without a settings file: the default, 0, and nothing.
    int32_t GetInt(const char* section, const char* key, int32_t defaultValue) const;
    int32_t GetBinary(const char* section, const char* key, void* buffer, int32_t size) const;
    void SetInt(const char* section, const char* key, int32_t value);
    void SetBinary(const char* section, const char* key, const void* bytes, int32_t length);

    const KSysWindowPlacement& GetWindowPlacement() const { return m_window; }
    const KSysWindowPlacement& GetConsolePlacement() const { return m_console; }
    KSysScript* GetScript() const { return m_script; }

private:
    static void LogProgramLine(const char* displayName, const char* version);
    // The stored placement when its blob is exactly 17 bytes long.
    bool ReadPlacement(const char* key, KSysWindowPlacement& placement) const;
    void StorePlacement(const char* key, const KSysScreenRect& rect);

    KSysScript* m_script = nullptr;
    KSysWindowPlacement m_window;
    KSysWindowPlacement m_console;
};

} // namespace Karvo
