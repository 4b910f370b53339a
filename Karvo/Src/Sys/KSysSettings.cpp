/*
 * Keeps the settings in a script object that lives from Load to Save. Load reads it and applies
 * the window and console placements, StoreWindows puts the current ones back into it, and Save
 * writes it out and deletes it, so StoreWindows has to come before Save. While there is no script,
 * the getters give their defaults and the setters do nothing.
 */
#include "Sys/KSysSettings.h"

#include "Sys/KSysConsoleControl.h"
#include "Sys/KSysLog.h"
#include "Sys/KSysScript.h"

namespace Karvo
{

namespace
{

constexpr const char* kSection = "System";
constexpr const char* kWindowPos = "WindowPos";
constexpr const char* kConsoleWindowPos = "ConsoleWindowPos";
constexpr const char* kConsoleWindowVisible = "ConsoleWindowVisible";

KSysWindowPlacement DefaultWindowPlacement()
{
    KSysWindowPlacement placement;
    placement.valid = 1;
    placement.rect = {0, 0, KSysSettings::kDefaultWidth, KSysSettings::kDefaultHeight};
    return placement;
}

} // namespace

KSysSettings::KSysSettings() : m_window(DefaultWindowPlacement()) {}

KSysSettings::~KSysSettings()
{
    // Save has already set this to null if it ran; otherwise the settings are dropped here
    // unwritten.
    delete m_script;
}

void KSysSettings::LogProgramLine(const char* displayName, const char* version)
{
    KSysLog("APP: %s", displayName ? displayName : "");
    if (version && *version)
        KSysLog(" %s", version);
    KSysLog(" Release");
    KSysLog("\n");
}

void KSysSettings::Load(const char* fileName, const char* displayName, const char* version,
                        int32_t screenWidth, int32_t screenHeight, KSysConsoleControl& console)
{
    LogProgramLine(displayName, version);
    m_window = DefaultWindowPlacement();
    // Without a file name, a script from an earlier Load stays in use.
    if (fileName)
    {
        delete m_script;
        m_script = new KSysScript();
        m_script->Load(fileName);
    }
    KSysWindowPlacement stored;
    // Read into a local first, so the default placement stands unless the stored one passes all
    // the tests.
    if (ReadPlacement(kWindowPos, stored) && stored.valid != 0 &&
        stored.FitsScreen(screenWidth, screenHeight))
        m_window = stored;
    // Read straight into m_console. A placement that fails merely loses its valid mark; the
    // rectangle stays and is the starting value in StoreWindows.
    if (!ReadPlacement(kConsoleWindowPos, m_console) ||
        !m_console.FitsScreen(screenWidth, screenHeight))
        m_console.valid = 0;
    if (m_console.valid == 1)
        console.SetRect(m_console.rect);
    // The console is hidden when the setting is absent.
    console.Show(GetInt(kSection, kConsoleWindowVisible, 0) != 0);
}

bool KSysSettings::ReadPlacement(const char* key, KSysWindowPlacement& placement) const
{
    // The first call passes no buffer and asks for the length alone; any length but the expected
    // one leaves placement as it was. Without a script the length is 0, so this fails as well.
    if (GetBinary(kSection, key, nullptr, 0) != KSysWindowPlacement::kBlobSize)
        return false;
    uint8_t blob[KSysWindowPlacement::kBlobSize];
    GetBinary(kSection, key, blob, KSysWindowPlacement::kBlobSize);
    placement = KSysWindowPlacement::FromBlob(blob);
    return true;
}

void KSysSettings::StoreWindows(const KSysScreenRect* mainWindow, const KSysConsoleControl& console)
{
    // With no main window, the placement already in the settings is kept.
    if (mainWindow)
        StorePlacement(kWindowPos, *mainWindow);
    // Starts from the loaded rectangle, which is stored again if GetRect leaves it unchanged.
    KSysScreenRect consoleRect = m_console.rect;
    console.GetRect(consoleRect);
    StorePlacement(kConsoleWindowPos, consoleRect);
    SetInt(kSection, kConsoleWindowVisible, console.IsVisible() ? 1 : 0);
}

void KSysSettings::StorePlacement(const char* key, const KSysScreenRect& rect)
{
    KSysWindowPlacement placement;
    placement.valid = 1;
    placement.rect = rect;
    uint8_t blob[KSysWindowPlacement::kBlobSize];
    placement.ToBlob(blob);
    SetBinary(kSection, key, blob, KSysWindowPlacement::kBlobSize);
}

bool KSysSettings::Save(const char* fileName)
{
    if (!m_script)
        return false;
    const bool saved = fileName && m_script->Save(fileName);
    // Dropped whether or not the writing succeeded: a second Save returns false, and a pointer
    // taken from GetScript is no longer valid.
    delete m_script;
    m_script = nullptr;
    return saved;
}

int32_t KSysSettings::GetInt(const char* section, const char* key, int32_t defaultValue) const
{
    return m_script ? m_script->GetInt(section, key, defaultValue) : defaultValue;
}

int32_t KSysSettings::GetBinary(const char* section, const char* key, void* buffer,
                                int32_t size) const
{
    return m_script ? m_script->GetBlob(section, key, buffer, size) : 0;
}

void KSysSettings::SetInt(const char* section, const char* key, int32_t value)
{
    if (m_script)
        m_script->SetInt(section, key, value);
}

void KSysSettings::SetBinary(const char* section, const char* key, const void* bytes,
                             int32_t length)
{
    if (m_script)
        m_script->SetBlob(section, key, bytes, length);
}

} // namespace Karvo
