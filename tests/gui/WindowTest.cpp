/*
 * Tests the base window: creation, client and background geometry, coordinate conversion, message
 * answers, painting state and destruction. Probe windows write their handler calls and deletions
 * to a shared log, so the tests compare both the manager's state and the order of events. Windows
 * created without a parent hang under the root. Many tests clear the log after building their
 * windows, so that only the action under test is left in it.
 */
#include "Gui/KGuiElementSolidRectangle.h"

#include "GuiTestSupport.h"

#include <gtest/gtest.h>

using namespace Karvo;
using namespace GuiTest;

namespace
{

using GuiWindow = GuiFixture;

// Makes a background whose margins set the client area apart from the window's edge. The size
// matters only where a window sizes itself to its background, so it defaults to zero.
KGuiElementSolidRectangle* Framed(int32_t marginX, int32_t marginY, int32_t width = 0,
                                  int32_t height = 0)
{
    auto* element = new KGuiElementSolidRectangle();
    element->SetMargins({marginX, marginY});
    element->SetSize(width, height);
    return element;
}

TEST_F(GuiWindow, ABorderedWindowKeepsItsClientSizeAndDrawsAWhiteFrame)
{
    auto screen = MakeScreen(40, 30);
    manager->SetScreenRect({0, 0, 40, 30});
    auto* window = new KGuiWindow();
    ASSERT_TRUE(window->Create(0, WS_VISIBLE | WS_BORDER, 10, 5, 20, 10, nullptr, 3));
    EXPECT_EQ(window->GetWindowRectInParent(), (KGfxRect{10, 5, 30, 15}));
    // The border takes no room: the client area equals the window rectangle, and the frame is
    // drawn over its outermost pixels.
    EXPECT_EQ(window->GetClientRectInParent(), (KGfxRect{10, 5, 30, 15}));
    EXPECT_EQ(window->GetOwner(), root);
    EXPECT_TRUE(window->IsCreated());
    root->colour = 0x1234;
    manager->Render(screen.get());
    EXPECT_EQ(ArtTest::Pixel(*screen, 10, 5), 0xFFFF);
    // Right and bottom edges are exclusive, so a window ending at 30,15 has its last pixel at
    // 29,14. The pixel at 9,5, just outside the left edge, must still show the root's colour.
    EXPECT_EQ(ArtTest::Pixel(*screen, 29, 14), 0xFFFF);
    EXPECT_EQ(ArtTest::Pixel(*screen, 15, 10), 0x0000);
    EXPECT_EQ(ArtTest::Pixel(*screen, 9, 5), 0x1234);
}

TEST_F(GuiWindow, ATransparentWindowWithoutBorderHasNoBackground)
{
    auto* window = new KGuiWindow();
    window->Create(WS_EX_TRANSPARENT, WS_VISIBLE, 0, 0, 10, 10, nullptr, 1);
    for (int32_t state = 0; state < KGuiWindow::kStateCount; ++state)
    {
        EXPECT_EQ(window->GetBackgroundElement(state), nullptr);
    }
    auto* bordered = new KGuiWindow();
    bordered->Create(WS_EX_TRANSPARENT, WS_VISIBLE | WS_BORDER, 0, 0, 10, 10, nullptr, 2);
    // The border style brings a background back even though the window is transparent.
    EXPECT_NE(bordered->GetBackgroundElement(0), nullptr);
}

TEST_F(GuiWindow, WindowProcAnswersByMessage)
{
    Probe* window = Make("window", nullptr, 0, 0, 10, 10);
    // The position and size messages carry pointers to these two structures, so they have to
    // outlive the loop. The flags ask for neither a move nor a resize.
    KGuiWindowPos pos = {window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE};
    KGuiSizePair size = {1, 1};
    const struct
    {
        uint32_t message;
        KGuiWParam wParam;
        KGuiLParam lParam;
        KGuiResult expected;
    } cases[] = {
        {WM_HSCROLL, 0, 0, 0},
        {WM_VSCROLL, 0, 0, 0},
        {WM_COMMAND, 0, 0, 0},
        {WM_MOVE, 0, 0, 1},
        {WM_SIZE, 0, 0, 1},
        {WM_CANCELMODE, 0, 0, 1},
        {WM_GETMINMAXINFO, reinterpret_cast<KGuiWParam>(&size), 0, 1},
        {WM_WINDOWPOSCHANGING, 0, KGuiToParam(&pos), 1},
        {WM_WINDOWPOSCHANGED, 0, KGuiToParam(&pos), 1},
        {WM_KEYDOWN, 1, 0, 1},
        {WM_KEYUP, 1, 0, 1},
        {WM_CHAR, 'a', 0, 1},
        {WM_MOUSEMOVE, 0, 0, 1},
        {WM_RBUTTONDOWN, 0, 0, 1},
        {WM_MBUTTONDBLCLK, 0, 0, 1},
        {WM_NOTIFY, 42, 0, 42},
        {0x0400, 0, 0, 0},
    };
    // With no notification structure passed, WM_NOTIFY answers its wParam, here 42. The next test
    // passes a structure and gets the handler's answer instead.
    for (const auto& test : cases)
    {
        EXPECT_EQ(window->SendToSelf(test.message, test.wParam, test.lParam), test.expected)
            << std::hex << test.message;
    }
    Probe* failing = new Probe("failing", log);
    // The handler's -1 makes Create fail, and a direct WM_CREATE passes the same -1 through. The
    // window is then deleted by hand because a failed creation leaves it with the caller.
    failing->createResult = -1;
    EXPECT_FALSE(failing->Create(0, WS_VISIBLE, 0, 0, 10, 10, nullptr, 1));
    EXPECT_EQ(failing->SendToSelf(WM_CREATE, 0, 0), -1);
    delete failing;
}

TEST_F(GuiWindow, WmNotifyAnswersTheResultWordTheHandlerLeaves)
{
    Probe* window = Make("window", nullptr, 0, 0, 10, 10);
    const KGuiResult answer = 5;
    // The probe holds a pointer to the answer, so the value must stay alive until the message has
    // been sent. The result is 5, not the wParam 9.
    window->notifyAnswer = &answer;
    KGuiNotify notify = {window, 9, 3, nullptr};
    EXPECT_EQ(window->SendToSelf(WM_NOTIFY, 9, KGuiToParam(&notify)), 5);
    EXPECT_TRUE(log.Has("window notify 3 from 9"));
}

TEST_F(GuiWindow, FocusChangesNotifyTheOwner)
{
    Probe* dialog = Make("dialog", nullptr, 0, 0, 100, 100);
    Probe* a = Make("a", dialog, 0, 0, 10, 10);
    Probe* b = Make("b", dialog, 20, 0, 10, 10);
    a->SetId(1);
    b->SetId(2);
    manager->SetFocus(a);
    manager->SetFocus(b);
    // Code 6 reports a gain and 7 a loss. Moving from the first window to the second sends the
    // loss before the new gain, and the ids set above tell the senders apart.
    EXPECT_EQ(log.With("dialog notify"),
              (std::vector<std::string>{"dialog notify 6 from 1", "dialog notify 7 from 1",
                                        "dialog notify 6 from 2"}));
}

TEST_F(GuiWindow, SettingAllBackgroundsRecomputesTheClientAreaAndOneStateDoesNot)
{
    auto* window = new KGuiWindow();
    window->Create(0, WS_VISIBLE, 10, 10, 40, 20, nullptr, 1);
    window->SetBackgroundElement(0, Framed(3, 2));
    // An element for one state leaves the client area as it was, despite its margins. The area is
    // worked out again only when all states are set at once.
    EXPECT_EQ(window->GetClientRectInParent(), (KGfxRect{10, 10, 50, 30}));
    window->SetBackgroundElement(KGuiWindow::kAllStates, Framed(3, 2));
    // The margins come off both sides: 10 + 3 = 13 and 50 - 3 = 47 across, 10 + 2 = 12 and 30 - 2
    // = 28 down.
    EXPECT_EQ(window->GetClientRectInParent(), (KGfxRect{13, 12, 47, 28}));
    KGfxRect rect = {0, 0, 10, 10};
    window->AdjustSizeForBackground(rect);
    // Growing for the background adds both margins to the far edges: 10 + 2 * 3 = 16 and 10 + 2 *
    // 2 = 14. GetNonClientSize then overwrites the rectangle with the margin sums alone.
    EXPECT_EQ(rect, (KGfxRect{0, 0, 16, 14}));
    window->GetNonClientSize(rect);
    EXPECT_EQ(rect, (KGfxRect{0, 0, 6, 4}));
    window->SetBackgroundElement(KGuiWindow::kAllStates, Framed(30, 30));
    // Margins of 30 on each side exceed the 40 by 20 window. The left edge moves to 40 and the
    // right would fall to 20, so it is held at the left edge; the client area becomes empty
    // instead of inverted.
    EXPECT_EQ(window->GetClientRectInParent(), (KGfxRect{40, 40, 40, 40}));
    KGfxRect client;
    window->GetClientRect(client);
    EXPECT_EQ(client, (KGfxRect{0, 0, 0, 0}));
}

TEST_F(GuiWindow, CreateGrowsTheWindowByTheBackgroundMargins)
{
    // A transparent window without a border keeps the background it has before creation.
    class Margined : public KGuiWindow
    {
    public:
        // Set in the constructor, the element is already there when Create works out the size.
        Margined() { SetBackgroundElement(0, Framed(4, 1)); }
    };
    auto* window = new Margined();
    window->Create(WS_EX_TRANSPARENT, WS_VISIBLE, 2, 3, 30, 10, nullptr, 1);
    // The size passed to Create is the client size: 30 + 2 * 4 = 38 and 10 + 2 * 1 = 12 make the
    // window, and taking the margins off again leaves 30 by 10.
    EXPECT_EQ(window->GetWindowRectInParent(), (KGfxRect{2, 3, 40, 15}));
    EXPECT_EQ(window->GetClientRectInParent(), (KGfxRect{6, 4, 36, 14}));
}

// Positions, sizes and margins from descriptions may be any integers: the rectangles stay within
// the coordinate limit and no sum leaves 32 bits.
TEST_F(GuiWindow, ExtremeRectanglesAndMarginsAreKeptWithinTheCoordinateLimit)
{
    constexpr int32_t kLimit = kGuiCoordinateLimit;
    auto* window = new KGuiWindow();
    window->Create(0, WS_VISIBLE, 0, 0, 10, 10, nullptr, 1);
    manager->SetWindowPos(window, nullptr, INT32_MAX - 5, INT32_MIN, INT32_MAX, INT32_MAX,
                          SWP_NOZORDER);
    // The size is limited as well as the position. The bottom is -kLimit plus a height cut to
    // kLimit, which is 0; an unlimited height would have pushed it to kLimit.
    EXPECT_EQ(window->GetWindowRectInParent(), (KGfxRect{kLimit, -kLimit, kLimit, 0}));
    manager->SetWindowPos(window, nullptr, -20, -20, 40, 30, SWP_NOZORDER);
    window->SetBackgroundElement(KGuiWindow::kAllStates, Framed(INT32_MAX, INT32_MIN));
    // The limit is applied after the sum, since -20 plus a margin already cut to kLimit would stop
    // short of it. The right edge, 20 - INT32_MAX, falls far below the left one and is raised to
    // it.
    EXPECT_EQ(window->GetClientRectInParent(), (KGfxRect{kLimit, -kLimit, kLimit, kLimit}));
    KGfxRect rect = {0, 0, INT32_MAX, 10};
    window->AdjustSizeForBackground(rect);
    // Unlike the client area, this result may be inverted: 10 plus twice INT32_MIN is held at
    // -kLimit, below the top edge of 0.
    EXPECT_EQ(rect, (KGfxRect{0, 0, kLimit, -kLimit}));
    int32_t oldX;
    int32_t oldY;
    window->SetScrollOrigin(oldX, oldY, INT32_MIN, INT32_MAX);
    EXPECT_EQ(window->GetScrollX(), -kLimit);
    EXPECT_EQ(window->GetScrollY(), kLimit);
    KGfxRect visible;
    // Nothing is compared from here on; the visible rectangle and a render only have to get
    // through these extreme values.
    window->GetVisibleRect(visible);
    auto screen = MakeScreen();
    manager->Render(screen.get());
}

TEST_F(GuiWindow, SizeToBackgroundTakesTheLargestElement)
{
    auto* window = new KGuiWindow();
    window->Create(0, WS_VISIBLE, 5, 5, 1, 1, nullptr, 1);
    window->SetBackgroundElement(0, Framed(0, 0, 30, 4));
    window->SetBackgroundElement(2, Framed(0, 0, 12, 9));
    window->SizeToBackground();
    // Each direction takes its own maximum over the states: width 30 from state 0 and height 9
    // from state 2, giving 35,14 from the corner at 5,5.
    EXPECT_EQ(window->GetWindowRectInParent(), (KGfxRect{5, 5, 35, 14}));
}

TEST_F(GuiWindow, CoordinatesFollowTheAncestors)
{
    Probe* parent = Make("parent", nullptr, 100, 100, 50, 50);
    Probe* child = Make("child", parent, 40, 10, 30, 20);
    KGfxRect rect;
    child->GetWindowRect(rect);
    EXPECT_EQ(rect, (KGfxRect{140, 110, 170, 130}));
    child->GetVisibleRect(rect);
    // The child reaches to 170, but its parent ends at 100 + 50 = 150, so the visible part is cut
    // there.
    EXPECT_EQ(rect, (KGfxRect{140, 110, 150, 130}));
    rect = {1, 2, 0, 5};
    child->ClientToScreen(rect);
    // A zero right edge stays zero instead of becoming 140, while the other three edges move by
    // the child's screen position of 140,110.
    EXPECT_EQ(rect, (KGfxRect{141, 112, 0, 115}));
    rect = {150, 120, 160, 0};
    child->ScreenToClient(rect);
    // The zero bottom edge ends at the converted top, 120 - 110 = 10, and not at -110.
    EXPECT_EQ(rect, (KGfxRect{10, 10, 20, 10}));
    int32_t x = 145;
    int32_t y = 111;
    child->ScreenToClient(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 1);
    EXPECT_TRUE(child->HitTest(149, 129));
    // The point lies within the child's own rectangle but on the parent's exclusive right edge, so
    // hits follow the visible part.
    EXPECT_FALSE(child->HitTest(150, 120));
    int32_t oldX = -1;
    int32_t oldY = -1;
    child->SetScrollOrigin(oldX, oldY, 3, 4);
    // The second call hands back the origin it replaces, which is how the 3 and 4 set before come
    // out.
    child->SetScrollOrigin(oldX, oldY, 0, 0);
    EXPECT_EQ(oldX, 3);
    EXPECT_EQ(oldY, 4);
}

TEST_F(GuiWindow, InvalidatingAHiddenWindowChangesNothing)
{
    auto screen = MakeScreen();
    Probe* window = Make("window", nullptr, 0, 0, 10, 10, 0);
    // This render uses up the repaint left from building the windows; otherwise the pending flag
    // could not show what Invalidate does.
    manager->Render(screen.get());
    EXPECT_FALSE(manager->IsRepaintPending());
    window->Invalidate();
    EXPECT_FALSE(manager->IsRepaintPending());
    EXPECT_EQ(window->GetUpdateRegion().GetType(), KGfxRegionEmpty);
    manager->ShowWindow(window, 1);
    window->Invalidate();
    EXPECT_TRUE(manager->IsRepaintPending());
    EXPECT_TRUE(window->NeedsPaint());
}

TEST_F(GuiWindow, WmMoveUnpacksItsPointAsPacked)
{
    Probe* window = Make("window", nullptr, 0, 0, 10, 10);
    log.Clear();
    manager->SetWindowPos(window, nullptr, -3, -2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // The result fits a point packed as y * 65536 + x: -2 * 65536 - 3 equals -3 * 65536 + 65533.
    // The low word is read unsigned as 65533, and the borrow from the negative x turns y from -2
    // into -3.
    EXPECT_EQ(log.With("window move to"), (std::vector<std::string>{"window move to 65533,-3"}));
}

// Destroying and closing remove the whole subtree at once: no child is left pointing at a freed
// parent, and no handler of the WM_DESTROY path runs.
TEST_F(GuiWindow, DestroyAndCloseRemoveTheWholeSubtree)
{
    for (const bool close : {false, true})
    {
        Probe* dialog = Make("dialog", nullptr, 10, 10, 100, 100);
        Probe* child = Make("child", dialog, 0, 0, 50, 50);
        Probe* grandchild = Make("grandchild", child, 0, 0, 10, 10);
        Probe* other = Make("other", nullptr, 0, 0, 10, 10);
        // Focus, capture, hover, a queued message and a deferred destruction all refer to windows
        // of the subtree, so each place where the manager could keep a stale pointer is filled
        // first.
        manager->SetFocus(grandchild);
        manager->SetCapture(child);
        manager->SetHover(grandchild);
        manager->PostMessage(grandchild, WM_KEYDOWN, 1, 0);
        manager->DeferDestroyWindow(child);
        log.Clear();
        close ? dialog->Close() : dialog->Destroy();
        EXPECT_EQ(log.Count("dialog deleted"), 1);
        EXPECT_EQ(log.Count("child deleted"), 1);
        EXPECT_EQ(log.Count("grandchild deleted"), 1);
        EXPECT_TRUE(log.With("dialog destroy").empty());
        EXPECT_TRUE(log.With("child destroy").empty());
        EXPECT_EQ(manager->GetFocus(), nullptr);
        EXPECT_EQ(manager->GetCapture(), nullptr);
        EXPECT_EQ(manager->GetHover(), nullptr);
        EXPECT_EQ(manager->GetQueuedMessageCount(), 0);
        EXPECT_EQ(root->GetLastChild(), other);
        // Dispatching would carry out the deferred destruction of the child; the count staying at
        // 1 shows that its entry went with the subtree.
        manager->DispatchMessages();
        EXPECT_EQ(log.Count("child deleted"), 1);
        // Leaves the root without children for the second round, which takes the other of the two
        // calls.
        other->Destroy();
    }
}

TEST_F(GuiWindow, WmDestroyRunsOnDestroyForTheWindowAndEveryChildFirst)
{
    Probe* dialog = Make("dialog", nullptr, 0, 0, 100, 100);
    Make("a", dialog, 0, 0, 10, 10);
    Make("b", dialog, 0, 0, 10, 10);
    log.Clear();
    EXPECT_EQ(manager->SendMessage(dialog, WM_DESTROY, 0, 0), 1);
    // The dialog's handler runs while its children still exist. Then each child is handled and
    // deleted in turn, and the dialog itself is deleted last.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"dialog destroy", "a destroy", "a deleted",
                                                   "b destroy", "b deleted", "dialog deleted"}));
}

