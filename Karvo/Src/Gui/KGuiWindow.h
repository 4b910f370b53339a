#pragma once

#include "Gfx/KGfxRect.h"
#include "Gfx/KGfxRegion.h"
#include "Gui/KGuiMessages.h"
#include "Gui/KGuiRecords.h"
#include "Sys/KSysObject.h"

#include <cstdint>

namespace Karvo
{

class KGfxAnimation;
class KGfxElement;
class KGfxSurface;
class KGuiManager;
class KGuiWindowWatch;
class KSysScriptValue;

// The base of every window, control and dialog: its place in the tree, its rectangles, styles and
// background elements (one per state), its update region, and a window procedure that turns
// messages into calls of virtual handlers. Rectangles are kept in the parent's client
// coordinates (screen coordinates for the root).
class KGuiWindow : public KSysObject
{
    KSYS_DECLARE_CLASS(KGuiWindow)

public:
    // Background slots by state; kAllStates sets all four.
    enum State : int32_t
    {
        StateNormal = 0,
        StateHighlighted = 1,
        StatePressed = 2,
        StateDisabled = 3,
        kStateCount = 4,
        kAllStates = 4,
    };

    KGuiWindow();
    ~KGuiWindow() override;
    KGuiWindow(const KGuiWindow&) = delete;
    KGuiWindow& operator=(const KGuiWindow&) = delete;

    // cx and cy are the client size; a null parent means the manager's root window. False when
    // OnCreate refuses; nothing is then left linked or registered.
    bool Create(uint32_t exStyle, uint32_t style, int32_t x, int32_t y, int32_t cx, int32_t cy,
                KGuiWindow* parent, int32_t id);

    // The window keys of a description; true.
    virtual bool ReadAttributes(const KSysScriptValue& attributes);
    // Removes the window and everything below it at once, without WM_DESTROY.
    virtual void Destroy();
    // Adds twice the state-0 background's interior margins to right and bottom.
    virtual void AdjustSizeForBackground(KGfxRect& rect);
    virtual void GetNonClientSize(KGfxRect& rect);
    // Resizes to the largest background element.
    virtual void SizeToBackground();
    virtual void OnPrePaint(KGfxSurface* surface);
    virtual void OnPaint(KGfxSurface* surface);
    virtual void OnPostPaint(KGfxSurface* surface);
    virtual KGuiResult WindowProc(uint32_t message, KGuiWParam wParam, KGuiLParam lParam);
    // result starts as the notice's wParam and is what WM_NOTIFY answers.
    virtual KGuiResult OnNotify(int32_t id, KGuiNotify* notify, KGuiResult* result);
    // Advances the background elements; a change repaints.
    virtual void UpdateElements();
    virtual void SetAlignmentX(int32_t value) { m_alignX = value; }
    virtual void SetAlignmentY(int32_t value) { m_alignY = value; }
    // Screen coordinates: inside the visible rectangle.
    virtual bool HitTest(int32_t x, int32_t y);
    virtual void OnMouseLeave(KGuiWindow* newHover);
    virtual void OnMouseEnter(KGuiWindow* oldHover);
    virtual void OnWindowPosChanging(KGuiWindowPos* pos);
    // Sends WM_MOVE and WM_SIZE as the flags allow.
    virtual void OnWindowPosChanged(KGuiWindowPos* pos);
    virtual KGuiResult OnCommand(KGuiWParam wParam, KGuiLParam lParam);
    virtual void OnCancelMode();
    virtual void Close();
    // -1 fails the creation.
    virtual int32_t OnCreate(KGuiCreateStruct* create);
    virtual void OnDestroy();
    // The element of the state (state 3 while disabled, state 0 for an empty slot) at (0, 0).
    virtual void DrawBackground(KGfxSurface* surface);
    virtual void OnGetMinMaxInfo(KGuiSizePair* size);
    virtual void OnKillFocus(KGuiWindow* gaining);
    virtual void OnMove(int32_t x, int32_t y);
    virtual void OnSetFocus(KGuiWindow* losing);
    virtual void OnShowWindow(bool shown, int32_t status);
    virtual void OnSize(uint32_t type, int32_t cx, int32_t cy);
    virtual void OnHScroll(uint32_t code, uint32_t position, KGuiWindow* scroll);
    virtual void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags);
    virtual void OnKeyUp(uint32_t key, uint32_t repeat, uint32_t flags);
    virtual void OnChar(uint32_t character, uint32_t repeat, uint32_t flags);
    // Mouse handlers get client coordinates.
    virtual void OnLButtonDblClk(uint32_t keys, int32_t x, int32_t y);
    virtual void OnLButtonDown(uint32_t keys, int32_t x, int32_t y);
    virtual void OnLButtonUp(uint32_t keys, int32_t x, int32_t y);
    virtual void OnMButtonDblClk(uint32_t keys, int32_t x, int32_t y);
    virtual void OnMButtonDown(uint32_t keys, int32_t x, int32_t y);
    virtual void OnMButtonUp(uint32_t keys, int32_t x, int32_t y);
    virtual void OnMouseMove(uint32_t keys, int32_t x, int32_t y);
    virtual void OnRButtonDblClk(uint32_t keys, int32_t x, int32_t y);
    virtual void OnRButtonDown(uint32_t keys, int32_t x, int32_t y);
    virtual void OnRButtonUp(uint32_t keys, int32_t x, int32_t y);
    virtual void OnVScroll(uint32_t code, uint32_t position, KGuiWindow* scroll);
    virtual void OnCaptureChanged(KGuiWindow* newCapture);
    // The client rectangle is the window rectangle less the state-0 background's margins.
    virtual void OnNcCalcSize(bool calcValid, KGuiNcCalcSizeParams* params);
    // region in client coordinates; each of its rectangles becomes the viewport in turn.
    virtual void DrawBackgroundInRegion(KGfxSurface* surface, KGfxRegion& region);

