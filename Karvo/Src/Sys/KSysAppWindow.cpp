// The main window's messages, the message pump, activation and display-mode changes.

#include "Sys/KSysApp.h"

#include "Gfx/KGfxCursor.h"
#include "Gfx/KGfxFactory.h"
#include "Gfx/KGfxInterface.h"
#include "Gui/KGuiManager.h"
#include "Inp/KInpDevice.h"
#include "Inp/KInpMouse.h"
#include "Inp/KInpSystem.h"
#include "Snd/KSndInterface.h"
#include "Sys/KSysAppMessages.h"

namespace Karvo
{

namespace
{

namespace pw = platform::window;

// Clears the low four bits of the command, which the system uses for itself: 0xF032 becomes 0xF030
// and still matches SC_MAXIMIZE.
constexpr uint32_t kSystemCommandMask = 0xFFF0;

// Without an input system nothing is visited. The next node is read after the visit, so a visitor
// must not remove its own device from the list.
template <class Visit> void ForEachDevice(KInpSystem* input, Visit visit)
{
    if (!input)
        return;
    for (auto* node = input->GetDevices().GetHead(); node; node = node->next)
        visit(*node->value);
}

} // namespace

void KSysApp::OnWindowEvent(const pw::WindowEvent& event)
{
    // Once the exit began, the window's messages go nowhere.
    if (m_windowProcCounter.load() == 0)
        return;
    // An event kind without a case goes on as message 0, which WindowProc answers with 0.
    uint32_t message = 0;
    KGuiWParam wParam = 0;
    KGuiLParam lParam = 0;
    switch (event.kind)
    {
    case pw::WindowEventKind::Close:
        message = WM_CLOSE;
        break;
    case pw::WindowEventKind::Activated:
    case pw::WindowEventKind::Deactivated:
        message = WM_ACTIVATEAPP;
        wParam = event.kind == pw::WindowEventKind::Activated ? 1 : 0;
        break;
    case pw::WindowEventKind::Exposed:
        message = WM_PAINT;
        break;
    case pw::WindowEventKind::Maximised:
        // The window's maximise box asks for the full-screen toggle.
        message = WM_SYSCOMMAND;
        wParam = SC_MAXIMIZE;
        break;
    case pw::WindowEventKind::Minimised:
        message = WM_SIZE;
        wParam = SIZE_MINIMIZED;
        break;
    case pw::WindowEventKind::Restored:
    case pw::WindowEventKind::Resized:
        message = WM_SIZE;
        wParam = SIZE_RESTORED;
        lParam = KGuiMakePoint(event.width, event.height);
        break;
    case pw::WindowEventKind::MouseEntered:
    case pw::WindowEventKind::MouseLeft:
        message = WM_SETCURSOR;
        lParam = event.kind == pw::WindowEventKind::MouseEntered ? HTCLIENT : HTNOWHERE;
        break;
    }
    // The call is virtual, so a derived application sees the translated messages before or instead
    // of the handling below.
    WindowProc(m_mainWindow, message, wParam, lParam);
}

KGuiResult KSysApp::WindowProc(pw::WindowHandle window, uint32_t message, KGuiWParam wParam,
                               KGuiLParam lParam)
{
    switch (message)
    {
    case WM_DESTROY:
    case WM_CLOSE:
        // The window stays; the program's loop ends and the exit destroys it.
        m_quit.store(true);
        return 0;
    case WM_PAINT:
        // The display shows its last frame again by itself.
        return 0;
    case WM_ERASEBKGND:
        // A result of 1 means that the background is dealt with, so no erasing is wanted.
        return 1;
    case WM_ACTIVATEAPP:
        // OnWindowEvent sends just 0 or 1 here, so the flag and the argument of Activate agree.
        m_inactive.store(wParam == 0);
        Activate(wParam == 1);
        return 0;
    case WM_SETCURSOR:
        return OnSetCursor(KGuiLowWord(static_cast<uint64_t>(lParam)) == HTCLIENT);
    case WM_SYSCOMMAND:
        // The toggle is only noted. A mode change pumps window events itself, so PumpMessages runs
        // it before its own pump rather than from inside an event callback.
        if ((wParam & kSystemCommandMask) == SC_MAXIMIZE)
            m_pendingToggle = true;
        return 0;
    case WM_PALETTECHANGED:
        // The parameter names the window that changed the palette; answering the application's own
        // change would set off another one.
        if (wParam == window)
            return 0;
        SetPaletteFromApplication();
        return 1;
    case WM_QUERYNEWPALETTE:
        SetPaletteFromApplication();
        return 1;
    case MM_MCINOTIFY:
        // A notification with another result, such as an aborted play, does not reach the hook.
        if (wParam == MCI_NOTIFY_SUCCESSFUL)
            OnCDAudioEnd();
        return 0;
    default:
        return 0;
    }
}

KGuiResult KSysApp::OnSetCursor(bool inClient)
{
    if (!inClient)
    {
        SetSystemCursorShown(true);
        // UpdateCursor reads this flag on the input thread, and in a window it takes the software
        // cursor off the screen while the flag is false.
        m_cursorInClient.store(false);
        return 1;
    }
    m_cursorInClient.store(true);
    // The system cursor gives way only when the software one has an image and the program is
    // active. In full screen it is hidden even with the software cursor turned off; in a window
    // that flag decides.
    const bool software = m_videoInterface && m_cursor && m_cursor->GetImage() &&
                          (m_softwareCursorEnabled || m_videoInterface->GetMode().fullScreen) &&
                          !m_inactive.load();
    SetSystemCursorShown(!software);
    return 1;
}

void KSysApp::SetSystemCursorShown(bool shown)
{
    pw::Backend().ShowSystemCursor(shown);
}

void KSysApp::SetPaletteFromApplication()
{
    // Only an 8-bit display has a palette to set; the 256 entries take 4 bytes each, the 1024
    // bytes of m_palette.
    if (m_videoInterface && m_videoInterface->GetPixelFormat().bitsPerPixel == 8)
        m_videoInterface->SetPaletteEntries(0, 256, m_palette);
}

int KSysApp::Main()
{
    while (!m_quit.load())
    {
        // Waiting keeps the loop from spinning while inactive. The pump that follows delivers the
        // event that ended the wait, which may be the activation itself.
        if (m_inactive.load())
            WaitForMessage();
        PumpMessages();
    }
    return 1;
}

bool KSysApp::PumpMessages()
{
    RunRequestedExit();
    if (m_videoInterface && m_pendingToggle)
    {
        // Cleared before the toggle, because the toggle pumps events: a maximise that arrives
        // meanwhile sets the flag again and is kept for the next pump.
        m_pendingToggle = false;
        ToggleFullScreen();
    }
    pw::Backend().PumpEvents();
    // Tested after the pump, which may just have changed the flag, so that devices are not
    // acquired again right after a deactivation released them.
    if (!m_inactive.load())
    {
        ForEachDevice(m_inputSystem,
                      [](KInpDevice& device)
                      {
                          if (!device.IsAcquired())
                              device.Acquire();
                          device.ReadBuffered();
                      });
    }
    if (m_mouse)
    {
        // The cursor is given the mouse's place on this thread too; PresentFrame tests that place
        // to decide whether to draw it.
        const KInpPoint position = m_mouse->GetPosition();
        SetCursorPosition(position.x, position.y);
    }
    return true;
}

bool KSysApp::WaitForMessage()
{
    pw::Backend().WaitEvent();
    // The wait may have been ended by another thread's exit request, so it is looked at before
    // anything else runs.
    RunRequestedExit();
    return true;
}

void KSysApp::PumpWindowEvents()
{
    pw::Backend().PumpEvents();
}

void KSysApp::EndInputFrame()
{
    ForEachDevice(m_inputSystem, [](KInpDevice& device) { device.EndFrame(); });
}

void KSysApp::Activate(bool active)
{
    // Activation and deactivation do not come in strict pairs: a successful mode change activates
    // without a deactivation before it, so an override must bear a repeated activation.
    if (!active)
    {
        m_stopwatch.Stop();
        ForEachDevice(m_inputSystem, [](KInpDevice& device) { device.Unacquire(); });
        if (m_soundInterface)
            m_soundInterface->Pause();
        return;
    }
    if (m_soundInterface)
        m_soundInterface->Resume();
    ForEachDevice(m_inputSystem,
                  [](KInpDevice& device)
                  {
                      // After a mode change some devices may still be acquired, and those are left
                      // alone.
                      if (!device.IsAcquired())
                          device.Acquire();
                  });
    {
        Locked locked(m_lock);
        if (m_cursor)
            m_cursor->Recreate();
    }
    // The whole screen is marked, so that the GUI paints everything again after the return.
    if (KGuiManager* gui = KGuiManager::GetManager())
        gui->AddDirtyRect(gui->GetScreenRect());
    // Resumed last, so that the time spent on the steps above is not measured.
    m_stopwatch.Resume();
}

int32_t KSysApp::SetVideoMode(const KGfxModeRequest& mode)
{
    if (!m_videoInterface)
        return -1;
    int32_t result = 0;
    {
        // Held by a guard: a step that throws (the mouse's exclusive change, say) lets it go.
        Locked locked(m_lock);
        result = ChangeVideoModeLocked(mode);
    }
    // A failed change delivers its remaining window events here, after the lock is released; a
    // successful one has pumped them while placing the window.
    if (result != 0)
        PumpWindowEvents();
    return result;
}

int32_t KSysApp::ChangeVideoModeLocked(const KGfxModeRequest& mode)
{
    // Read before Open, which replaces the interface's mode.
    m_previousFullScreen = m_videoInterface->GetMode().fullScreen;
    if (m_cursor)
        m_cursor->FreeSurfaces();
    if (m_soundInterface)
        m_soundInterface->Pause();
    // The hook runs under the application lock. Its counterpart, AfterVideoModeChange, is called
    // only when the mode opens, so a failed change has no closing call.
    BeforeVideoModeChange();
    PrepareWindowForMode(mode.fullScreen, m_previousFullScreen);
    const int32_t result = m_videoInterface->Open(mode);
    if (result != 0)
    {
        // A change that failed leaves the sound playing and the cursor able to draw.
        if (m_cursor)
            m_cursor->Recreate();
        if (m_soundInterface)
            m_soundInterface->Resume();
        return result;
    }
    // The later steps use the mode the interface reports, not the one that was asked for.
    const KGfxModeRequest& opened = m_videoInterface->GetMode();
    PlaceWindowAfterMode(opened);
    AfterModeChange(opened);
    if (m_mouse)
    {
        // The clip rectangle is the whole page, in the page's coordinates. It is set after
        // AfterVideoModeChange has run, so a clip rectangle chosen in that hook is replaced here.
        m_mouse->SetClipRect(
            {0, 0, static_cast<int32_t>(opened.width), static_cast<int32_t>(opened.height)});
    }
    return 0;
}

void KSysApp::PrepareWindowForMode(bool fullScreen, bool previousFullScreen)
{
    pw::WindowBackend& window = pw::Backend();
    if (fullScreen)
    {
        pw::ScreenRect outer;
        // The rectangle is kept only when coming from a window; a change between two full-screen
        // modes would otherwise store the full-screen rectangle as the place to return to.
        if (!previousFullScreen && window.GetOuterRect(outer))
        {
            m_restorePlacement.valid = 1;
            m_restorePlacement.rect = {outer.left, outer.top, outer.right, outer.bottom};
        }
        window.SetOnTop(true);
        window.Show();
    }
    else if (previousFullScreen)
    {
        // Hidden while the display leaves full screen; PlaceWindowAfterMode shows it again at its
        // new size.
        window.Hide();
    }
    PumpWindowEvents();
}

void KSysApp::PlaceWindowAfterMode(const KGfxModeRequest& mode)
{
    pw::WindowBackend& window = pw::Backend();
    if (mode.fullScreen)
    {
        // The display covers the desktop with the window; only its order is the application's.
        window.SetOnTop(true);
        PumpWindowEvents();
        return;
    }
    // Only the corner of the stored rectangle is used; the size follows from the mode.
    SizeClientArea(static_cast<int32_t>(mode.width), static_cast<int32_t>(mode.height),
                   m_restorePlacement.valid == 1 ? &m_restorePlacement : nullptr);
    window.SetOnTop(false);
    window.Show();
    window.Raise();
    PumpWindowEvents();
}

void KSysApp::SizeClientArea(int32_t width, int32_t height, const KSysWindowPlacement* at)
{
    pw::WindowBackend& window = pw::Backend();
    // A minimised window has no usable client area to measure the frame from, so it keeps its
    // size.
    if (!m_videoInterface || m_mainWindow == pw::kNoWindow || window.IsMinimised())
        return;
    pw::ScreenRect outer;
    pw::ScreenRect client;
    if (!window.GetOuterRect(outer) || !window.GetClientRect(client))
        return;
    // The outer rectangle keeps its corner and grows by the frame around the client area, so
    // that a stored rectangle comes back the same at the next start.
    const int32_t left = at ? at->rect.left : outer.left;
    const int32_t top = at ? at->rect.top : outer.top;
    // With an outer size of 656 by 519 and a client area of 640 by 480, the frame is 16 by 39. A
    // mode of 800 by 600 at 100, 50 then gives the rectangle 100, 50, 916, 689.
    const int32_t frameWidth = outer.Width() - client.Width();
    const int32_t frameHeight = outer.Height() - client.Height();
    window.SetOuterRect({left, top, left + width + frameWidth, top + height + frameHeight});
}

void KSysApp::AfterModeChange(const KGfxModeRequest& mode)
{
    // Bound again, so that the cursor's screen is the new mode's.
    if (m_cursor)
        m_cursor->SetInterface(m_videoInterface);
    SetPaletteFromApplication();
    if (KGfxFactory* factory = KGfxFactory::GetFactory())
        factory->SetDisplayFormat(mode.pixelFormat);
    if (m_mouse)
        m_mouse->SetExclusive(mode.fullScreen);
    // Applies the present setting again: when on, the system cursor is hidden; when off, it is
    // shown in a window.
    ShowCursor(m_softwareCursorEnabled);
    if (KGuiManager* gui = KGuiManager::GetManager())
        gui->SetScreenRect(
            {0, 0, static_cast<int32_t>(mode.width), static_cast<int32_t>(mode.height)});
    if (m_soundInterface)
        m_soundInterface->Resume();
    Activate(true);
    AfterVideoModeChange();
}

bool KSysApp::ToggleFullScreen()
{
    if (!m_videoInterface)
        return true;
    // A copy, so that flipping the flag leaves the interface's own mode untouched.
    KGfxModeRequest mode = m_videoInterface->GetMode();
    mode.fullScreen = !mode.fullScreen;
    if (SetVideoMode(mode) != 0)
    {
        // Flipping back gives the former mode, which is opened again. The outcome of that is not
        // passed on: the result is true either way.
        mode.fullScreen = !mode.fullScreen;
        SetVideoMode(mode);
    }
    return true;
}

} // namespace Karvo