// A child whose own handling swallows WM_DESTROY still goes, so its parent's destruction ends.
TEST_F(GuiWindow, AChildThatKeepsItselfOnWmDestroyGoesAnyway)
{
    class Stubborn : public Probe
    {
    public:
        using Probe::Probe;
        KGuiResult WindowProc(uint32_t message, KGuiWParam wParam, KGuiLParam lParam) override
        {
            // Answers the message without passing it on, so OnDestroy never runs; hence the log
            // has no "stubborn destroy" line, only the deletion.
            return message == WM_DESTROY ? 1 : Probe::WindowProc(message, wParam, lParam);
        }
    };
    Probe* dialog = Make("dialog", nullptr, 0, 0, 100, 100);
    auto* stubborn = new Stubborn("stubborn", log);
    stubborn->Create(0, WS_VISIBLE, 0, 0, 10, 10, dialog, 1);
    log.Clear();
    manager->SendMessage(dialog, WM_DESTROY, 0, 0);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"dialog destroy", "stubborn deleted", "dialog deleted"}));
}

// Windows owned by a dying window go with their own children; a window they own goes too.
TEST_F(GuiWindow, OwnedWindowsAreDestroyedWithTheirChildren)
{
    Probe* dialog = Make("dialog", nullptr, 0, 0, 100, 100);
    Probe* popup = Make("popup", nullptr, 100, 0, 50, 50);
    Probe* popupChild = Make("popupChild", popup, 0, 0, 10, 10);
    Probe* tip = Make("tip", nullptr, 200, 0, 20, 20);
    // The popup and the tip are children of the root, tied to the dialog by ownership alone: the
    // dialog owns the popup, which owns the tip. Destruction has to follow that chain as well as
    // the child links.
    popup->SetOwner(dialog);
    tip->SetOwner(popup);
    manager->SetFocus(popupChild);
    manager->DeferDestroyWindow(popupChild);
    log.Clear();
    manager->DestroyWindowNow(dialog);
    for (const char* name : {"dialog", "popup", "popupChild", "tip"})
    {
        EXPECT_EQ(log.Count(std::string(name) + " deleted"), 1) << name;
    }
    EXPECT_TRUE(log.With("popup destroy").empty());
    EXPECT_EQ(manager->GetFocus(), nullptr);
    EXPECT_EQ(root->GetFirstChild(), nullptr);
    manager->DispatchMessages();
    EXPECT_EQ(log.Count("popupChild deleted"), 1);
}

