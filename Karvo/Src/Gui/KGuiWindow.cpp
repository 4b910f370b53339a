/*
 * Creates windows from arguments or from script tables, keeps their rectangles and state
 * backgrounds, and turns messages into calls of virtual handlers. Create and ReadAttributes settle
 * the final size only after the backgrounds are in place, because it depends on their margins or
 * dimensions. Messages enter through WindowProc, which unpacks the two parameters; focus and
 * command notices leave through the manager to m_owner. The coordinate methods combine
 * m_windowRect and m_clientRect and walk m_parent up to the root. Invalidate gathers the area to
 * repaint in m_updateRegion and tells the manager that painting is due.
 */
#include "Gui/KGuiWindow.h"

#include "Gfx/KGfxElement.h"
#include "Gfx/KGfxElementAnimation.h"
#include "Gfx/KGfxSurface.h"
#include "Gui/KGuiElementSolidRectangle.h"
#include "Gui/KGuiManager.h"
#include "Gui/KGuiWindowWatch.h"
#include "Sys/KSysScriptValue.h"
#include "Sys/KSysStringMap.h"

#include <algorithm>

namespace Karvo
{

KSYS_DEFINE_CLASS(KGuiWindow, KSysObject)

namespace
{

using GuiClassRegistry = KSysStringMapOf<const KSysClassRecord*>;

// The map is built on first use, so a registration made during static initialisation of another
// source file still finds it constructed.
GuiClassRegistry& Registry()
{
    static GuiClassRegistry registry;
    return registry;
}

// An integer child of a table, or fallback.
int32_t IntegerAt(const KSysScriptValue& table, int index, int32_t fallback)
{
    // A missing child and a child of another kind are treated alike: both give the fallback,
    // without an error.
    const KSysScriptValue* item = table.GetChild(index);
    return item && item->GetKind() == KSysScriptValue::Integer ? item->GetInt() : fallback;
}

// Null covers both an absent key and a value that is not an integer, so callers leave the current
// setting alone in either case.
const KSysScriptValue* FindInteger(const KSysScriptValue& table, const char* key)
{
    const KSysScriptValue* value = table.FindChild(key);
    return value && value->GetKind() == KSysScriptValue::Integer ? value : nullptr;
}

// Regions hold 16-bit coordinates.
KGfxRect InRegionRange(const KGfxRect& rect)
{
    // Clamping keeps the order of the edges, where a plain cast to 16 bits would wrap: 40000
    // becomes 32767 here, but would turn into -25536.
    const auto keep = [](int32_t value) { return std::clamp(value, -32768, 32767); };
    return {keep(rect.left), keep(rect.top), keep(rect.right), keep(rect.bottom)};
}

} // namespace

KGuiWindow::KGuiWindow() = default;

// Watches are cleared first, so that none still points at this window while its backgrounds are
// released. The tree links are not touched here.
KGuiWindow::~KGuiWindow()
{
    for (KGuiWindowWatch* watch = m_watches; watch; watch = watch->m_next)
    {
        watch->m_window = nullptr;
    }
    // SetBackgroundElement takes one reference for each slot, so an element shared by all four
    // slots has to be released four times, as this loop does.
    for (KGfxElement*& element : m_background)
    {
        KSysObject::Release(element);
        element = nullptr;
    }
}

// The pointer is dereferenced at once, so the manager must exist before any method that reaches it
// is called.
KGuiManager& KGuiWindow::Manager()
{
    return *KGuiManager::GetManager();
}

// The parent, owner and style fields are set before the first SetWindowPos, so whatever that call
// reads from the window is already in place. The passed style replaces the default one completely:
// without WS_VISIBLE in it, the window starts hidden.
bool KGuiWindow::Create(uint32_t exStyle, uint32_t style, int32_t x, int32_t y, int32_t cx,
                        int32_t cy, KGuiWindow* parent, int32_t id)
{
    KGuiManager& manager = Manager();
    if (!parent)
    {
        parent = manager.GetRootWindow();
    }
    m_parent = parent;
    m_owner = parent;
    m_created = 1;
    m_style = style;
    m_exStyle = exStyle;
    m_id = id;
    m_savedEnabled = 1;
    m_savedValid = 0;
    // A window that is transparent and has no border gets no background here. Any other gets one
    // solid rectangle with fill colour 0, shared by all four states.
    if ((style & WS_BORDER) || !(exStyle & WS_EX_TRANSPARENT))
    {
        const bool border = (style & WS_BORDER) != 0;
        SetSolidBackground(kAllStates, 0, border, border ? KGuiElementSolidRectangle::kWhite : 0);
    }
    // This must follow the background setup, because the margins come from the state-0 element.
    // With cx = 100 and a horizontal margin of 4, the window becomes 108 wide, and OnNcCalcSize
    // takes the 8 off again for the client area.
    KGfxRect rect = {0, 0, cx, cy};
    AdjustSizeForBackground(rect);
    manager.SetWindowPos(this, nullptr, x, y, rect.Width(), rect.Height(), SWP_NOZORDER);
    manager.RegisterWindow(this);
    // The record reports the client size as it was asked for, not the enlarged window size. It
    // lives on the stack, so OnCreate must not keep the pointer.
    KGuiCreateStruct create = {0, parent, cy, cx, y, x, style, exStyle};
    // The window is registered before its handler runs, which is why a refusal has to be undone
    // through the manager and not just by returning false.
    if (manager.SendMessage(this, WM_CREATE, 0, KGuiToParam(&create)) == -1)
    {
        m_created = 0;
        manager.UndoCreate(this);
        return false;
    }
    return true;
}

// Places the window and reports which far edges were given, an edge of 0 counting as not given.
// For {10, 20, 110, 0} the window goes to (10, 20) with width 100 and height 0, hasRight is true
// and hasBottom false; ReadAttributes then fills in the height. If the value is not a table, both
// flags stay as the caller set them and the position is unchanged.
void KGuiWindow::ReadRect(const KSysScriptValue& rect, bool& hasRight, bool& hasBottom)
{
    if (rect.GetKind() != KSysScriptValue::Table)
    {
        return;
    }
    const int32_t left = IntegerAt(rect, 0, 0);
    const int32_t top = IntegerAt(rect, 1, 0);
    const int32_t right = IntegerAt(rect, 2, 0);
    const int32_t bottom = IntegerAt(rect, 3, 0);
    hasRight = right != 0;
    hasBottom = bottom != 0;
    // The subtraction is done in 64 bits because two extreme script values could overflow a 32-bit
    // one.
    const int32_t width = hasRight ? static_cast<int32_t>(int64_t{right} - left) : 0;
    const int32_t height = hasBottom ? static_cast<int32_t>(int64_t{bottom} - top) : 0;
    Manager().SetWindowPos(this, nullptr, left, top, width, height, SWP_NOZORDER);
}

// Each entry is a table of a state number and an element description. Malformed entries are
// skipped and the rest still apply; when two entries name the same slot, the later one wins.
void KGuiWindow::ReadBackgroundElements(const KSysScriptValue& list)
{
    for (int index = 0; index < list.GetChildCount(); ++index)
    {
        const KSysScriptValue* entry = list.GetChild(index);
        if (!entry || entry->GetKind() != KSysScriptValue::Table)
        {
            continue;
        }
        const KSysScriptValue* state = entry->GetChild(0);
        if (!state || state->GetKind() != KSysScriptValue::Integer)
        {
            continue;
        }
        const int32_t slot = state->GetInt();
        // The upper bound is inclusive because kAllStates (4) is a valid request here, although it
        // is not a slot index.
        if (slot < 0 || slot > kAllStates)
        {
            continue;
        }
        // An entry without a description passes null, which empties the slot.
        const KSysScriptValue* description = entry->GetChild(1);
        SetBackgroundElement(slot, description ? KGfxElement::CreateFromDescription(*description)
                                               : nullptr);
    }
}

bool KGuiWindow::ReadAttributes(const KSysScriptValue& attributes)
{
    if (const KSysScriptValue* id = FindInteger(attributes, "ID"))
    {
        m_id = id->GetInt();
    }
    // Both style keys only add bits. A description cannot clear a bit that is already set, such as
    // WS_VISIBLE from the default style.
    if (const KSysScriptValue* style = FindInteger(attributes, "Style"))
    {
        ModifyStyle(0, static_cast<uint32_t>(style->GetInt()));
    }
    if (const KSysScriptValue* style = FindInteger(attributes, "ExStyle"))
    {
        ModifyStyleEx(0, static_cast<uint32_t>(style->GetInt()));
    }
    bool hasRight = false;
    bool hasBottom = false;
    if (const KSysScriptValue* rect = attributes.FindChild("Rect"))
    {
        ReadRect(*rect, hasRight, hasBottom);
    }
    // The elements are loaded before the sizing below, which measures them to supply a missing
    // width or height.
    const KSysScriptValue* elements = attributes.FindChild("BackgroundElement");
    if (elements && elements->GetKind() == KSysScriptValue::Table)
    {
        ReadBackgroundElements(*elements);
    }
    const uint32_t resize = SWP_NOMOVE | SWP_NOZORDER;
    // Only the missing dimension comes from the backgrounds, while the given one is read back from
    // m_windowRect. With neither edge given, both come from the backgrounds, so a window without
    // elements ends up 0 by 0.
    if (hasRight && !hasBottom)
    {
        Manager().SetWindowPos(this, nullptr, 0, 0, m_windowRect.Width(), LargestBackgroundHeight(),
                               resize);
    }
    else if (!hasRight && hasBottom)
    {
        Manager().SetWindowPos(this, nullptr, 0, 0, LargestBackgroundWidth(), m_windowRect.Height(),
                               resize);
    }
    else if (!hasRight && !hasBottom)
    {
        SizeToBackground();
    }
    return true;
}

void KGuiWindow::Destroy()
{
    Manager().DestroyWindowNow(this);
}

// Goes through the virtual Destroy, so a class that overrides Destroy also changes what Close
// does.
void KGuiWindow::Close()
{
    Destroy();
}

// Without a state-0 element the rectangle stays as it is. The sums are formed in 64 bits before
// KGuiCoordinate brings them back to a coordinate.
void KGuiWindow::AdjustSizeForBackground(KGfxRect& rect)
{
    if (KGfxElement* element = m_background[StateNormal])
    {
        KGfxMargins margins = {0, 0};
        element->GetMargins(margins);
        rect.right = KGuiCoordinate(int64_t{rect.right} + 2 * int64_t{margins.x});
        rect.bottom = KGuiCoordinate(int64_t{rect.bottom} + 2 * int64_t{margins.y});
    }
}

// The result is a size held in a rectangle at (0, 0): right is the left and right frame together.
// A window 108 wide with a client width of 100 gives right = 8.
void KGuiWindow::GetNonClientSize(KGfxRect& rect)
{
    rect = {0, 0, m_windowRect.Width() - m_clientRect.Width(),
            m_windowRect.Height() - m_clientRect.Height()};
}

// The maximum is taken over all states, so the window does not have to change size when its state
// changes.
int32_t KGuiWindow::LargestBackgroundWidth() const
{
    int32_t width = 0;
    for (KGfxElement* element : m_background)
    {
        width = element ? std::max(width, element->GetWidth()) : width;
    }
    return width;
}

int32_t KGuiWindow::LargestBackgroundHeight() const
{
    int32_t height = 0;
    for (KGfxElement* element : m_background)
    {
        height = element ? std::max(height, element->GetHeight()) : height;
    }
    return height;
}

void KGuiWindow::SizeToBackground()
{
    Manager().SetWindowPos(this, nullptr, 0, 0, LargestBackgroundWidth(), LargestBackgroundHeight(),
                           SWP_NOMOVE | SWP_NOZORDER);
}

void KGuiWindow::OnPrePaint(KGfxSurface*) {}

void KGuiWindow::OnPaint(KGfxSurface* surface)
{
    DrawBackground(surface);
}

void KGuiWindow::OnPostPaint(KGfxSurface*) {}

// Takes a mouse message whose lParam holds a screen position, makes this window the hover window,
// and only then calls the button or move handler with client coordinates.
KGuiResult KGuiWindow::HandleMouse(uint32_t message, KGuiWParam wParam, KGuiLParam lParam)
{
    int32_t x = static_cast<int32_t>(KGuiLowWord(static_cast<uint64_t>(lParam)));
    int32_t y = static_cast<int32_t>(KGuiHighWord(static_cast<uint64_t>(lParam)));
    ScreenToClient(x, y);
    Manager().SetHover(this);
    const uint32_t keys = static_cast<uint32_t>(wParam);
    switch (message)
    {
    case WM_MOUSEMOVE:
        OnMouseMove(keys, x, y);
        break;
    case WM_LBUTTONDOWN:
        OnLButtonDown(keys, x, y);
        break;
    case WM_LBUTTONUP:
        OnLButtonUp(keys, x, y);
        break;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(keys, x, y);
        break;
    case WM_RBUTTONDOWN:
        OnRButtonDown(keys, x, y);
        break;
    case WM_RBUTTONUP:
        OnRButtonUp(keys, x, y);
        break;
    case WM_RBUTTONDBLCLK:
        OnRButtonDblClk(keys, x, y);
        break;
    case WM_MBUTTONDOWN:
        OnMButtonDown(keys, x, y);
        break;
    case WM_MBUTTONUP:
        OnMButtonUp(keys, x, y);
        break;
    // WindowProc forwards only the range from WM_MOUSEMOVE to WM_MBUTTONDBLCLK, and the cases
    // above cover the rest of it, so this is the middle double click.
    default:
        OnMButtonDblClk(keys, x, y);
        break;
    }
    return 1;
}

// Tears down from the top: OnDestroy runs while the children still exist, then each child gets its
// own WM_DESTROY, and this window goes last. No member may be used after the final call.
KGuiResult KGuiWindow::HandleDestroy()
{
    OnDestroy();
    KGuiManager& manager = Manager();
    // The first child is read afresh on each pass, because handling WM_DESTROY can change the
    // list. The test below compares pointers only, as the child may already be gone.
    while (KGuiWindow* child = m_firstChild)
    {
        manager.SendMessage(child, WM_DESTROY, 0, 0);
        if (m_firstChild == child)
        {
            // A child whose own handling kept it: it goes without its handler.
            manager.DestroyWindowNow(child);
        }
    }
    manager.DestroyWindowNow(this);
    return 1;
}

// A subclass that overrides this must pass on the messages it does not handle, or the handlers
// below are not reached.
KGuiResult KGuiWindow::WindowProc(uint32_t message, KGuiWParam wParam, KGuiLParam lParam)
{
    const uint32_t low = KGuiLowWord(static_cast<uint64_t>(lParam));
    const uint32_t high = KGuiHighWord(static_cast<uint64_t>(lParam));
    const int32_t signedHigh = KGuiInt(static_cast<uint64_t>(lParam)) >> 16;
    switch (message)
    {
    case WM_CREATE:
        return OnCreate(KGuiFromParam<KGuiCreateStruct>(lParam));
    case WM_DESTROY:
        return HandleDestroy();
    case WM_MOVE:
        OnMove(static_cast<int32_t>(low), signedHigh);
        return 1;
    case WM_SIZE:
        OnSize(static_cast<uint32_t>(wParam), static_cast<int32_t>(low), signedHigh);
        return 1;
    case WM_SETFOCUS:
        OnSetFocus(reinterpret_cast<KGuiWindow*>(wParam));
        return 1;
    case WM_KILLFOCUS:
        OnKillFocus(reinterpret_cast<KGuiWindow*>(wParam));
        return 1;
    case WM_CANCELMODE:
        OnCancelMode();
        return 1;
    // The size record travels in wParam, unlike in Win32, where WM_GETMINMAXINFO uses lParam;
    // senders have to match.
    case WM_GETMINMAXINFO:
        OnGetMinMaxInfo(reinterpret_cast<KGuiSizePair*>(wParam));
        return 1;
    case WM_WINDOWPOSCHANGING:
        OnWindowPosChanging(KGuiFromParam<KGuiWindowPos>(lParam));
        return 1;
    case WM_WINDOWPOSCHANGED:
        OnWindowPosChanged(KGuiFromParam<KGuiWindowPos>(lParam));
        return 1;
    case WM_NOTIFY:
    {
        // The return value of OnNotify is dropped. A handler changes the answer only by writing
        // through the result pointer.
        KGuiResult result = static_cast<KGuiResult>(wParam);
        OnNotify(KGuiInt(wParam), KGuiFromParam<KGuiNotify>(lParam), &result);
        return result;
    }
    case WM_NCCALCSIZE:
        OnNcCalcSize(wParam == 1, KGuiFromParam<KGuiNcCalcSizeParams>(lParam));
        return 1;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<uint32_t>(wParam), low, high);
        return 1;
    case WM_KEYUP:
        OnKeyUp(static_cast<uint32_t>(wParam), low, high);
        return 1;
    case WM_CHAR:
        OnChar(static_cast<uint32_t>(wParam), low, high);
        return 1;
    case WM_COMMAND:
        return OnCommand(wParam, lParam);
    case WM_HSCROLL:
        OnHScroll(KGuiLowWord(wParam), KGuiHighWord(wParam), KGuiFromParam<KGuiWindow>(lParam));
        return 0;
    case WM_VSCROLL:
        OnVScroll(KGuiLowWord(wParam), KGuiHighWord(wParam), KGuiFromParam<KGuiWindow>(lParam));
        return 0;
    default:
        if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK)
        {
            return HandleMouse(message, wParam, lParam);
        }
        return 0;
    }
}

