#pragma once

#include "Gfx/KGfxRect.h"
#include "Gfx/KGfxRegion.h"
#include "Gfx/KGfxSurface.h"
#include "Gui/KGuiMessages.h"
#include "Sys/KSysPtrMap.h"
#include "Sys/KSysRecordPool.h"

#include <cstdint>

namespace Karvo
{

class KGuiWindow;

// A posted message; a null window routes it by its kind.
struct KGuiMessage
{
    KGuiMessage* next;
    KGuiWindow* window;
    uint32_t message;
    KGuiWParam wParam;
    KGuiLParam lParam;
};

// The one owner of the GUI's window tree: routes mouse and key messages, keeps the focus, the
// capture and the hover window, queues posted messages, destroys windows now or after the next
// dispatch, moves, orders, shows and enables windows, and paints the tree front to back,
// repainting only what changed. The manager made last is the process-wide one until it is
// deleted; its constructor registers the GUI classes and element kinds. Main thread only.
class KGuiManager
{
public:
    static constexpr int32_t kMessagesPerBlock = 100;

    KGuiManager();
    virtual ~KGuiManager();
    KGuiManager(const KGuiManager&) = delete;
    KGuiManager& operator=(const KGuiManager&) = delete;

    // The process-wide manager, or null.
    static KGuiManager* GetManager() { return s_manager; }

    virtual bool FocusNextTabStop();
    virtual bool FocusPrevTabStop();
    // Time-driven changes of every visible window's elements.
    virtual void Update();
    // One paint pass into surface, whose logical coordinates are screen coordinates.
    virtual void Render(KGfxSurface* surface);

    // -1 when nobody takes the message.
    KGuiResult SendMessage(KGuiWindow* window, uint32_t message, KGuiWParam wParam,
                           KGuiLParam lParam);
    // Appends to the queue; 1.
    KGuiResult PostMessage(KGuiWindow* window, uint32_t message, KGuiWParam wParam,
                           KGuiLParam lParam);
    // Delivers the queue (messages posted meanwhile included), then the pending destructions,
    // the window deferred last first.
    void DispatchMessages();
    // Drops the queued messages of window (null: all).
    void PurgeMessages(KGuiWindow* window);

    void SetRootWindow(KGuiWindow* window);
    KGuiWindow* GetRootWindow() const { return m_root; }
    void SetScreenRect(const KGfxRect& rect) { m_screenRect = rect; }
    const KGfxRect& GetScreenRect() const { return m_screenRect; }
    int32_t RegisterWindow(KGuiWindow* window);
    // Removes the window, its children and the windows it owns, each with what it holds: its
    // area is dirtied, its messages, focus, capture, hover and pending destruction dropped. No
    // WM_DESTROY is sent. 1.
    int32_t DestroyWindowNow(KGuiWindow* window);
    // Destroys the window with WM_DESTROY after the next dispatch; once however often deferred.
    void DeferDestroyWindow(KGuiWindow* window);
    int32_t SetWindowPos(KGuiWindow* window, KGuiWindow* insertAfter, int32_t x, int32_t y,
                         int32_t cx, int32_t cy, uint32_t flags);
    int32_t MoveWindow(KGuiWindow* window, int32_t x, int32_t y, int32_t cx, int32_t cy,
                       bool repaint);
    int32_t BringWindowToTop(KGuiWindow* window);
    // show is 1 or 0; any other value answers false.
    bool ShowWindow(KGuiWindow* window, int32_t show);
    // Disabling reaches the whole subtree and remembers each window's state; enabling restores
    // them, while the window itself takes the requested state.
    void EnableWindow(KGuiWindow* window, bool enable);
    // Codes 0 last child, 1 top-most sibling, 2 bottom-most sibling, 3 the sibling below, 4 the
    // sibling above.
    KGuiWindow* GetWindow(KGuiWindow* window, uint32_t code) const;
    KGuiWindow* GetDlgItem(KGuiWindow* parent, int32_t id) const;
    // Flags bit 0 returns a disabled hit too.
    KGuiWindow* HitTest(int32_t x, int32_t y, uint32_t flags);
    bool IsWindowInTree(KGuiWindow* window) const;
    // Front-most visible window first, the root last.
    KGuiWindow* GetPaintList();

    KGuiWindow* SetFocus(KGuiWindow* window);
    KGuiWindow* GetFocus() const { return m_focus; }
    KGuiWindow* SetCapture(KGuiWindow* window);
    int32_t ReleaseCapture();
    KGuiWindow* GetCapture() const { return m_capture; }
    KGuiWindow* SetHover(KGuiWindow* window);
    KGuiWindow* GetHover() const { return m_hover; }

