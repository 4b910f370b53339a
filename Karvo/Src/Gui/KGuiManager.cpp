/*
 * Routes messages to windows, keeps their sibling order, and tracks which window has the focus,
 * the hover and the capture. A message sent with a window goes straight to it; one without a
 * window is routed by the pointer position or the focus, and posted messages wait in a queue until
 * DispatchMessages. Changes to the tree mark a cached front-to-back list as stale, and the next
 * hit test rebuilds it. Handlers can destroy windows or move the focus in the middle of a call, so
 * the code takes entries off its lists before calling out and checks its state again afterwards.
 * Destruction first removes the manager's references to a window, then its children and owned
 * windows, and deletes the window itself last.
 */
#include "Gui/KGuiManager.h"

#include "Gui/KGuiWindow.h"
#include "Gui/KGuiWindowWatch.h"

#include <algorithm>

namespace Karvo
{

KGuiManager* KGuiManager::s_manager = nullptr;

namespace
{

// Null is not refused, which is how callers clear the focus, hover or capture. Only the window's
// own flags are tested, not those of its parents.
bool Refuses(const KGuiWindow* window)
{
    return window && (window->IsDisabled() || !window->IsVisible());
}

bool IsMouseMessage(uint32_t message)
{
    return message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK;
}

// Regions hold 16-bit coordinates.
int32_t ToRegionRange(int32_t value)
{
    // For example, 40000 becomes 32767 and -40000 becomes -32768, where a plain narrowing to 16
    // bits would wrap to the other sign.
    return std::clamp(value, -32768, 32767);
}

} // namespace

KGuiManager::KGuiManager() : m_messagePool(sizeof(KGuiMessage), kMessagesPerBlock)
{
    // The desktop is not the root of the tree; it stands in as the root's owner, see
    // SetRootWindow.
    m_desktop = new KGuiWindow();
    m_desktop->m_created = 1;
    s_manager = this;
    KGuiWindow::RegisterGuiClasses();
}

KGuiManager::~KGuiManager()
{
    while (m_pendingHead)
    {
        KGuiWindow* window = m_pendingHead;
        // The entry leaves the list before WM_DESTROY is sent, because destroying the window can
        // remove or add other entries.
        m_pendingHead = window->m_pendingNext;
        window->m_pendingNext = nullptr;
        window->m_pendingDestroy = false;
        if (IsWindowInTree(window))
        {
            SendMessage(window, WM_DESTROY, 0, 0);
        }
    }
    if (m_root)
    {
        SendMessage(m_root, WM_DESTROY, 0, 0);
    }
    // Deleted after the root, whose m_owner points to it.
    delete m_desktop;
    m_registry.RemoveAll();
    m_messagePool.FreeAll();
    if (s_manager == this)
    {
        s_manager = nullptr;
    }
}

// Returns -1 when no window takes the message: nothing under the pointer, no focus, a disabled
// receiver, or a message of another kind sent without a window.
KGuiResult KGuiManager::SendMessage(KGuiWindow* window, uint32_t message, KGuiWParam wParam,
                                    KGuiLParam lParam)
{
    if (window)
    {
        return window->SendToSelf(message, wParam, lParam);
    }
    if (IsMouseMessage(message))
    {
        // The point is packed in lParam, x in the low word and y in the high word: 0x00200010 is x
        // 16, y 32.
        const int32_t x = static_cast<int32_t>(KGuiLowWord(static_cast<uint64_t>(lParam)));
        const int32_t y = static_cast<int32_t>(KGuiHighWord(static_cast<uint64_t>(lParam)));
        // Kept so that a capture which ends or moves during the handler can be noticed afterwards.
        // A captured window receives the message wherever the pointer is, and without a focus
        // change.
        KGuiWindow* const captured = m_capture;
        KGuiWindow* target = captured;
        if (!target)
        {
            target = HitTest(x, y, 0);
            if (!target)
            {
                return -1;
            }
            if (message != WM_MOUSEMOVE)
            {
                // The focus change may close the window under the pointer.
                KGuiWindowWatch alive(target);
                SetFocus(target);
                if (!alive.IsAlive())
                {
                    return -1;
                }
            }
        }
        if (target->IsDisabled())
        {
            return -1;
        }
        const KGuiResult result = target->WindowProc(message, wParam, lParam);
        // While a window held the capture, the pointer may have come to rest over another one, so
        // the hover is brought up to date as soon as the capture has gone.
        if (captured && m_capture != captured)
        {
            KGuiWindow* under = HitTest(x, y, 0);
            if (under != target)
            {
                SetHover(under);
            }
        }
        return result;
    }
    // The range runs from WM_KEYDOWN over WM_KEYUP to WM_CHAR; these go to the focused window.
    if (message >= WM_KEYDOWN && message <= WM_CHAR)
    {
        if (!m_focus || m_focus->IsDisabled())
        {
            return -1;
        }
        return m_focus->SendToSelf(message, wParam, lParam);
    }
    return -1;
}

// A null window is allowed. The receiver is then chosen when the message is dispatched, so it
// depends on the focus, capture and windows at that time.
KGuiResult KGuiManager::PostMessage(KGuiWindow* window, uint32_t message, KGuiWParam wParam,
                                    KGuiLParam lParam)
{
    auto* record = static_cast<KGuiMessage*>(m_messagePool.Take());
    *record = {nullptr, window, message, wParam, lParam};
    (m_queueTail ? m_queueTail->next : m_queueHead) = record;
    m_queueTail = record;
    return 1;
}

void KGuiManager::DispatchMessages()
{
    while (m_queueHead)
    {
        KGuiMessage* record = m_queueHead;
        // Copied, and the record given back, before the send: the handler may post, purge or
        // dispatch messages itself. What it posts joins this queue and is still handled by this
        // loop.
        const KGuiMessage message = *record;
        m_queueHead = record->next;
        if (!m_queueHead)
        {
            m_queueTail = nullptr;
        }
        m_messagePool.GiveBack(record);
        SendMessage(message.window, message.message, message.wParam, message.lParam);
    }
    // Deferred windows go once the queue is empty. Messages posted while they are being destroyed
    // wait for the next call.
    while (m_pendingHead)
    {
        KGuiWindow* window = m_pendingHead;
        m_pendingHead = window->m_pendingNext;
        window->m_pendingNext = nullptr;
        window->m_pendingDestroy = false;
        if (IsWindowInTree(window))
        {
            SendMessage(window, WM_DESTROY, 0, 0);
        }
    }
}

// Drops the messages queued for one window, or the whole queue when window is null. The link
// points at the pointer to change, so the head needs no special case. The last record kept becomes
// the tail: purging A from A, B, A leaves B as both head and tail.
void KGuiManager::PurgeMessages(KGuiWindow* window)
{
    KGuiMessage* kept = nullptr;
    KGuiMessage** link = &m_queueHead;
    while (KGuiMessage* record = *link)
    {
        if (!window || record->window == window)
        {
            *link = record->next;
            m_messagePool.GiveBack(record);
            continue;
        }
        kept = record;
        link = &record->next;
    }
    m_queueTail = kept;
}

// The previous root is neither destroyed nor told; that is left to the caller.
void KGuiManager::SetRootWindow(KGuiWindow* window)
{
    m_paintListStale = 1;
    m_root = window;
    if (window)
    {
        window->m_owner = m_desktop;
    }
}

// The parent must be set before this call. The window becomes its last child, in front of its
// siblings; one without a parent is entered in the registry alone.
int32_t KGuiManager::RegisterWindow(KGuiWindow* window)
{
    if (window->m_parent)
    {
        LinkWindowAfter(window, nullptr);
    }
    m_registry.SetAt(window, window);
    m_paintListStale = 1;
    window->Invalidate();
    return 1;
}

bool KGuiManager::IsRegistered(KGuiWindow* window) const
{
    KGuiWindow* found = nullptr;
    return m_registry.Lookup(window, found);
}

// Needs a parent, and a window that is not linked at the moment. A null after means behind the
// last child in the list. With children A, B, C, linking X after A gives A, X, B, C; the
// conditional targets update the parent's ends when there is no neighbour on that side.
void KGuiManager::LinkWindowAfter(KGuiWindow* window, KGuiWindow* after)
{
    KGuiWindow* parent = window->m_parent;
    if (!after)
    {
        after = parent->m_lastChild;
    }
    window->m_prevSibling = after;
    window->m_nextSibling = after ? after->m_nextSibling : nullptr;
    (window->m_nextSibling ? window->m_nextSibling->m_prevSibling : parent->m_lastChild) = window;
    (after ? after->m_nextSibling : parent->m_firstChild) = window;
}

void KGuiManager::LinkWindowFirst(KGuiWindow* window)
{
    KGuiWindow* parent = window->m_parent;
    window->m_prevSibling = nullptr;
    window->m_nextSibling = parent->m_firstChild;
    (parent->m_firstChild ? parent->m_firstChild->m_prevSibling : parent->m_lastChild) = window;
    parent->m_firstChild = window;
}

// The parent's ends are changed only if they point at this window, so a window that was never
// linked leaves its parent's list alone. m_parent is kept, which lets ZOrder link the window again
// right away.
void KGuiManager::DetachFromSiblings(KGuiWindow* window)
{
    KGuiWindow* parent = window->m_parent;
    if (!parent)
    {
        return;
    }
    if (window->m_prevSibling)
    {
        window->m_prevSibling->m_nextSibling = window->m_nextSibling;
    }
    else if (parent->m_firstChild == window)
    {
        parent->m_firstChild = window->m_nextSibling;
    }
    if (window->m_nextSibling)
    {
        window->m_nextSibling->m_prevSibling = window->m_prevSibling;
    }
    else if (parent->m_lastChild == window)
    {
        parent->m_lastChild = window->m_prevSibling;
    }
    window->m_prevSibling = nullptr;
    window->m_nextSibling = nullptr;
}

void KGuiManager::UnlinkWindow(KGuiWindow* window)
{
    DetachFromSiblings(window);
    m_registry.RemoveKey(window);
}

void KGuiManager::Dirty(const KGfxRect& rect)
{
    const KGfxRect kept = {ToRegionRange(rect.left), ToRegionRange(rect.top),
                           ToRegionRange(rect.right), ToRegionRange(rect.bottom)};
    m_dirty.UnionRect(kept, 0, 0);
}

void KGuiManager::AddDirtyRect(const KGfxRect& rect)
{
    Dirty(rect);
}

void KGuiManager::DropPendingDestroy(KGuiWindow* window)
{
    if (!window->m_pendingDestroy)
    {
        return;
    }
    // The list is linked one way, so the entry is found by walking from the head.
    for (KGuiWindow** link = &m_pendingHead; *link; link = &(*link)->m_pendingNext)
    {
        if (*link == window)
        {
            *link = window->m_pendingNext;
            break;
        }
    }
    window->m_pendingNext = nullptr;
    window->m_pendingDestroy = false;
}

// Clears the references the manager holds to a window that is about to go. The window must still
// be intact, because it can receive focus, capture and hover notifications from here.
void KGuiManager::ForgetWindow(KGuiWindow* window)
{
    if (IsRegistered(window))
    {
        KGfxRect rect;
        window->GetWindowRect(rect);
        Dirty(rect);
    }
    PurgeMessages(window);
    if (m_root == window)
    {
        m_root = nullptr;
        m_paintListStale = 1;
    }
    // Asked before the loop below, which clears the very entries this looks for.
    const bool losingFocus = IsLosingFocus(window);
    // SetFocus calls further up the stack read these entries when their handlers return; a null
    // tells them that the window is gone.
    for (FocusChange* change = m_focusChange; change; change = change->outer)
    {
        if (change->leaving == window)
        {
            change->leaving = nullptr;
        }
        if (change->arriving == window)
        {
            change->arriving = nullptr;
        }
    }
    if (m_focus == window)
    {
        // A window already being told that it loses the focus is not told again.
        if (losingFocus)
        {
            // Set directly and not through MoveFocus, so the move count stays the same and the
            // SetFocus in progress goes on to focus its new window.
            m_focus = nullptr;
        }
        else
        {
            SetFocus(nullptr);
        }
    }
    if (m_capture == window)
    {
        SetCapture(nullptr);
    }
    if (m_hover == window)
    {
        SetHover(nullptr);
    }
    // Comes last because the handlers called above can still defer the window's destruction when
    // it is not marked as being destroyed.
    DropPendingDestroy(window);
}

// Searches children before the node itself, so the match returned has no other match below it.
KGuiWindow* KGuiManager::FindOwnedWindow(KGuiWindow* node, KGuiWindow* owner) const
{
    for (KGuiWindow* child = node->m_firstChild; child; child = child->m_nextSibling)
    {
        if (KGuiWindow* found = FindOwnedWindow(child, owner))
        {
            return found;
        }
    }
    return node->m_owner == owner ? node : nullptr;
}

void KGuiManager::RemoveDependants(KGuiWindow* window)
{
    // The first child is read anew on each pass, since destroying a child unlinks it and can
    // change the list in other ways.
    while (KGuiWindow* child = window->m_firstChild)
    {
        DestroyWindowNow(child);
    }
    // Owned windows can sit anywhere in the tree, and each destruction can change it, so the
    // search starts again from the root. If window was the root, ForgetWindow has already cleared
    // m_root and there is nothing to search.
    while (m_root)
    {
        KGuiWindow* owned = FindOwnedWindow(m_root, window);
        if (!owned || owned == window)
        {
            break;
        }
        // Without a new owner the next search could find the same window again.
        owned->m_owner = owned->m_parent;
        DestroyWindowNow(owned);
    }
}

int32_t KGuiManager::DestroyWindowNow(KGuiWindow* window)
{
    if (window->m_destroying)
    {
        return 1;
    }
    // Set before anything calls out, so that a handler asking to destroy the same window again
    // returns at the check above and does not delete it twice.
    window->m_destroying = true;
    ForgetWindow(window);
    RemoveDependants(window);
    UnlinkWindow(window);
    delete window;
    m_paintListStale = 1;
    return 1;
}

// Takes a window out as DestroyWindowNow does, dependants included, but does not delete it: the
// object stays with the caller, without parent or owner.
void KGuiManager::UndoCreate(KGuiWindow* window)
{
    ForgetWindow(window);
    RemoveDependants(window);
    UnlinkWindow(window);
    window->m_parent = nullptr;
    window->m_owner = nullptr;
    m_paintListStale = 1;
}

void KGuiManager::DeferDestroyWindow(KGuiWindow* window)
{
    if (window->m_pendingDestroy || window->m_destroying || !IsWindowInTree(window))
    {
        return;
    }
    // Added at the head, so of two windows deferred in the order A, B, B is destroyed first. A
    // window already waiting, being destroyed or outside the root's tree is turned away above.
    window->m_pendingNext = m_pendingHead;
    window->m_pendingDestroy = true;
    m_pendingHead = window;
}

bool KGuiManager::IsWindowInTree(KGuiWindow* window) const
{
    if (!m_root)
    {
        return false;
    }
    for (KGuiWindow* at = window; at; at = at->m_parent)
    {
        if (at == m_root)
        {
            return true;
        }
    }
    return false;
}

int32_t KGuiManager::SetWindowPos(KGuiWindow* window, KGuiWindow* insertAfter, int32_t x, int32_t y,
                                  int32_t cx, int32_t cy, uint32_t flags)
{
    KGuiWindowPos pos = {window, nullptr, x, y, cx, cy, flags};
    if (!(pos.flags & SWP_NOSENDCHANGING))
    {
        // The handler gets the address of pos, and position, size and flags are read from it
        // afterwards, so it can change them.
        SendMessage(window, WM_WINDOWPOSCHANGING, 0, KGuiToParam(&pos));
    }
    pos.x = KGuiCoordinate(pos.x);
    pos.y = KGuiCoordinate(pos.y);
    if (pos.flags & SWP_HIDEWINDOW)
    {
        ShowWindow(window, 0);
    }
    if (pos.flags & SWP_SHOWWINDOW)
    {
        ShowWindow(window, 1);
    }
    const bool redraw = !(pos.flags & SWP_NOREDRAW);
    KGfxRect before;
    // Taken before the rectangle changes, so that the area the window leaves is redrawn along with
    // the one it enters.
    window->GetVisibleRect(before);
    KGfxRect& rect = window->m_windowRect;
    if (!(pos.flags & SWP_NOSIZE))
    {
        KGuiSizePair size = {KGuiCoordinate(pos.cx), KGuiCoordinate(pos.cy)};
        // Passes the wanted size by address in wParam, which lets the window limit it before it is
        // applied.
        SendMessage(window, WM_GETMINMAXINFO, reinterpret_cast<KGuiWParam>(&size), 0);
        // Added in 64 bits, so that two large 32-bit values cannot overflow before KGuiCoordinate
        // receives the sum.
        rect.right = KGuiCoordinate(int64_t{rect.left} + KGuiCoordinate(size.cx));
        rect.bottom = KGuiCoordinate(int64_t{rect.top} + KGuiCoordinate(size.cy));
        pos.flags |= SWP_FRAMECHANGED;
    }
    // A move keeps the size. With SWP_NOSIZE, a window at 10, 10, 110, 60 moved to 50, 20 has cx
    // 100 and cy 50 and ends at 50, 20, 150, 70.
    pos.cx = rect.Width();
    pos.cy = rect.Height();
    if (!(pos.flags & SWP_NOMOVE))
    {
        rect = {pos.x, pos.y, KGuiCoordinate(int64_t{pos.x} + pos.cx),
                KGuiCoordinate(int64_t{pos.y} + pos.cy)};
        pos.flags |= SWP_FRAMECHANGED;
    }
    if (pos.flags & SWP_FRAMECHANGED)
    {
        // The three rectangles start out equal. Afterwards the first is taken as the window
        // rectangle and the third as the client rectangle, so a window that changes neither has a
        // client area as large as itself.
        KGuiNcCalcSizeParams params = {{rect, rect, rect}, &pos};
        SendMessage(window, WM_NCCALCSIZE, 1, KGuiToParam(&params));
        window->m_windowRect = params.rects[0];
        window->m_clientRect = params.rects[2];
    }
    if (!(pos.flags & SWP_NOZORDER))
    {
        ZOrder(window, insertAfter);
        m_paintListStale = 1;
    }
    if (redraw)
    {
        KGfxRect after;
        window->GetVisibleRect(after);
        Dirty(before);
        Dirty(after);
        window->Invalidate();
    }
    SendMessage(window, WM_WINDOWPOSCHANGED, 0, KGuiToParam(&pos));
    return 1;
}

// Later siblings are in front. kGuiInsertAtBottom puts the window first among them, and a sibling
// as insertAfter puts it directly in front of that sibling. Null raises the window and then each
// ancestor below the root to the front of its own siblings.
void KGuiManager::ZOrder(KGuiWindow* window, KGuiWindow* insertAfter)
{
    if (!window->m_parent)
    {
        return;
    }
    if (insertAfter == kGuiInsertAtBottom)
    {
        DetachFromSiblings(window);
        LinkWindowFirst(window);
        return;
    }
    if (window == m_root)
    {
        return;
    }
    for (KGuiWindow* at = window; at && at != m_root && at->m_parent; at = at->m_parent)
    {
        KGuiWindow* target = insertAfter ? insertAfter : at->m_parent->m_lastChild;
        // A window already in place is left alone, and a target with another parent is ignored, as
        // linking across parents would corrupt both lists.
        if (at != target && target->m_parent == at->m_parent)
        {
            DetachFromSiblings(at);
            LinkWindowAfter(at, target);
        }
        if (insertAfter)
        {
            break;
        }
    }
}

int32_t KGuiManager::MoveWindow(KGuiWindow* window, int32_t x, int32_t y, int32_t cx, int32_t cy,
                                bool)
{
    return SetWindowPos(window, nullptr, x, y, cx, cy, SWP_NOZORDER);
}

int32_t KGuiManager::BringWindowToTop(KGuiWindow* window)
{
    // A null insertAfter without SWP_NOZORDER makes ZOrder raise the ancestors too.
    return SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
}

// Accepts 0 and 1 and returns false for other values. Asking for the current state succeeds
// without a redraw or a notification. The children's own flags stay as they are.
bool KGuiManager::ShowWindow(KGuiWindow* window, int32_t show)
{
    if (show != 0 && show != 1)
    {
        return false;
    }
    if (window->IsVisible() == (show == 1))
    {
        return true;
    }
    window->Invalidate();
    if (show)
    {
        window->m_style |= WS_VISIBLE;
    }
    else
    {
        window->m_style &= ~WS_VISIBLE;
    }
    m_paintListStale = 1;
    KGfxRect rect;
    window->GetWindowRect(rect);
    Dirty(rect);
    window->OnShowWindow(show == 1, 0);
    return true;
}

// Remembers a window's own state while an ancestor is disabled. If a child is disabled and its
// parent is then disabled, 0 is saved for the child; disabling the parent again does not overwrite
// it, and enabling the parent restores 0, so the child stays disabled. For the target the
// requested state applies and replaces the saved one.
void KGuiManager::EnableOne(KGuiWindow* window, bool enable, bool isTarget)
{
    bool enabled = enable;
    if (isTarget)
    {
        window->m_savedValid = 0;
        window->m_savedEnabled = enable ? 1 : 0;
    }
    else if (enable)
    {
        enabled = window->m_savedEnabled != 0;
        window->m_savedValid = 0;
    }
    else if (!window->m_savedValid)
    {
        window->m_savedEnabled = window->IsDisabled() ? 0 : 1;
        window->m_savedValid = 1;
    }
    if (enabled)
    {
        window->m_style &= ~WS_DISABLED;
    }
    else
    {
        window->m_style |= WS_DISABLED;
    }
    SendMessage(window, WM_ENABLE, enabled ? 1 : 0, 0);
    window->m_stateIndex = enabled ? KGuiWindow::StateNormal : KGuiWindow::StateDisabled;
    window->Invalidate();
}

void KGuiManager::EnableSubtree(KGuiWindow* window, bool enable)
{
    // Focus, capture and hover are given up while the window is still enabled, so it gets those
    // notifications before WM_ENABLE.
    if (!enable)
    {
        if (m_focus == window)
        {
            SetFocus(nullptr);
        }
        if (m_capture == window)
        {
            SetCapture(nullptr);
        }
        if (m_hover == window)
        {
            SetHover(nullptr);
        }
    }
    EnableOne(window, enable, false);
    for (KGuiWindow* child = window->m_firstChild; child; child = child->m_nextSibling)
    {
        EnableSubtree(child, enable);
    }
}

// The window goes through EnableOne twice: first with its subtree, where enabling may restore a
// saved disabled state, then as the target, which forces the state asked for.
void KGuiManager::EnableWindow(KGuiWindow* window, bool enable)
{
    EnableSubtree(window, enable);
    EnableOne(window, enable, true);
}

// Seen from front to back: 0 gives the front child, 1 the front sibling, 2 the rearmost sibling, 3
// the next one behind and 4 the next one in front.
KGuiWindow* KGuiManager::GetWindow(KGuiWindow* window, uint32_t code) const
{
    if (!window)
    {
        return nullptr;
    }
    KGuiWindow* parent = window->m_parent;
    switch (code)
    {
    case 0:
        return window->m_lastChild;
    case 1:
        return parent ? parent->m_lastChild : nullptr;
    case 2:
        return parent ? parent->m_firstChild : nullptr;
    case 3:
        return window->m_prevSibling;
    case 4:
        return window->m_nextSibling;
    default:
        return nullptr;
    }
}

// Looks at direct children only; if an id occurs twice, the one further back is returned.
KGuiWindow* KGuiManager::GetDlgItem(KGuiWindow* parent, int32_t id) const
{
    if (!parent)
    {
        return nullptr;
    }
    for (KGuiWindow* child = parent->m_firstChild; child; child = child->m_nextSibling)
    {
        if (child->m_id == id)
        {
            return child;
        }
    }
    return nullptr;
}

KGuiWindow* KGuiManager::HitTest(int32_t x, int32_t y, uint32_t flags)
{
    if (!m_root)
    {
        return nullptr;
    }
    for (KGuiWindow* window = GetPaintList(); window; window = window->m_paintNext)
    {
        if (window->IsVisible() && window->HitTest(x, y))
        {
            // A disabled window blocks the point: the result is null and not the window behind it.
            // Bit 1 in flags lets disabled windows be returned.
            if (window->IsDisabled() && !(flags & 1))
            {
                return nullptr;
            }
            return window;
        }
    }
    return nullptr;
}

// Puts each window at the head before its children, so the list ends up front to back. A root with
// children A and B, where A has a child C, gives B, C, A, root.
void KGuiManager::BuildPaintList(KGuiWindow* window)
{
    window->m_paintPrev = nullptr;
    window->m_paintNext = m_paintHead;
    if (m_paintHead)
    {
        m_paintHead->m_paintPrev = window;
    }
    m_paintHead = window;
    for (KGuiWindow* child = window->m_firstChild; child; child = child->m_nextSibling)
    {
        // Skipping a hidden child leaves out its whole subtree, whatever the flags of the windows
        // in it.
        if (child->IsVisible())
        {
            BuildPaintList(child);
        }
    }
}

KGuiWindow* KGuiManager::GetPaintList()
{
    if (m_paintListStale)
    {
        m_paintHead = nullptr;
        m_paintTail = nullptr;
        if (m_root && m_root->IsVisible())
        {
            // The root is entered first and the others go in front of it, so it remains the tail.
            m_paintTail = m_root;
            BuildPaintList(m_root);
        }
        m_paintListStale = 0;
    }
    return m_paintHead;
}

// Lives on the stack of a SetFocus call and links to the change around it, so nested focus changes
// form a chain that ForgetWindow can correct.
KGuiManager::FocusChange::FocusChange(KGuiManager& manager, KGuiWindow* leaving,
                                      KGuiWindow* arriving)
    : manager(manager), leaving(leaving), arriving(arriving), outer(manager.m_focusChange)
{
    manager.m_focusChange = this;
}

KGuiManager::FocusChange::~FocusChange()
{
    manager.m_focusChange = outer;
}

void KGuiManager::MoveFocus(KGuiWindow* window)
{
    m_focus = window;
    // Counting moves also reveals a focus that a handler moved away and back again, which
    // comparing m_focus alone would miss.
    ++m_focusMoves;
}

bool KGuiManager::IsLosingFocus(const KGuiWindow* window) const
{
    for (const FocusChange* change = m_focusChange; change; change = change->outer)
    {
        if (change->leaving == window)
        {
            return true;
        }
    }
    return false;
}

// Returns the window that had the focus, or null if there was none, if it was destroyed on the
// way, or if the new window is disabled or hidden; in that last case no window keeps the focus.
KGuiWindow* KGuiManager::SetFocus(KGuiWindow* window)
{
    KGuiWindow* old = m_focus;
    if (window == old)
    {
        return old;
    }
    if (Refuses(window))
    {
        MoveFocus(nullptr);
        return nullptr;
    }
    // If old is already being told about its loss further up the stack, it gets no second round of
    // messages and the focus moves at once.
    if (old && !IsLosingFocus(old))
    {
        // The old window's handlers may destroy it or the new one, or move the focus themselves;
        // a focus they moved stays where they put it.
        const uint32_t moves = m_focusMoves;
        {
            FocusChange change(*this, old, window);
            SendMessage(old, WM_CANCELMODE, 0, 0);
            // WM_CANCELMODE may have destroyed the old window, in which case ForgetWindow has set
            // leaving to null.
            if (change.leaving)
            {
                SendMessage(old, WM_KILLFOCUS, reinterpret_cast<KGuiWParam>(window), 0);
            }
            old = change.leaving;
            window = change.arriving;
        }
        if (m_focusMoves != moves)
        {
            return old;
        }
    }
    MoveFocus(window);
    if (window)
    {
        SendMessage(window, WM_SETFOCUS, reinterpret_cast<KGuiWParam>(old), 0);
    }
    return old;
}

KGuiWindow* KGuiManager::SetHover(KGuiWindow* window)
{
    KGuiWindow* old = m_hover;
    if (window == old)
    {
        return old;
    }
    if (Refuses(window))
    {
        m_hover = nullptr;
        return nullptr;
    }
    // Set before the handlers run, so a nested SetHover or a destruction inside them works on the
    // new state.
    m_hover = window;
    if (old)
    {
        old->OnMouseLeave(window);
    }
    // Unless the old window's handler destroyed the new one or moved the hover on.
    if (window && m_hover == window)
    {
        window->OnMouseEnter(old);
    }
    return old;
}

KGuiWindow* KGuiManager::SetCapture(KGuiWindow* window)
{
    KGuiWindow* old = m_capture;
    if (window == old)
    {
        return old;
    }
    if (Refuses(window))
    {
        m_capture = nullptr;
        return nullptr;
    }
    m_capture = window;
    if (old)
    {
        old->OnCaptureChanged(window);
    }
    // Unless the old window's handler destroyed the new one or moved the capture on.
    if (window && m_capture == window)
    {
        // The new holder receives itself as the argument, while the old one receives its successor
        // or null; this tells gaining the capture from losing it.
        window->OnCaptureChanged(window);
    }
    return old;
}

// Calls no OnCaptureChanged, unlike SetCapture with null.
int32_t KGuiManager::ReleaseCapture()
{
    m_capture = nullptr;
    return 1;
}

// Needs a focused window. Walks its siblings, wraps at the end and gives up on coming back to the
// start, returning the focused window itself. With A focused, B disabled and C a tab stop, forward
// gives C, and from C it wraps round to A.
KGuiWindow* KGuiManager::NextTabStop(bool forward)
{
    KGuiWindow* focus = m_focus;
    KGuiWindow* parent = focus->m_parent;
    KGuiWindow* at = forward ? focus->m_nextSibling : focus->m_prevSibling;
    for (;;)
    {
        if (!at)
        {
            at = parent ? (forward ? parent->m_firstChild : parent->m_lastChild) : nullptr;
        }
        if (!at || at == focus)
        {
            return focus;
        }
        // Tests three flags at once: tab stop and visible must be set, disabled must be clear.
        if ((at->m_style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE))
        {
            return at;
        }
        at = forward ? at->m_nextSibling : at->m_prevSibling;
    }
}

bool KGuiManager::FocusNextTabStop()
{
    if (!m_focus)
    {
        return false;
    }
    // The result is true even if no other tab stop exists; SetFocus then finds the same window and
    // does nothing.
    SetFocus(NextTabStop(true));
    return true;
}

bool KGuiManager::FocusPrevTabStop()
{
    if (!m_focus)
    {
        return false;
    }
    SetFocus(NextTabStop(false));
    return true;
}

void KGuiManager::UpdateWindow(KGuiWindow* window)
{
    // Being disabled stops the window's own update but not that of its children, whereas a hidden
    // child is skipped with all below it.
    if (!window->IsDisabled())
    {
        window->UpdateElements();
    }
    for (KGuiWindow* child = window->m_firstChild; child; child = child->m_nextSibling)
    {
        if (child->IsVisible())
        {
            UpdateWindow(child);
        }
    }
}

void KGuiManager::Update()
{
    if (m_root && m_root->IsVisible())
    {
        UpdateWindow(m_root);
    }
}

} // namespace Karvo