// A failed creation takes back what it linked and registered, children made in OnCreate
// included, and a later Destroy only deletes the window.
TEST_F(GuiWindow, AFailedCreateLeavesNothingLinked)
{
    Probe* failing = new Probe("failing", log);
    failing->createResult = -1;
    // Runs during the creation, before the failure is known, so a child and the focus on it
    // already exist when Create has to undo its work.
    failing->onCreate = [this](Probe& self)
    {
        Probe* inner = Make("inner", &self, 0, 0, 5, 5);
        manager->SetFocus(inner);
    };
    EXPECT_FALSE(failing->Create(0, WS_VISIBLE, 0, 0, 10, 10, nullptr, 1));
    EXPECT_FALSE(failing->IsCreated());
    EXPECT_EQ(log.Count("inner deleted"), 1);
    EXPECT_EQ(failing->GetFirstChild(), nullptr);
    EXPECT_EQ(failing->GetParent(), nullptr);
    EXPECT_EQ(root->GetFirstChild(), nullptr);
    EXPECT_EQ(manager->GetFocus(), nullptr);
    EXPECT_FALSE(manager->IsWindowInTree(failing));
    EXPECT_EQ(manager->GetPaintList(), root);
    log.Clear();
    failing->Destroy();
    // The window was already out of the tree, so Destroy runs no handler and logs a single line.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"failing deleted"}));
    EXPECT_EQ(root->GetFirstChild(), nullptr);
}

TEST_F(GuiWindow, SolidAndAnimationBackgroundsAreMadeForTheState)
{
    auto* window = new KGuiWindow();
    window->Create(0, WS_VISIBLE, 0, 0, 10, 10, nullptr, 1);
    EXPECT_TRUE(window->SetSolidBackground(2, 0x0000FF, true, 0x00FF00));
    auto* solid = dynamic_cast<KGuiElementSolidRectangle*>(window->GetBackgroundElement(2));
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->GetFillColour(), 0x0000FFu);
    EXPECT_TRUE(solid->HasBorder());
    EXPECT_EQ(solid->GetBorderColour(), 0x00FF00u);
    // A count of 1 means the window is the element's only holder; a further reference left over
    // from making it would keep it alive after the window.
    EXPECT_EQ(solid->GetRefCount(), 1);
    // A null animation still produces an element for the state.
    window->SetBackgroundAnimation(1, nullptr);
    ASSERT_NE(window->GetBackgroundElement(1), nullptr);
    EXPECT_STREQ(window->GetBackgroundElement(1)->GetClassName(), "KGfxElementAnimation");
}

} // namespace
