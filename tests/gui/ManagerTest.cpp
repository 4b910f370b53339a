/*
 * Tests how the window manager routes messages and keeps its focus, capture, hover, message queue,
 * pending destructions, stacking order and dirty region consistent. Probe windows write what they
 * are told into a shared log, and many tests compare that log line by line, because the order of
 * the notices matters as much as the final state. Several probes get handlers that close windows
 * or move the focus in the middle of a change, to show that the manager copes with its own state
 * shifting under it. Windows made without a parent become children of the fixture's root.
 */
#include "Gfx/KGfxElement.h"

#include "GuiTestSupport.h"

#include <gtest/gtest.h>

using namespace Karvo;
using namespace GuiTest;

namespace
{

using GuiManager = GuiFixture;

// The button's client origin is 100 + 10, 50 + 20, so 115,75 arrives as 5,5. A move alone sets no
// focus; the press does, and the window hears of the focus as well as of the press.
TEST_F(GuiManager, AClickFocusesTheWindowUnderThePointerAndArrivesInClientCoordinates)
{
    Probe* dialog = Make("dialog", nullptr, 100, 50, 200, 150);
    Probe* button = Make("button", dialog, 10, 20, 50, 30);
    log.Clear();
    EXPECT_EQ(Mouse(WM_MOUSEMOVE, 115, 75), 1);
    EXPECT_EQ(manager->GetFocus(), nullptr);
    EXPECT_TRUE(log.Has("button move 5,5"));
    EXPECT_EQ(Mouse(WM_LBUTTONDOWN, 115, 75), 1);
    EXPECT_EQ(manager->GetFocus(), button);
    EXPECT_TRUE(log.Has("button setfocus from none"));
    EXPECT_TRUE(log.Has("button down 5,5"));
    EXPECT_EQ(manager->GetHover(), button);
}

TEST_F(GuiManager, MouseMessagesWithNobodyUnderThePointerAnswerMinusOne)
{
    // With the root hidden, no window is left to be found at any point.
    manager->ShowWindow(root, 0);
    EXPECT_EQ(Mouse(WM_LBUTTONDOWN, 10, 10), -1);
    EXPECT_EQ(manager->SendMessage(nullptr, 0x020A, 0, 0), -1);
    EXPECT_EQ(manager->SendMessage(nullptr, WM_COMMAND, 0, 0), -1);
}

TEST_F(GuiManager, ThePointIsConvertedByEveryAncestorsClientOrigin)
{
    Probe* parent = Make("parent", nullptr, 100, 100, 100, 100);
    Probe* child = Make("child", parent, 10, 10, 10, 10);
    log.Clear();
    // The point is packed with y in the high 16 bits and x in the low ones, so this is 30,20. The
    // child's origin is 110,110, which gives -80,-90: a message sent straight to a window is
    // converted even when the point lies outside it.
    manager->SendMessage(child, WM_LBUTTONDOWN, 0, (20 << 16) | 30);
    EXPECT_TRUE(log.Has("child down -80,-90"));
}

TEST_F(GuiManager, TheCaptureWindowTakesEveryMouseMessageWithoutMovingTheFocus)
{
    Probe* left = Make("left", nullptr, 0, 0, 100, 100);
    Probe* right = Make("right", nullptr, 200, 0, 100, 100);
    // The probe is kept from taking the focus on a press, so that a change of focus seen here
    // could only come from the routing.
    left->focusOnDown = false;
    manager->SetFocus(right);
    manager->SetCapture(left);
    log.Clear();
    // The point lies over the right window, but the capture decides first. The left window starts
    // at 0,0, so its coordinates stay 250,50.
    Mouse(WM_LBUTTONDOWN, 250, 50);
    EXPECT_TRUE(log.Has("left down 250,50"));
    EXPECT_TRUE(log.With("right down").empty());
    EXPECT_EQ(manager->GetFocus(), right);
}

TEST_F(GuiManager, ReleasingTheCaptureInAHandlerMovesTheHoverToTheWindowUnderThePointer)
{
    Probe* left = Make("left", nullptr, 0, 0, 100, 100);
    Probe* right = Make("right", nullptr, 200, 0, 100, 100);
    left->releaseOnUp = true;
    manager->SetCapture(left);
    log.Clear();
    // The hover is settled after the handler has run. By then the capture is gone, and 250,50
    // belongs to the right window, so the left one is told to leave within the same message.
    Mouse(WM_LBUTTONUP, 250, 50);
    EXPECT_EQ(manager->GetCapture(), nullptr);
    EXPECT_EQ(manager->GetHover(), right);
    EXPECT_TRUE(log.Has("left leave to right"));
    EXPECT_TRUE(log.Has("right enter from left"));
}

TEST_F(GuiManager, KeyMessagesGoToAnEnabledFocusWindowOnly)
{
    EXPECT_EQ(Key(WM_KEYDOWN, kGuiKeyEnter), -1);
    Probe* edit = Make("edit", nullptr, 0, 0, 10, 10);
    manager->SetFocus(edit);
    log.Clear();
    EXPECT_EQ(Key(WM_KEYDOWN, kGuiKeyEnter, 3), 1);
    EXPECT_TRUE(log.Has("edit key 28 x3"));
    // This sets the style bit directly and doesn't go through EnableWindow, so the check has to
    // happen when the key is delivered.
    edit->ModifyStyle(0, WS_DISABLED);
    EXPECT_EQ(Key(WM_KEYDOWN, kGuiKeyEnter), -1);
}

TEST_F(GuiManager, ADisabledWindowUnderThePointerSwallowsTheClick)
{
    Probe* back = Make("back", nullptr, 0, 0, 100, 100);
    Probe* front = Make("front", nullptr, 0, 0, 50, 50);
    manager->EnableWindow(front, false);
    log.Clear();
    // The last argument of HitTest says whether a disabled window may be returned. With 0 the
    // answer is null and not the window behind, so a click can't fall through a disabled window.
    // 70,70 is outside the front window and reaches the back one normally.
    EXPECT_EQ(manager->HitTest(10, 10, 0), nullptr);
    EXPECT_EQ(manager->HitTest(10, 10, 1), front);
    EXPECT_EQ(manager->HitTest(70, 70, 0), back);
    EXPECT_EQ(Mouse(WM_LBUTTONDOWN, 10, 10), -1);
    EXPECT_EQ(manager->GetFocus(), nullptr);
    EXPECT_TRUE(log.With("back down").empty());
}

TEST_F(GuiManager, FocusCaptureAndHoverTellTheWindowsInvolved)
{
    Probe* a = Make("a", nullptr, 0, 0, 10, 10);
    Probe* b = Make("b", nullptr, 20, 0, 10, 10);
    manager->SetFocus(a);
    log.Clear();
    EXPECT_EQ(manager->SetFocus(b), a);
    // The old window hears of the loss first and its parent gets notice 7; then the new window
    // hears of the gain and the parent gets notice 6.
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"a cancelmode", "a killfocus to b", "root notify 7 from -1",
                                        "b setfocus from a", "root notify 6 from -1"}));
    log.Clear();
    EXPECT_EQ(manager->SetCapture(a), nullptr);
    EXPECT_EQ(manager->SetCapture(b), a);
    // A change of capture is told to the old holder and then to the new one, both times naming the
    // new one. Releasing the capture below tells nobody.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"a capture a", "a capture b", "b capture b"}));
    log.Clear();
    manager->SetHover(a);
    manager->SetHover(b);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"a enter from none", "a leave to b", "b enter from a"}));
    log.Clear();
    EXPECT_EQ(manager->ReleaseCapture(), 1);
    EXPECT_EQ(manager->GetCapture(), nullptr);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(GuiManager, FocusCaptureAndHoverRefuseDisabledAndHiddenWindowsByClearingTheField)
{
    Probe* a = Make("a", nullptr, 0, 0, 10, 10);
    Probe* hidden = Make("hidden", nullptr, 20, 0, 10, 10, 0);
    Probe* disabled = Make("disabled", nullptr, 40, 0, 10, 10, WS_VISIBLE | WS_DISABLED);
    // A refused window doesn't leave the old holder in place: the field becomes null, the call
    // answers null rather than the old window, and the old holder is told nothing. That is why the
    // three fields are set again in each round.
    for (Probe* refused : {hidden, disabled})
    {
        manager->SetFocus(a);
        manager->SetCapture(a);
        manager->SetHover(a);
        log.Clear();
        EXPECT_EQ(manager->SetFocus(refused), nullptr);
        EXPECT_EQ(manager->SetCapture(refused), nullptr);
        EXPECT_EQ(manager->SetHover(refused), nullptr);
        EXPECT_EQ(manager->GetFocus(), nullptr);
        EXPECT_EQ(manager->GetCapture(), nullptr);
        EXPECT_EQ(manager->GetHover(), nullptr);
        EXPECT_TRUE(log.lines.empty()) << refused->Name();
    }
}