// Calls the window procedure directly, without going through the manager's SendMessage. Overrides
// still apply, since WindowProc is virtual.
KGuiResult KGuiWindow::SendToSelf(uint32_t message, KGuiWParam wParam, KGuiLParam lParam)
{
    return WindowProc(message, wParam, lParam);
}

KGuiResult KGuiWindow::OnNotify(int32_t, KGuiNotify*, KGuiResult*)
{
    return 0;
}

void KGuiWindow::UpdateElements()
{
    // Every filled slot is advanced, not just the one being drawn, so the elements of other states
    // keep running too.
    for (KGfxElement* element : m_background)
    {
        if (element && element->Update(this) != 0)
        {
            Invalidate();
        }
    }
}

// The right and bottom edges are excluded, so two windows that touch never both claim the shared
// edge: a span from 10 to 20 is hit from 10 to 19. An empty visible rectangle is never hit.
bool KGuiWindow::HitTest(int32_t x, int32_t y)
{
    KGfxRect visible;
    GetVisibleRect(visible);
    return x >= visible.left && x < visible.right && y >= visible.top && y < visible.bottom;
}

void KGuiWindow::OnMouseLeave(KGuiWindow*) {}

void KGuiWindow::OnMouseEnter(KGuiWindow*) {}

void KGuiWindow::OnWindowPosChanging(KGuiWindowPos*) {}

