// The end of a frame: the back page's lock, presentation and the software cursor.

#include "Sys/KSysApp.h"

#include "Gfx/KGfxCursor.h"
#include "Gfx/KGfxInterface.h"
#include "Gfx/KGfxRegion.h"
#include "Gfx/KGfxSurface.h"
#include "Gui/KGuiManager.h"
#include "Inp/KInpMouse.h"

#include "platform/input/InputBackend.h"

namespace Karvo
{

namespace
{

// The requests are bits: one Update call takes several joined with an or, as the restore, save and
// draw in ShowCursor.
constexpr uint32_t kRestore = KGfxCursor::RequestRestore;
constexpr uint32_t kSave = KGfxCursor::RequestSave;
constexpr uint32_t kDraw = KGfxCursor::RequestDraw;
// The records: 0 serves the primary and the front page, 1 the back page.
constexpr int32_t kFrontRecord = 0;
constexpr int32_t kBackRecord = 1;

// What the GUI painted last, copied from the front page to the back page, so that both pages of
// a two-page flip show the GUI's latest painting.
void CopyPaintedRegion(KGuiManager& gui, KGfxInterface& display)
{
    KGfxSurface* front = display.GetFrontPage();
    KGfxSurface* back = display.GetBackPage();
    if (!front || !back)
        return;
    KGfxRegion painted;
    // The list is built on a local region, joined at offset 0, 0 so that the rectangles keep their
    // page coordinates.
    painted.Union(gui.GetPaintedRegion(), 0, 0);
    const int32_t count = painted.BuildRectList(false);
    for (int32_t index = 0; index < count; ++index)
    {
        KGfxRect rect;
        painted.GetRect(index, rect);
        // Each rectangle lands at its own corner: one with left 10 and top 20 is copied to 10, 20
        // on the back page.
        back->Blt(rect.left, rect.top, front, rect, 0);
    }
}

} // namespace

bool KSysApp::LockBackBuffer()
{
    return m_videoInterface && m_videoInterface->LockBackPage();
}

bool KSysApp::UnlockBackBuffer()
{
    // The result is true even without a display or a back page, so it does not tell whether a lock
    // was released.
    if (m_videoInterface && m_videoInterface->GetBackPage())
        m_videoInterface->GetBackPage()->Unlock();
    return true;
}

bool KSysApp::CursorPointInClip(bool useSystemPointer)
{
    if (!m_mouse)
        return false;
    int32_t x = 0;
    int32_t y = 0;
    if (useSystemPointer)
    {
        // The pointer through the window's page mapping, in the page's coordinates.
        const platform::input::Point point =
            platform::input::Backend().GetCursorPosition(m_mainWindow);
        x = point.x;
        y = point.y;
    }
    else
    {
        const KInpPoint position = m_mouse->GetPosition();
        x = position.x;
        y = position.y;
    }
    const KInpRect clip = m_mouse->GetClipRect();
    // The right and bottom edges are outside: with a clip rectangle of 0, 0, 640, 480, x 639 is in
    // and x 640 is out.
    return x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
}

bool KSysApp::CursorOnThePage()
{
    if (!m_mouse || !m_cursor)
        return false;
    const KInpRect clip = m_mouse->GetClipRect();
    const auto inClip = [&clip](int32_t x, int32_t y)
    { return x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom; };
    if (!inClip(m_cursor->GetX(), m_cursor->GetY()))
        return false;
    // In full screen the pointer is confined to the window; in a window it may have left, and the
    // mouse keeps the last place it had there.
    if (m_videoInterface && m_videoInterface->GetMode().fullScreen)
        return true;
    const platform::input::Point pointer =
        platform::input::Backend().GetCursorPosition(m_mainWindow);
    return inClip(pointer.x, pointer.y);
}

bool KSysApp::PresentFrame()
{
    if (!m_videoInterface)
        return true;
    m_videoInterface->FinishBackPage();
    // Held from here to the end, so that UpdateCursor on the input thread cannot move or redraw
    // the cursor between its drawing on the back page and its removal after the present.
    Locked locked(m_lock);
    const bool inside = CursorOnThePage();
    if (m_cursor)
    {
        if (inside)
            m_cursor->Update(KGfxCursor::TargetBackPage, kSave | kDraw, kBackRecord);
        else
            m_cursor->InvalidateSaveUnder(kBackRecord);
    }
    m_videoInterface->Present(0);
    const bool rotates = m_videoInterface->GetPageRotation() != 0;
    if (m_cursor)
    {
        // After a rotation the back page is one shown earlier, with the cursor of that time still
        // on it. It is restored from the front record before the copy below replaces that record
        // with this frame's save.
        if (rotates)
            m_cursor->Update(KGfxCursor::TargetBackPage, kRestore, kFrontRecord);
        m_cursor->CopySaveUnder(kBackRecord, kFrontRecord);
    }
    KGuiManager* gui = KGuiManager::GetManager();
    // A GUI that redraws everything needs no copy. The copy comes before the last restore, because
    // the front page's painted areas can bring the cursor along with them.
    if (rotates && m_videoInterface->GetMode().pages == 2 && gui && !gui->GetAlwaysRedraw())
        CopyPaintedRegion(*gui, *m_videoInterface);
    if (m_cursor)
        m_cursor->Update(KGfxCursor::TargetBackPage, kRestore, kFrontRecord);
    return true;
}

// SetCursorImage and the mode change call this with the application lock already held, so the lock
// has to let its own thread enter again.
void KSysApp::ShowCursor(bool show)
{
    Locked locked(m_lock);
    if (show)
    {
        SetSystemCursorShown(false);
        // Only the change from off to on draws. A repeated call, such as the one after a mode
        // change, just hides the system cursor.
        if (!m_softwareCursorEnabled && m_cursor)
        {
            m_cursor->SetVisible(true);
            m_cursor->Update(KGfxCursor::TargetPrimary, kRestore | kSave | kDraw, kFrontRecord);
        }
        m_softwareCursorEnabled = true;
        return;
    }
    if (m_softwareCursorEnabled && m_cursor)
    {
        // Both restores read the front record, so the records are invalidated only after them.
        if (m_videoInterface && m_videoInterface->GetMode().pages > 1)
            m_cursor->Update(KGfxCursor::TargetFrontPage, kRestore, kFrontRecord);
        m_cursor->Update(KGfxCursor::TargetPrimary, kRestore, kFrontRecord);
        m_cursor->SetVisible(false);
        m_cursor->InvalidateSaveUnder(kFrontRecord);
        m_cursor->InvalidateSaveUnder(kBackRecord);
    }
    // In full screen the system cursor stays hidden even when the software cursor is turned off.
    if (!m_videoInterface || !m_videoInterface->GetMode().fullScreen)
        SetSystemCursorShown(true);
    m_softwareCursorEnabled = false;
}

void KSysApp::SetCursorImage(KGfxElement* image)
{
    if (!m_cursor || image == m_cursor->GetImage())
        return;
    Locked locked(m_lock);
    const bool visible = m_cursor->IsVisible();
    // The old image is taken off the screen before it is replaced, while the saved pixels still
    // belong to it. Hiding also clears the enabled flag, which is what makes the later ShowCursor
    // draw the new image.
    if (visible)
        ShowCursor(false);
    m_cursor->SetImage(image);
    if (visible)
        ShowCursor(true);
}

void KSysApp::SetCursorPosition(int32_t x, int32_t y)
{
    Locked locked(m_lock);
    if (m_cursor)
        m_cursor->SetPosition(x, y);
}

void KSysApp::UpdateCursor()
{
    Locked locked(m_lock);
    if (!m_cursor || !m_cursor->GetImage() || !m_mouse || !m_videoInterface)
        return;
    const KInpPoint position = m_mouse->GetPosition();
    m_cursor->SetPosition(position.x, position.y);
    const KGfxModeRequest& mode = m_videoInterface->GetMode();
    const bool windowed = !mode.fullScreen;
    // A full-screen window holds the pointer: it is over the client area whatever the window
    // system said last.
    const bool overClient = !windowed || m_cursorInClient.load();
    // In a window the system's pointer is tested, because the mouse's own position keeps its last
    // place after the pointer has left; in full screen the mouse's position is used.
    const bool inside = overClient && CursorPointInClip(windowed);
    if (!inside)
    {
        // The front record serves both restores and is then dropped. The back record is left to
        // PresentFrame, which saves or invalidates it for each frame.
        if (mode.pages > 1)
            m_cursor->Update(KGfxCursor::TargetFrontPage, kRestore, kFrontRecord);
        m_cursor->Update(KGfxCursor::TargetPrimary, kRestore, kFrontRecord);
        m_cursor->SetVisible(false);
        m_cursor->InvalidateSaveUnder(kFrontRecord);
        return;
    }
    // A full-screen mode with two pages outside system memory updates the primary alone; with
    // system memory, or in a window, the front page gets the cursor as well.
    const bool frontPageToo = windowed || (mode.systemMemory && mode.pages >= 2);
    // The front page is cleaned first, because the save from the primary below overwrites the
    // record that this restore needs.
    if (frontPageToo)
        m_cursor->Update(KGfxCursor::TargetFrontPage, kRestore, kFrontRecord);
    m_cursor->Update(KGfxCursor::TargetPrimary, kRestore | kSave | kDraw, kFrontRecord);
    m_cursor->SetVisible(m_softwareCursorEnabled);
    // Draws without saving: the record already holds the pixels taken from the primary, and a
    // second save would replace them.
    if (frontPageToo)
        m_cursor->Update(KGfxCursor::TargetFrontPage, kDraw, kFrontRecord);
}

void KSysApp::InputThreadCallback(void* mouse)
{
    // The pointer must be a KInpMouse, since the cast does not check it. Reading first gives
    // UpdateCursor the newest position.
    static_cast<KInpMouse*>(mouse)->ReadBuffered();
    if (KSysApp* app = GetApp())
        app->UpdateCursor();
}

} // namespace Karvo