// Records the values of the test messages in the order they arrive. The value 1 makes it post a 3
// to itself while it is still handling the message; the other values post nothing, so the queue
// runs dry.
class Reposter : public Probe
{
public:
    using Probe::Probe;
    KGuiResult WindowProc(uint32_t message, KGuiWParam wParam, KGuiLParam lParam) override
    {
        if (message == WM_USER_TEST)
        {
            order.push_back(static_cast<int>(wParam));
            if (wParam == 1)
            {
                Manager().PostMessage(this, WM_USER_TEST, 3, 0);
            }
            return 0;
        }
        return Probe::WindowProc(message, wParam, lParam);
    }
    static constexpr uint32_t WM_USER_TEST = 0x0400;
    std::vector<int> order;
};

TEST_F(GuiManager, AMessagePostedDuringTheDispatchIsDeliveredInTheSameCall)
{
    auto* window = new Reposter("window", log);
    window->Create(0, WS_VISIBLE, 0, 0, 10, 10, nullptr, 1);
    EXPECT_EQ(manager->PostMessage(window, Reposter::WM_USER_TEST, 1, 0), 1);
    manager->PostMessage(window, Reposter::WM_USER_TEST, 2, 0);
    manager->DispatchMessages();
    // The 3 is posted while 1 is handled, when 2 is already waiting, so it comes last but still
    // before DispatchMessages returns.
    EXPECT_EQ(window->order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(manager->GetQueuedMessageCount(), 0);
}

TEST_F(GuiManager, PostedMouseMessagesAreRoutedWhenDispatched)
{
    Probe* button = Make("button", nullptr, 10, 10, 20, 20);
    // No window is named, so the target is looked up at 15,15 when the message is dispatched and
    // not when it is posted.
    manager->PostMessage(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, KGuiMakePoint(15, 15));
    EXPECT_TRUE(log.With("button down").empty());
    manager->DispatchMessages();
    EXPECT_TRUE(log.Has("button down 5,5"));
    EXPECT_EQ(manager->GetFocus(), button);
}

TEST_F(GuiManager, PurgingKeepsTheOrderOfTheRestAndTheTail)
{
    auto* a = new Reposter("a", log);
    a->Create(0, WS_VISIBLE, 0, 0, 10, 10, nullptr, 1);
    auto* b = new Reposter("b", log);
    b->Create(0, WS_VISIBLE, 0, 0, 10, 10, nullptr, 2);
    manager->PostMessage(a, Reposter::WM_USER_TEST, 10, 0);
    manager->PostMessage(b, Reposter::WM_USER_TEST, 11, 0);
    manager->PostMessage(a, Reposter::WM_USER_TEST, 12, 0);
    manager->PostMessage(b, Reposter::WM_USER_TEST, 13, 0);
    // This leaves 10 and 12. The last entry, 13, is among those removed, so the end of the queue
    // has to fall back to 12, or the 14 posted next would be lost.
    manager->PurgeMessages(b);
    manager->PostMessage(a, Reposter::WM_USER_TEST, 14, 0);
    manager->DispatchMessages();
    EXPECT_EQ(a->order, (std::vector<int>{10, 12, 14}));
    EXPECT_TRUE(b->order.empty());
    manager->PostMessage(a, Reposter::WM_USER_TEST, 20, 0);
    // Null empties the queue for all windows, which drops 20. A message posted afterwards must
    // still be found from the start of the queue.
    manager->PurgeMessages(nullptr);
    manager->PostMessage(a, Reposter::WM_USER_TEST, 21, 0);
    manager->DispatchMessages();
    EXPECT_EQ(a->order, (std::vector<int>{10, 12, 14, 21}));
}

TEST_F(GuiManager, DeferredWindowsAreDestroyedAfterTheDispatchTheLastDeferredFirst)
{
    Probe* a = Make("a", nullptr, 0, 0, 10, 10);
    Probe* b = Make("b", nullptr, 0, 0, 10, 10);
    manager->DeferDestroyWindow(a);
    manager->DeferDestroyWindow(b);
    EXPECT_TRUE(log.With("a destroy").empty());
    log.Clear();
    manager->DispatchMessages();
    // The two windows are handled in reverse order of deferral, and each one is deleted before the
    // next is destroyed.
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"b destroy", "b deleted", "a destroy", "a deleted"}));
}