// OnMove and OnSize are reached from here through the manager, the move first. An override that
// does not call this version has to send the two messages itself.
void KGuiWindow::OnWindowPosChanged(KGuiWindowPos* pos)
{
    KGuiManager& manager = Manager();
    if (!(pos->flags & SWP_NOMOVE))
    {
        const uint32_t packed =
            (static_cast<uint32_t>(pos->y) << 16) + static_cast<uint32_t>(pos->x);
        manager.SendMessage(this, WM_MOVE, 0, KGuiInt(packed));
    }
    if (!(pos->flags & SWP_NOSIZE))
    {
        const uint32_t packed =
            (static_cast<uint32_t>(pos->cy) << 16) + static_cast<uint32_t>(pos->cx);
        manager.SendMessage(this, WM_SIZE, 0, KGuiInt(packed));
    }
}

KGuiResult KGuiWindow::OnCommand(KGuiWParam, KGuiLParam)
{
    return 0;
}

void KGuiWindow::OnCancelMode() {}

int32_t KGuiWindow::OnCreate(KGuiCreateStruct*)
{
    return 0;
}

void KGuiWindow::OnDestroy() {}

void KGuiWindow::DrawBackground(KGfxSurface* surface)
{
    const int32_t state = IsDisabled() ? StateDisabled : m_stateIndex;
    // The range check is needed because SetStateIndex stores any number unchecked. An index
    // outside the slots falls back to state 0, like an empty slot.
    KGfxElement* element = state >= 0 && state < kStateCount ? m_background[state] : nullptr;
    if (!element)
    {
        element = m_background[StateNormal];
    }
    if (element)
    {
        element->Draw(surface, 0, 0, this);
    }
}