    // Marks the whole window for repainting; nothing for a hidden window.
    void Invalidate();
    bool ModifyStyle(uint32_t remove, uint32_t add);
    bool ModifyStyleEx(uint32_t remove, uint32_t add);
    void GetWindowRect(KGfxRect& rect) const;
    // {0, 0, client width, client height}.
    void GetClientRect(KGfxRect& rect) const;
    // The window rectangle in screen coordinates cut by every ancestor's window rectangle.
    void GetVisibleRect(KGfxRect& rect) const;
    // A right or bottom of 0 stays 0.
    void ClientToScreen(KGfxRect& rect) const;
    void ScreenToClient(int32_t& x, int32_t& y) const;
    void ScreenToClient(KGfxRect& rect) const;
    // The screen position of the client area's top-left corner.
    void GetClientOrigin(int32_t& x, int32_t& y) const;
    void SetScrollOrigin(int32_t& oldX, int32_t& oldY, int32_t x, int32_t y);
    KGfxElement* GetBackgroundElement(int32_t state) const;
    void SetBackgroundElement(int32_t state, KGfxElement* element);
    void SetBackgroundAnimation(int32_t state, KGfxAnimation* animation);
    // Colours packed red | green << 8 | blue << 16.
    bool SetSolidBackground(int32_t state, uint32_t fillColour, bool border, uint32_t borderColour);
    KGuiResult SendToSelf(uint32_t message, KGuiWParam wParam, KGuiLParam lParam);