TEST_F(GuiManager, AWindowDeferredTwiceIsDestroyedOnce)
{
    Probe* a = Make("a", nullptr, 0, 0, 10, 10);
    manager->DeferDestroyWindow(a);
    manager->DeferDestroyWindow(a);
    manager->DispatchMessages();
    EXPECT_EQ(log.Count("a destroy"), 1);
    EXPECT_EQ(log.Count("a deleted"), 1);
}

TEST_F(GuiManager, APendingWindowDestroyedMeanwhileLeavesThePendingList)
{
    // Each way a pending window can go before the dispatch; freed memory is never touched.
    const std::vector<std::function<void(KGuiManager&, Probe*, Probe*)>> ways = {
        [](KGuiManager& gui, Probe*, Probe* child) { gui.DestroyWindowNow(child); },
        [](KGuiManager& gui, Probe*, Probe* child) { gui.SendMessage(child, WM_DESTROY, 0, 0); },
        [](KGuiManager& gui, Probe* parent, Probe*) { gui.SendMessage(parent, WM_DESTROY, 0, 0); },
        [](KGuiManager&, Probe* parent, Probe*) { parent->Destroy(); },
        [](KGuiManager&, Probe* parent, Probe*) { parent->Close(); },
    };
    for (size_t way = 0; way < ways.size(); ++way)
    {
        Probe* parent = Make("parent", nullptr, 0, 0, 50, 50);
        Probe* child = Make("child", parent, 0, 0, 10, 10);
        Probe* other = Make("other", nullptr, 0, 0, 10, 10);
        // The other window is deferred first and must still be destroyed exactly once, so taking
        // the child out may not cut off the rest of the pending list.
        manager->DeferDestroyWindow(other);
        manager->DeferDestroyWindow(child);
        log.Clear();
        ways[way](*manager, parent, child);
        EXPECT_EQ(log.Count("child deleted"), 1) << way;
        manager->DispatchMessages();
        EXPECT_EQ(log.Count("child deleted"), 1) << way;
        EXPECT_EQ(log.Count("other deleted"), 1) << way;
        // Where only the child was removed, the parent is still alive and is cleared away before
        // the next round makes windows of the same names.
        if (log.Count("parent deleted") == 0)
        {
            parent->Destroy();
        }
    }
}