void KGuiWindow::DrawBackgroundInRegion(KGfxSurface* surface, KGfxRegion& region)
{
    if (!m_background[StateNormal])
    {
        return;
    }
    KGfxElement* element =
        m_stateIndex >= 0 && m_stateIndex < kStateCount ? m_background[m_stateIndex] : nullptr;
    if (!element)
    {
        element = m_background[StateNormal];
    }
    // The origin is read once, before the loop changes the viewport. The element is then drawn
    // from the same point each time and the viewport only cuts it, so the pieces fit together.
    const int32_t x = surface->GetClipRect().left;
    const int32_t y = surface->GetClipRect().top;
    const int32_t count = region.BuildRectList(true);
    for (int32_t index = 0; index < count; ++index)
    {
        KGfxRect rect;
        region.GetRect(index, rect);
        if (surface->SetViewport(rect))
        {
            element->Draw(surface, x, y, this);
        }
    }
}

void KGuiWindow::OnGetMinMaxInfo(KGuiSizePair*) {}

// This and OnSetFocus are what tell the owner about focus changes; an override that still wants
// the owner informed must call the base version.
void KGuiWindow::OnKillFocus(KGuiWindow* gaining)
{
    NotifyOwnerOf(kGuiNotifyKillFocus, gaining);
}