    // What the last pass painted, in screen coordinates: the rectangles a page flip must copy
    // (through its rectangle list).
    KGfxRegion& GetPaintedRegion() { return m_painted; }
    // Screen area repainted by the next pass whatever its windows say.
    void AddDirtyRect(const KGfxRect& rect);
    const KGfxRegion& GetDirtyRegion() const { return m_dirty; }
    void SetAlwaysRedraw(bool on) { m_alwaysRedraw = on ? 1 : 0; }
    bool GetAlwaysRedraw() const { return m_alwaysRedraw != 0; }
    void SetRepaintPending() { m_repaintPending = 1; }
    bool IsRepaintPending() const { return m_repaintPending != 0; }
    KGuiWindow* GetDesktopWindow() const { return m_desktop; }
    int32_t GetQueuedMessageCount() const { return m_messagePool.GetInUseCount(); }

    void PaintWindow(KGuiWindow* window, KGfxSurface* surface, bool opaque);
    void PaintTransparentWindow(KGuiWindow* window, KGfxSurface* surface);
    void PaintWindowFull(KGuiWindow* window, KGfxSurface* surface);

private:
    void LinkWindowAfter(KGuiWindow* window, KGuiWindow* after);
    void LinkWindowFirst(KGuiWindow* window);
    // Out of the parent's child list only.
    void DetachFromSiblings(KGuiWindow* window);
    // Out of the parent's child list and the registry.
    void UnlinkWindow(KGuiWindow* window);
    bool IsRegistered(KGuiWindow* window) const;
    // Takes window out of every record the manager keeps of it, the tree aside.
    void ForgetWindow(KGuiWindow* window);
    void DropPendingDestroy(KGuiWindow* window);
    // The windows below window and the windows it owns, each with its own subtree.
    void RemoveDependants(KGuiWindow* window);
    KGuiWindow* FindOwnedWindow(KGuiWindow* node, KGuiWindow* owner) const;
    // The focus field takes window; a change the handlers of a focus change can see.
    void MoveFocus(KGuiWindow* window);
    // Whether window is being told that it loses the focus.
    bool IsLosingFocus(const KGuiWindow* window) const;
    // Undoes what a failed KGuiWindow::Create linked and registered.
    void UndoCreate(KGuiWindow* window);
    void ZOrder(KGuiWindow* window, KGuiWindow* insertAfter);
    void EnableOne(KGuiWindow* window, bool enable, bool isTarget);
    void EnableSubtree(KGuiWindow* window, bool enable);
    void BuildPaintList(KGuiWindow* window);
    void UpdateWindow(KGuiWindow* window);
    KGuiWindow* NextTabStop(bool forward);
    // The dirty region gains rect, kept within the regions' 16-bit range.
    void Dirty(const KGfxRect& rect);

    // Painting helpers.
    // The window's visible rectangle cut by the surface's viewport.
    KGfxRect PaintRect(KGuiWindow* window, const KGfxSurface& surface) const;
    // Logical (0, 0) at the client top-left (moved by the scroll origin when scrolled), the whole
    // window inside the clip rectangle. screen is the drawing state in which logical coordinates
    // are screen coordinates. False when the window lies off the surface.
    bool PlaceWindow(KGuiWindow* window, KGfxSurface& surface, const KGfxSurfaceDrawState& screen,
                     bool scrolled) const;
    void PaintFrame(KGuiWindow* window, KGfxSurface* surface, KGfxRegion& frame);
    void PaintClient(KGuiWindow* window, KGfxSurface* surface, KGfxRegion& update,
                     const KGfxRect& visible);
    void CoverWindow(const KGfxRect& visible, bool opaque);

    friend class KGuiWindow;

    // A focus change under way while the old window is told: a window destroyed meanwhile is
    // taken out of it, so that nothing is sent to it afterwards. It is the manager's innermost
    // change for as long as it lives, also when a handler throws.
    struct FocusChange
    {
        FocusChange(KGuiManager& manager, KGuiWindow* leaving, KGuiWindow* arriving);
        ~FocusChange();
        FocusChange(const FocusChange&) = delete;
        FocusChange& operator=(const FocusChange&) = delete;

        KGuiManager& manager;
        KGuiWindow* leaving;
        KGuiWindow* arriving;
        FocusChange* outer;
    };

    static KGuiManager* s_manager;

    KSysRecordPool m_messagePool;
    KGuiMessage* m_queueHead = nullptr;
    KGuiMessage* m_queueTail = nullptr;
    KGfxRect m_screenRect{};
    KGuiWindow* m_root = nullptr;
    KGuiWindow* m_focus = nullptr;
    KGuiWindow* m_capture = nullptr;
    KGuiWindow* m_hover = nullptr;
    // The focus changes under way, innermost first, and a count of the focus field's changes.
    FocusChange* m_focusChange = nullptr;
    uint32_t m_focusMoves = 0;
    KGfxRegion m_dirty;
    KGfxRegion m_uncovered;
    KGfxRegion m_painted;
    KGfxRegion m_repaint;
    int32_t m_alwaysRedraw = 0;
    KGuiWindow* m_pendingHead = nullptr;
    int32_t m_repaintPending = 1;
    int32_t m_paintListStale = 1;
    KGuiWindow* m_paintHead = nullptr;
    KGuiWindow* m_paintTail = nullptr;
    KGuiWindow* m_desktop = nullptr;
    KSysPtrMapOf<KGuiWindow*, KGuiWindow*> m_registry;
};

} // namespace Karvo