TEST_F(GuiManager, AWindowThatLeftTheTreeIsNotDestroyedByTheDispatch)
{
    Probe* a = Make("a", nullptr, 0, 0, 10, 10);
    manager->DeferDestroyWindow(a);
    // Taking the root away puts the pending window outside the manager's tree. The dispatch then
    // has to leave it alone, although it has not been deleted.
    manager->SetRootWindow(nullptr);
    manager->DispatchMessages();
    EXPECT_TRUE(log.With("a destroy").empty());
    manager->SetRootWindow(root);
}

TEST_F(GuiManager, DestroyedWindowsLeaveNothingBehind)
{
    auto screen = MakeScreen();
    Probe* a = Make("a", nullptr, 5, 5, 10, 10);
    // Rendering first empties the dirty region, so the box found later can come only from the
    // destroyed window: 5 + 10 = 15 on both axes.
    manager->Render(screen.get());
    manager->SetFocus(a);
    manager->SetCapture(a);
    manager->SetHover(a);
    manager->PostMessage(a, WM_KEYDOWN, 1, 0);
    manager->DestroyWindowNow(a);
    EXPECT_EQ(manager->GetFocus(), nullptr);
    EXPECT_EQ(manager->GetCapture(), nullptr);
    EXPECT_EQ(manager->GetHover(), nullptr);
    EXPECT_EQ(manager->GetQueuedMessageCount(), 0);
    KGfxRect dirty;
    manager->GetDirtyRegion().GetBox(dirty);
    EXPECT_EQ(dirty, (KGfxRect{5, 5, 15, 15}));
    manager->DestroyWindowNow(root);
    EXPECT_EQ(manager->GetRootWindow(), nullptr);
}