void KGuiWindow::OnMove(int32_t, int32_t) {}

void KGuiWindow::OnSetFocus(KGuiWindow* losing)
{
    NotifyOwnerOf(kGuiNotifySetFocus, losing);
}

void KGuiWindow::OnShowWindow(bool, int32_t) {}

void KGuiWindow::OnSize(uint32_t, int32_t, int32_t) {}

void KGuiWindow::OnHScroll(uint32_t, uint32_t, KGuiWindow*) {}

void KGuiWindow::OnKeyDown(uint32_t, uint32_t, uint32_t) {}

void KGuiWindow::OnKeyUp(uint32_t, uint32_t, uint32_t) {}

void KGuiWindow::OnChar(uint32_t, uint32_t, uint32_t) {}

void KGuiWindow::OnLButtonDblClk(uint32_t, int32_t, int32_t) {}

// Clicking gives the window the focus. An override that does not call this version has to set the
// focus itself if it wants it.
void KGuiWindow::OnLButtonDown(uint32_t, int32_t, int32_t)
{
    Manager().SetFocus(this);
}

void KGuiWindow::OnLButtonUp(uint32_t, int32_t, int32_t) {}

void KGuiWindow::OnMButtonDblClk(uint32_t, int32_t, int32_t) {}

void KGuiWindow::OnMButtonDown(uint32_t, int32_t, int32_t) {}