    bool IsCreated() const { return m_created != 0; }
    int32_t GetId() const { return m_id; }
    void SetId(int32_t id) { m_id = id; }
    uint32_t GetStyle() const { return m_style; }
    uint32_t GetExStyle() const { return m_exStyle; }
    bool IsVisible() const { return (m_style & WS_VISIBLE) != 0; }
    bool IsDisabled() const { return (m_style & WS_DISABLED) != 0; }
    KGuiWindow* GetParent() const { return m_parent; }
    KGuiWindow* GetOwner() const { return m_owner; }
    void SetOwner(KGuiWindow* owner) { m_owner = owner; }
    KGuiWindow* GetFirstChild() const { return m_firstChild; }
    KGuiWindow* GetLastChild() const { return m_lastChild; }
    KGuiWindow* GetNextSibling() const { return m_nextSibling; }
    KGuiWindow* GetPrevSibling() const { return m_prevSibling; }
    const KGfxRect& GetWindowRectInParent() const { return m_windowRect; }
    const KGfxRect& GetClientRectInParent() const { return m_clientRect; }
    int32_t GetStateIndex() const { return m_stateIndex; }
    void SetStateIndex(int32_t state) { m_stateIndex = state; }
    int32_t GetAlignmentX() const { return m_alignX; }
    int32_t GetAlignmentY() const { return m_alignY; }
    int32_t GetScrollX() const { return m_scrollX; }
    int32_t GetScrollY() const { return m_scrollY; }
    bool NeedsPaint() const { return m_needsPaint != 0; }
    KGfxRegion& GetUpdateRegion() { return m_updateRegion; }

    // The GUI class registry: description names (case matters) to class records.
    static void RegisterClass(const char* name, const KSysClassRecord* record);
    static const KSysClassRecord* FindClass(const char* name);
    // The window classes, then the display elements and the GUI element kinds.
    static void RegisterGuiClasses();

protected:
    static KGuiManager& Manager();
    // WM_COMMAND to the owner: the ID in the low word, code in the high word, this window as
    // lParam.
    KGuiResult NotifyOwner(uint32_t code);
    // WM_NOTIFY with {this, ID, code, other} to the owner; its result word.
    KGuiResult NotifyOwnerOf(uint32_t code, KGuiWindow* other = nullptr);
    // The largest width and height of the four background elements (0 when none is positive).
    int32_t LargestBackgroundWidth() const;
    int32_t LargestBackgroundHeight() const;
    int32_t ClientWidth() const;
    int32_t ClientHeight() const;
    // The client area in screen coordinates, zero right and bottom kept (text-block rectangles).
    KGfxRect ClientAreaOnScreen() const;

private:
    friend class KGuiManager;
    friend class KGuiWindowWatch;

    KGuiResult HandleMouse(uint32_t message, KGuiWParam wParam, KGuiLParam lParam);
    KGuiResult HandleDestroy();
    void ReadRect(const KSysScriptValue& rect, bool& hasRight, bool& hasBottom);
    void ReadBackgroundElements(const KSysScriptValue& list);

    int32_t m_created = 0;
    int32_t m_needsPaint = 1;
    int32_t m_id = -1;
    int32_t m_savedEnabled = 0;
    int32_t m_savedValid = 0;
    KGuiWindow* m_parent = nullptr;
    KGuiWindow* m_owner = nullptr;
    int32_t m_scrollX = 0;
    int32_t m_scrollY = 0;
    int32_t m_stateIndex = 0;
    KGfxElement* m_background[kStateCount] = {};
    KGfxRect m_windowRect{};
    KGfxRect m_clientRect{};
    uint32_t m_style = WS_VISIBLE;
    uint32_t m_exStyle = 0;
    int32_t m_alignX = 0;
    int32_t m_alignY = 0;
    KGfxRegion m_updateRegion;
    KGuiWindow* m_nextSibling = nullptr;
    KGuiWindow* m_prevSibling = nullptr;
    KGuiWindow* m_firstChild = nullptr;
    KGuiWindow* m_lastChild = nullptr;
    KGuiWindow* m_paintNext = nullptr;
    KGuiWindow* m_paintPrev = nullptr;
    KGuiWindow* m_chainNext = nullptr;
    KGuiWindow* m_chainPrev = nullptr;
    KGuiWindow* m_pendingNext = nullptr;
    bool m_pendingDestroy = false;
    // Set while the manager destroys the window, so that a handler it calls meanwhile cannot
    // destroy it a second time.
    bool m_destroying = false;
    // The watches on this window, told when it is deleted.
    KGuiWindowWatch* m_watches = nullptr;
};

} // namespace Karvo