TEST_F(GuiManager, APopUpThatClosesItselfOnLosingTheFocusIsToldOnceAndTheFocusMovesOn)
{
    Probe* popup = Make("popup", nullptr, 0, 0, 10, 10);
    Probe* other = Make("other", nullptr, 20, 0, 10, 10);
    popup->onKillFocus = [](Probe& self) { self.Close(); };
    manager->SetFocus(popup);
    log.Clear();
    // The old focus window no longer exists when the call returns, so the answer is null and not a
    // pointer to it. For the same reason the new window is told "from none", and the parent gets
    // no notice 7.
    EXPECT_EQ(manager->SetFocus(other), nullptr);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"popup cancelmode", "popup killfocus to other",
                                                   "popup deleted", "other setfocus from none",
                                                   "root notify 6 from -1"}));
    EXPECT_EQ(manager->GetFocus(), other);
}

TEST_F(GuiManager, AFocusWindowDestroyedFromOutsideIsToldOnceEvenWhenItsHandlerClosesIt)
{
    for (const bool deferred : {false, true})
    {
        Probe* popup = Make("popup", nullptr, 0, 0, 10, 10);
        // Destroying the focus window makes it lose the focus, and its handler then asks to close
        // the window that is already being destroyed. That second request must neither repeat the
        // notice nor delete the window twice.
        popup->onKillFocus = [](Probe& self) { self.Close(); };
        manager->SetFocus(popup);
        log.Clear();
        if (deferred)
        {
            manager->DeferDestroyWindow(popup);
            manager->DispatchMessages();
        }
        else
        {
            manager->DestroyWindowNow(popup);
        }
        EXPECT_EQ(log.Count("popup killfocus to none"), 1) << deferred;
        EXPECT_EQ(log.Count("popup deleted"), 1) << deferred;
        EXPECT_EQ(manager->GetFocus(), nullptr);
    }
}

TEST_F(GuiManager, AFocusChangeThatTheOldWindowRedirectsIsNotUndone)
{
    Probe* a = Make("a", nullptr, 0, 0, 10, 10);
    Probe* b = Make("b", nullptr, 20, 0, 10, 10);
    Probe* c = Make("c", nullptr, 40, 0, 10, 10);
    Probe* d = Make("d", nullptr, 60, 0, 10, 10);
    a->onKillFocus = [&](Probe&) { manager->SetFocus(c); };
    manager->SetFocus(a);
    log.Clear();
    // The handler of a moves the focus to c while the change to b is still under way. The inner
    // change wins: b hears nothing, and a is not told of its loss a second time. The answer is
    // still a, since that window is alive.
    EXPECT_EQ(manager->SetFocus(b), a);
    EXPECT_EQ(manager->GetFocus(), c);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"a cancelmode", "a killfocus to b",
                                                   "c setfocus from a", "root notify 6 from -1"}));
    // The old window's handler destroys the window that was to get the focus.
    c->onKillFocus = [&](Probe&) { d->Close(); };
    log.Clear();
    EXPECT_EQ(manager->SetFocus(d), c);
    EXPECT_EQ(manager->GetFocus(), nullptr);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"c cancelmode", "c killfocus to d", "d deleted"}));
}

// A handler that throws out of a focus change (a menu that cannot be built ends the program so)
// leaves no record of the change behind for the windows destroyed afterwards.
TEST_F(GuiManager, AFocusHandlerThatThrowsLeavesNoFocusChangeBehind)
{
    Probe* a = Make("a", nullptr, 0, 0, 10, 10);
    Probe* b = Make("b", nullptr, 20, 0, 10, 10);
    manager->SetFocus(a);
    // The handler throws only once, so that the destruction below can run the same handler to its
    // end.
    bool thrown = false;
    a->onKillFocus = [&](Probe&)
    {
        if (!thrown)
        {
            thrown = true;
            throw 7;
        }
    };
    EXPECT_THROW(manager->SetFocus(b), int);
    // The exception leaves the focus where it was. Destroying a must therefore tell it of the loss
    // again, even though it was told once during the failed change.
    EXPECT_EQ(manager->GetFocus(), a);
    log.Clear();
    manager->DestroyWindowNow(a);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"a cancelmode", "a killfocus to none", "a deleted"}));
    EXPECT_EQ(manager->SetFocus(b), nullptr);
    EXPECT_EQ(manager->GetFocus(), b);
}

