/*
 * Opens, tracks and closes the window that catches the mouse over the world. Mouse messages go
 * from WindowProc to the in-game controller, and the rest to the base window. The GUI manager must
 * exist for opening and for destroying.
 */
#include "app/match/WorldWindow.h"

#include "app/match/InGameLinks.h"

#include "Gui/KGuiManager.h"
#include "Sys/KSysMemoryPools.h"

KSYS_DEFINE_CLASS(isoWorldControlWindow, Karvo::KGuiWindow)

namespace
{

constexpr uint32_t kFirstMouseMessage = 0x200;
constexpr uint32_t kLastMouseMessage = 0x209;

isoWorldControlWindow* s_worldWindow = nullptr;

} // namespace

Karvo::KGuiResult isoWorldControlWindow::WindowProc(uint32_t message, Karvo::KGuiWParam wParam,
                                                    Karvo::KGuiLParam lParam)
{
    // Both ends of the range count as mouse messages; 0x20A already goes to the base window.
    if (message < kFirstMouseMessage || message > kLastMouseMessage)
    {
        return KGuiWindow::WindowProc(message, wParam, lParam);
    }
    InGameLinks::SetCrosshairCursor();
    InGameLinks::HandMouseToController(this, message, wParam, lParam);
    // The message counts as handled, so the base window does not see it.
    return 1;
}

void OpenWorldWindow()
{
    Karvo::KGuiManager* manager = Karvo::KGuiManager::GetManager();
    const Karvo::KSysClassRecord* record = KSYS_CLASS(isoWorldControlWindow);
    Karvo::KSysObject* made = manager != nullptr ? record->create(Karvo::kSysHeapPool) : nullptr;
    if (made == nullptr)
    {
        return;
    }
    auto* window = static_cast<isoWorldControlWindow*>(made);
    if (!window->Create(0, Karvo::WS_VISIBLE, isoWorldControlWindow::kLeft,
                        isoWorldControlWindow::kTop, isoWorldControlWindow::kSize,
                        isoWorldControlWindow::kSize, nullptr, isoWorldControlWindow::kId))
    {
        // The window is not yet registered in s_worldWindow, so it is deleted directly here, and
        // GetWorldWindow does not return it.
        delete window;
        return;
    }
    s_worldWindow = window;
    manager->ShowWindow(window, 1);
    manager->EnableWindow(window, true);
}

void CloseWorldWindow()
{
    Karvo::KGuiManager* manager = Karvo::KGuiManager::GetManager();
    if (s_worldWindow != nullptr && manager != nullptr)
    {
        // Destruction is deferred, but the pointer is cleared at once, so GetWorldWindow stops
        // returning a window that is about to go.
        manager->DeferDestroyWindow(s_worldWindow);
    }
    s_worldWindow = nullptr;
}

isoWorldControlWindow* GetWorldWindow()
{
    return s_worldWindow;
}