void KGuiWindow::OnMButtonUp(uint32_t, int32_t, int32_t) {}

void KGuiWindow::OnMouseMove(uint32_t, int32_t, int32_t) {}

void KGuiWindow::OnRButtonDblClk(uint32_t, int32_t, int32_t) {}

void KGuiWindow::OnRButtonDown(uint32_t, int32_t, int32_t) {}

void KGuiWindow::OnRButtonUp(uint32_t, int32_t, int32_t) {}

void KGuiWindow::OnVScroll(uint32_t, uint32_t, KGuiWindow*) {}

void KGuiWindow::OnCaptureChanged(KGuiWindow*) {}

// Fills rects[0] with the window rectangle and rects[2] with the client rectangle, both in the
// parent's client coordinates. When calcValid is false or slot 0 is empty, the two are equal.
void KGuiWindow::OnNcCalcSize(bool calcValid, KGuiNcCalcSizeParams* params)
{
    KGfxRect client = m_windowRect;
    if (calcValid && m_background[StateNormal])
    {
        KGfxMargins margins = {0, 0};
        m_background[StateNormal]->GetMargins(margins);
        client.left = KGuiCoordinate(int64_t{client.left} + margins.x);
        client.right = KGuiCoordinate(int64_t{client.right} - margins.x);
        client.top = KGuiCoordinate(int64_t{client.top} + margins.y);
        client.bottom = KGuiCoordinate(int64_t{client.bottom} - margins.y);
        // Margins wider than the window would put right before left. With edges 100 and 110 and a
        // margin of 8 they become 108 and 102, and this raises right to 108, an empty client area
        // instead of a negative one.
        client.right = std::max(client.right, client.left);
        client.bottom = std::max(client.bottom, client.top);
    }
    params->rects[2] = client;
    params->rects[0] = m_windowRect;
}

void KGuiWindow::Invalidate()
{
    KGfxRect outer;
    GetWindowRect(outer);
    if (!IsVisible() || outer.IsEmpty())
    {
        return;
    }
    // The region is kept in client coordinates but covers the frame too, so its left and top can
    // be negative. With the window at 100 on screen, 108 wide, and its client area starting at
    // 104, the span is -4 to 104.
    int32_t x;
    int32_t y;
    GetClientOrigin(x, y);
    const KGfxRect local = {outer.left - x, outer.top - y, outer.right - x, outer.bottom - y};
    m_updateRegion.UnionRect(InRegionRange(local), 0, 0);
    Manager().SetRepaintPending();
    m_needsPaint = 1;
}