TEST_F(GuiManager, CaptureAndHoverWindowsThatCloseThemselvesWhenTheyLoseItGoOnce)
{
    Probe* a = Make("a", nullptr, 0, 0, 10, 10);
    manager->SetCapture(a);
    // The handler is set after the capture, because a window is also told when it gains the
    // capture and would close itself at once.
    a->onCaptureChanged = [](Probe& self) { self.Close(); };
    log.Clear();
    manager->DestroyWindowNow(a);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"a capture none", "a deleted"}));
    EXPECT_EQ(manager->GetCapture(), nullptr);

    // The old capture window destroys the new one while it learns of the change.
    Probe* b = Make("b", nullptr, 0, 0, 10, 10);
    Probe* c = Make("c", nullptr, 20, 0, 10, 10);
    manager->SetCapture(b);
    b->onCaptureChanged = [&](Probe&) { c->Close(); };
    log.Clear();
    EXPECT_EQ(manager->SetCapture(c), b);
    // The new holder is already recorded when the old one is told. Closing c from there therefore
    // tells it that the capture went to none before it is deleted, and the field ends up null.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"b capture c", "c capture none", "c deleted"}));
    EXPECT_EQ(manager->GetCapture(), nullptr);
}

TEST_F(GuiManager, DisablingAWindowDisablesItsSubtreeAndEnablingRestoresEachWindow)
{
    Probe* dialog = Make("dialog", nullptr, 0, 0, 100, 100);
    Probe* on = Make("on", dialog, 0, 0, 10, 10);
    Probe* off = Make("off", dialog, 20, 0, 10, 10);
    Probe* inner = Make("inner", on, 0, 0, 5, 5);
    // This window is disabled on its own before its parent is. Enabling the parent again must not
    // wake it, while the others, disabled only through the parent, come back.
    manager->EnableWindow(off, false);
    manager->SetFocus(on);
    manager->EnableWindow(dialog, false);
    // The focus was on a child, and disabling its parent is enough to clear it.
    EXPECT_EQ(manager->GetFocus(), nullptr);
    for (Probe* window : {dialog, on, off, inner})
    {
        EXPECT_TRUE(window->IsDisabled()) << window->Name();
        EXPECT_EQ(window->GetStateIndex(), KGuiWindow::StateDisabled);
    }
    log.Clear();
    manager->EnableWindow(dialog, true);
    EXPECT_FALSE(dialog->IsDisabled());
    EXPECT_FALSE(on->IsDisabled());
    EXPECT_FALSE(inner->IsDisabled());
    EXPECT_TRUE(off->IsDisabled());
    EXPECT_EQ(on->GetStateIndex(), KGuiWindow::StateNormal);
    EXPECT_TRUE(log.Has("off enable 0"));
    EXPECT_TRUE(log.Has("on enable 1"));
}

TEST_F(GuiManager, BringingAGrandchildToTheTopRaisesItsAncestorsToo)
{
    Probe* a = Make("a", nullptr, 0, 0, 100, 100);
    Make("b", nullptr, 0, 0, 100, 100);
    Probe* child = Make("child", a, 0, 0, 50, 50);
    Make("sibling", a, 0, 0, 50, 50);
    Probe* grandchild = Make("grandchild", child, 0, 0, 10, 10);
    Make("cousin", child, 0, 0, 10, 10);
    // The last child is the topmost one. Later siblings were made on both levels and covered the
    // grandchild's branch, so raising it alone would leave its ancestors underneath. The paint
    // list then starts with the grandchild.
    manager->BringWindowToTop(grandchild);
    EXPECT_EQ(child->GetLastChild(), grandchild);
    EXPECT_EQ(a->GetLastChild(), child);
    EXPECT_EQ(root->GetLastChild(), a);
    EXPECT_EQ(manager->GetPaintList(), grandchild);
}

TEST_F(GuiManager, InsertAfterBottomMakesTheWindowTheFirstChild)
{
    Probe* a = Make("a", nullptr, 0, 0, 10, 10);
    Probe* b = Make("b", nullptr, 0, 0, 10, 10);
    Probe* c = Make("c", nullptr, 0, 0, 10, 10);
    // The order a, b, c becomes c, a, b. With the two flags set, the zeros for position and size
    // are ignored. Inserting after b next puts c back on top.
    manager->SetWindowPos(c, kGuiInsertAtBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(root->GetFirstChild(), c);
    EXPECT_EQ(c->GetNextSibling(), a);
    EXPECT_EQ(root->GetLastChild(), b);
    manager->SetWindowPos(c, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(root->GetLastChild(), c);
    EXPECT_EQ(c->GetPrevSibling(), b);
}

TEST_F(GuiManager, GetWindowWalksChildrenAndSiblings)
{
    Probe* a = Make("a", nullptr, 0, 0, 10, 10);
    Probe* b = Make("b", nullptr, 0, 0, 10, 10);
    Probe* c = Make("c", nullptr, 0, 0, 10, 10);
    b->SetId(7);
    const struct
    {
        KGuiWindow* window;
        uint32_t code;
        KGuiWindow* expected;
    } cases[] = {
        {root, 0, c}, {b, 1, c},       {b, 2, a},       {b, 3, a},
        {b, 4, c},    {a, 3, nullptr}, {b, 5, nullptr}, {nullptr, 0, nullptr},
    };
    for (const auto& test : cases)
    {
        EXPECT_EQ(manager->GetWindow(test.window, test.code), test.expected) << test.code;
    }
    EXPECT_EQ(manager->GetDlgItem(root, 7), b);
    EXPECT_EQ(manager->GetDlgItem(root, 8), nullptr);
}

TEST_F(GuiManager, TabStopsFollowTheSiblingsAndWrap)
{
    Probe* first = Make("first", nullptr, 0, 0, 10, 10, WS_VISIBLE | WS_TABSTOP);
    Make("plain", nullptr, 0, 0, 10, 10);
    Make("off", nullptr, 0, 0, 10, 10, WS_VISIBLE | WS_TABSTOP | WS_DISABLED);
    Probe* second = Make("second", nullptr, 0, 0, 10, 10, WS_VISIBLE | WS_TABSTOP);
    Make("hidden", nullptr, 0, 0, 10, 10, WS_TABSTOP);
    // Without a focus window there is no place to start from. Between the two usable stops lie a
    // window that is no tab stop, a disabled one and, at the end, a hidden one; all three are
    // skipped.
    EXPECT_FALSE(manager->FocusNextTabStop());
    manager->SetFocus(first);
    EXPECT_TRUE(manager->FocusNextTabStop());
    EXPECT_EQ(manager->GetFocus(), second);
    EXPECT_TRUE(manager->FocusNextTabStop());
    EXPECT_EQ(manager->GetFocus(), first);
    EXPECT_TRUE(manager->FocusPrevTabStop());
    EXPECT_EQ(manager->GetFocus(), second);
    // The root has no siblings, so the search comes back to where it started. That counts as
    // success.
    manager->SetFocus(root);
    EXPECT_TRUE(manager->FocusNextTabStop());
    EXPECT_EQ(manager->GetFocus(), root);
}

// Alters a requested position in place before it is applied: it can add 5 to the width, and it
// raises the height to a minimum.
class PosWindow : public Probe
{
public:
    using Probe::Probe;
    void OnWindowPosChanging(KGuiWindowPos* pos) override
    {
        if (widen)
        {
            pos->cx += 5;
        }
    }
    void OnGetMinMaxInfo(KGuiSizePair* size) override { size->cy = std::max(size->cy, minimum); }
    bool widen = false;
    int32_t minimum = 0;
};

TEST_F(GuiManager, SetWindowPosAppliesWhatTheHandlersChangeAndReportsMoveAndSize)
{
    auto* window = new PosWindow("window", log);
    window->Create(0, WS_VISIBLE, 10, 10, 20, 20, nullptr, 1);
    window->widen = true;
    window->minimum = 30;
    log.Clear();
    manager->SetWindowPos(window, nullptr, 40, 50, 60, 10, SWP_NOZORDER);
    // The width becomes 60 + 5 = 65 and the height is raised from 10 to 30, which gives 40 + 65 =
    // 105 and 50 + 30 = 80. The size is reported once, with both changes in it.
    EXPECT_EQ(window->GetWindowRectInParent(), (KGfxRect{40, 50, 105, 80}));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"window move to 40,50", "window size 65x30"}));
    log.Clear();
    manager->MoveWindow(window, 1, 2, 3, 4, true);
    EXPECT_EQ(window->GetWindowRectInParent(), (KGfxRect{1, 2, 9, 32}));
    log.Clear();
    // The handler still adds its 5, but with SWP_NOSIZE the size is not used, so nothing is
    // applied or reported.
    manager->SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(GuiManager, AMoveWithoutRedrawDirtiesNothing)
{
    auto screen = MakeScreen();
    Probe* window = Make("window", nullptr, 10, 10, 20, 20);
    manager->Render(screen.get());
    manager->SetWindowPos(window, nullptr, 50, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
    EXPECT_EQ(manager->GetDirtyRegion().GetType(), KGfxRegionEmpty);
    // The dirty box covers the old place, 50 to 70, and the new one, 60 to 80. The place left by
    // the silent move before, 10 to 30, is not made up for.
    manager->SetWindowPos(window, nullptr, 60, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    KGfxRect dirty;
    manager->GetDirtyRegion().GetBox(dirty);
    EXPECT_EQ(dirty, (KGfxRect{50, 50, 80, 80}));
}

TEST_F(GuiManager, ShowWindowTakesOnlyOneOrZero)
{
    Probe* window = Make("window", nullptr, 0, 0, 10, 10, 0);
    log.Clear();
    // The value 2 is refused. Hiding a window that is already hidden succeeds but tells it
    // nothing, so the log stays empty up to the first real change.
    EXPECT_FALSE(manager->ShowWindow(window, 2));
    EXPECT_TRUE(manager->ShowWindow(window, 0));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(manager->ShowWindow(window, 1));
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(manager->ShowWindow(window, 0));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"window shown", "window hidden"}));
    EXPECT_FALSE(window->IsVisible());
}