// Bits are removed before others are added, so a bit named in both ends up set. Only the field
// changes; no message is sent and nothing is repainted, which is left to the caller.
bool KGuiWindow::ModifyStyle(uint32_t remove, uint32_t add)
{
    m_style = (m_style & ~remove) | add;
    return true;
}

bool KGuiWindow::ModifyStyleEx(uint32_t remove, uint32_t add)
{
    m_exStyle = (m_exStyle & ~remove) | add;
    return true;
}

void KGuiWindow::GetClientOrigin(int32_t& x, int32_t& y) const
{
    x = 0;
    y = 0;
    // Each client rectangle is relative to the parent's client area, so adding the corners up to
    // the root gives screen coordinates. Corners at 0, 50 and 10 from the root down give 60.
    for (const KGuiWindow* at = this; at; at = at->m_parent)
    {
        x += at->m_clientRect.left;
        y += at->m_clientRect.top;
    }
}

// The sum starts at the parent, not at this window, because m_windowRect is already relative to
// the parent's client area.
void KGuiWindow::GetWindowRect(KGfxRect& rect) const
{
    int32_t x = 0;
    int32_t y = 0;
    if (m_parent)
    {
        m_parent->GetClientOrigin(x, y);
    }
    rect = {m_windowRect.left + x, m_windowRect.top + y, m_windowRect.right + x,
            m_windowRect.bottom + y};
}

void KGuiWindow::GetClientRect(KGfxRect& rect) const
{
    // Clamped so that callers never see a negative width or height.
    rect = {0, 0, std::max(0, m_clientRect.Width()), std::max(0, m_clientRect.Height())};
}

int32_t KGuiWindow::ClientWidth() const
{
    return std::max(0, m_clientRect.Width());
}

int32_t KGuiWindow::ClientHeight() const
{
    return std::max(0, m_clientRect.Height());
}

// Each step moves the rectangle into the coordinates in which the ancestor's own window rectangle
// is kept, and only then cuts it; the order matters. A span of 10 to 60 under a parent whose
// window and client areas both span 100 to 150 becomes 110 to 160 and is cut to 110 to 150.
void KGuiWindow::GetVisibleRect(KGfxRect& rect) const
{
    rect = m_windowRect;
    for (const KGuiWindow* at = m_parent; at; at = at->m_parent)
    {
        rect = {rect.left + at->m_clientRect.left, rect.top + at->m_clientRect.top,
                rect.right + at->m_clientRect.left, rect.bottom + at->m_clientRect.top};
        KGfxIntersectRect(rect, rect, at->m_windowRect);
    }
}

void KGuiWindow::ClientToScreen(KGfxRect& rect) const
{
    int32_t x;
    int32_t y;
    GetClientOrigin(x, y);
    // The size is taken before the corner moves. With the origin at (100, 50), {0, 0, 0, 20}
    // becomes {100, 50, 0, 70}: the zero right edge is a marker and is not moved, while the bottom
    // is.
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    rect.left += x;
    rect.top += y;
    if (rect.right != 0)
    {
        rect.right = rect.left + width;
    }
    if (rect.bottom != 0)
    {
        rect.bottom = rect.top + height;
    }
}

void KGuiWindow::ScreenToClient(int32_t& x, int32_t& y) const
{
    int32_t originX;
    int32_t originY;
    GetClientOrigin(originX, originY);
    x -= originX;
    y -= originY;
}

// A zero right or bottom is read as a size of 0, so the result has that edge equal to left or top:
// {110, 50, 0, 70} with the origin at (100, 50) becomes {10, 0, 10, 20}.
void KGuiWindow::ScreenToClient(KGfxRect& rect) const
{
    int32_t x;
    int32_t y;
    GetClientOrigin(x, y);
    const int32_t width = rect.right != 0 ? rect.right - rect.left : 0;
    const int32_t height = rect.bottom != 0 ? rect.bottom - rect.top : 0;
    rect.left -= x;
    rect.top -= y;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
}

KGfxRect KGuiWindow::ClientAreaOnScreen() const
{
    KGfxRect rect;
    GetClientRect(rect);
    ClientToScreen(rect);
    return rect;
}

// Hands back the previous offsets and repaints the whole window. The offsets do not enter
// GetClientOrigin or the background drawing, so code that scrolls its content has to apply them
// itself.
void KGuiWindow::SetScrollOrigin(int32_t& oldX, int32_t& oldY, int32_t x, int32_t y)
{
    oldX = m_scrollX;
    oldY = m_scrollY;
    m_scrollX = KGuiCoordinate(x);
    m_scrollY = KGuiCoordinate(y);
    Invalidate();
}

// No reference is added for the caller. kAllStates gives null, since it equals kStateCount and
// names no single slot.
KGfxElement* KGuiWindow::GetBackgroundElement(int32_t state) const
{
    return state >= 0 && state < kStateCount ? m_background[state] : nullptr;
}

// Each slot takes its own reference, and a null element empties the slot. States outside 0 to
// kAllStates are ignored, and the element is then neither stored nor referenced.
void KGuiWindow::SetBackgroundElement(int32_t state, KGfxElement* element)
{
    if (state < 0 || state > kAllStates)
    {
        return;
    }
    const int32_t first = state == kAllStates ? 0 : state;
    const int32_t last = state == kAllStates ? kStateCount - 1 : state;
    for (int32_t slot = first; slot <= last; ++slot)
    {
        // The new element is referenced before the old one is released, so setting the element a
        // slot already holds cannot free it in between.
        if (element)
        {
            element->AddRef();
        }
        KGfxElement* old = m_background[slot];
        m_background[slot] = element;
        KSysObject::Release(old);
    }
    // Replacing all slots changes the state-0 margins as well. SWP_FRAMECHANGED is the Win32 flag
    // for recalculating the frame although position and size stay the same.
    if (state == kAllStates)
    {
        Manager().SetWindowPos(this, nullptr, 0, 0, 0, 0,
                               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    }
}

// A null animation still installs a new, empty animation element, which replaces whatever the slot
// held.
void KGuiWindow::SetBackgroundAnimation(int32_t state, KGfxAnimation* animation)
{
    auto* element = new KGfxElementAnimation();
    if (animation)
    {
        element->SetAnimation(animation);
    }
    SetBackgroundElement(state, element);
}

// With kAllStates the same rectangle object goes into all four slots, so a later change to it
// shows in every state. The result is always true.
bool KGuiWindow::SetSolidBackground(int32_t state, uint32_t fillColour, bool border,
                                    uint32_t borderColour)
{
    auto* element = new KGuiElementSolidRectangle();
    element->SetFillColour(fillColour);
    element->SetBorder(border, borderColour);
    SetBackgroundElement(state, element);
    return true;
}

KGuiResult KGuiWindow::NotifyOwner(uint32_t code)
{
    // Only the low 16 bits of the ID fit: code 2 with ID 5 gives 0x00020005, and an ID of -1
    // arrives as 0xFFFF. Receivers that need the full ID can ask the window passed in lParam.
    const KGuiWParam wParam = (code << 16) | (static_cast<uint32_t>(m_id) & 0xFFFF);
    return Manager().SendMessage(m_owner, WM_COMMAND, wParam, KGuiToParam(this));
}

KGuiResult KGuiWindow::NotifyOwnerOf(uint32_t code, KGuiWindow* other)
{
    // The record lives on the stack and is valid only during the call, so the receiver must copy
    // what it wants to keep. The ID goes out as wParam, which makes it the answer when no handler
    // writes a result.
    KGuiNotify notify = {this, m_id, code, other};
    return Manager().SendMessage(m_owner, WM_NOTIFY, static_cast<KGuiWParam>(m_id),
                                 KGuiToParam(&notify));
}

// Only the record's pointer is stored, so the record must live as long as the registry is used.
void KGuiWindow::RegisterClass(const char* name, const KSysClassRecord* record)
{
    Registry().SetAt(name, record);
}

const KSysClassRecord* KGuiWindow::FindClass(const char* name)
{
    // Starts as null because the result of Lookup is not checked; an unknown name is reported by a
    // null record.
    const KSysClassRecord* record = nullptr;
    Registry().Lookup(name, record);
    return record;
}

} // namespace Karvo