class CountingElement : public KGfxElement
{
public:
    int32_t Update(KSysObject*) override
    {
        ++updates;
        return answer;
    }
    int updates = 0;
    int32_t answer = 0;
};

TEST_F(GuiManager, UpdateReachesTheVisibleWindowsThatAreNotDisabled)
{
    Probe* shown = Make("shown", nullptr, 0, 0, 10, 10);
    Probe* disabled = Make("disabled", nullptr, 0, 0, 10, 10, WS_VISIBLE | WS_DISABLED);
    Probe* inside = Make("inside", disabled, 0, 0, 10, 10);
    Probe* hidden = Make("hidden", nullptr, 0, 0, 10, 10, 0);
    CountingElement elements[4];
    Probe* windows[] = {shown, disabled, inside, hidden};
    for (int index = 0; index < 4; ++index)
    {
        // The elements live in a local array and not on the heap. The extra reference is never
        // given back here, so that letting go of an element doesn't bring its count to zero.
        elements[index].AddRef();
        windows[index]->SetBackgroundElement(0, &elements[index]);
    }
    // An answer of -1 asks for a repaint, while 0 doesn't. Rendering before the update clears the
    // earlier need to paint, so what is found afterwards comes from these answers.
    elements[0].answer = -1;
    auto screen = MakeScreen();
    manager->Render(screen.get());
    manager->Update();
    EXPECT_EQ(elements[0].updates, 1);
    EXPECT_EQ(elements[1].updates, 0);
    // The parent was created with the disabled style, which doesn't spread to its children as
    // EnableWindow would make it. The child is not disabled itself, so it is updated even though
    // its parent is passed over.
    EXPECT_EQ(elements[2].updates, 1);
    EXPECT_EQ(elements[3].updates, 0);
    EXPECT_TRUE(shown->NeedsPaint());
    EXPECT_FALSE(inside->NeedsPaint());
    // The windows outlive the array, since they go with the fixture after this function ends, so
    // the elements must be detached here.
    for (Probe* window : windows)
    {
        window->SetBackgroundElement(0, nullptr);
    }
}

} // namespace
