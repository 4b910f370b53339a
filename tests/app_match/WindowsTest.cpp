// The world window's place and its hand-off of the mouse to the human controller, the panels'
// buttons, and the game's animation element drawing iso frames at their offsets.

#include "PanelFixture.h"

#include "app/GameApp.h"
#include "app/match/DbxElementAnimation.h"
#include "app/match/LeftBtn.h"
#include "app/match/OffBtn.h"
#include "app/match/RadarBtn.h"
#include "app/match/WorldWindow.h"

#include "characters/HardwareController.h"
#include "world/art/IsoAnimation.h"

#include "Gfx/KGfxImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Drives the in-game windows with mouse messages through the GUI manager and reads the outcome
// from the human controller, the cursor mode, the game flow and the message log. The world window
// is reached through global open, get and close functions, so its fixture closes it after each
// test. The button tests create their controls directly at known places and press them there. The
// animation tests need no GUI: their images write each draw call into a list of notes, which is
// compared as text.
class WorldWindowTest : public PanelFixture
{
protected:
    // Runs before the base fixture's destructor, while the manager still exists. It also runs
    // after a test that has closed the window itself, so closing a second time must do no harm.
    ~WorldWindowTest() override { CloseWorldWindow(); }
};

TEST_F(WorldWindowTest, TheWorldWindowLiesBetweenThePanelsAndTakesEveryMouseMessage)
{
    OpenWorldWindow();
    isoWorldControlWindow* window = GetWorldWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetId(), 20);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_FALSE(window->IsDisabled());
    // The window is 480 pixels wide, from 96 to 576, which leaves 96 on either side of the
    // 640-pixel screen for the panels.
    EXPECT_EQ(window->GetWindowRectInParent(), (Karvo::KGfxRect{96, 0, 576, 480}));
    int32_t x = 0;
    int32_t y = 0;
    window->GetClientOrigin(x, y);
    // The client origin is the window's left edge, so 96 + 240 gives 336.
    EXPECT_EQ(x + 240, 336) << "the centre in screen coordinates";
    EXPECT_EQ(y + 240, 240);

    // Routed by position, the mouse over the world reaches the window, which takes it.
    for (const uint32_t message : {Karvo::WM_MOUSEMOVE, Karvo::WM_LBUTTONDOWN, Karvo::WM_LBUTTONUP,
                                   Karvo::WM_RBUTTONDOWN, Karvo::WM_RBUTTONUP})
    {
        EXPECT_EQ(Mouse(message, 336, 240), 1) << message;
    }
    // Handed straight to the window procedure, bypassing the manager's routing by position.
    EXPECT_EQ(window->WindowProc(0x209, 0, Karvo::KGuiMakePoint(100, 5)), 1);

    // The human controller gets the position in screen coordinates, and the pointer becomes the
    // crosshair.
    Game::Get()->SetLeftCursor();
    // The pointer was set to the left panel's one just before, so the crosshair found below can
    // only come from this move.
    Mouse(Karvo::WM_MOUSEMOVE, 336, 240);
    EXPECT_EQ(GetHardwareController()->GetCursorX(), 336);
    EXPECT_EQ(GetHardwareController()->GetCursorY(), 240);
    EXPECT_EQ(Game::Get()->GetCursorMode(), Game::CrosshairCursor);
    // Screen column 100 is column 4 inside the window (100 - 96); the controller must still be
    // given 100.
    Mouse(Karvo::WM_MOUSEMOVE, 100, 7);
    EXPECT_EQ(GetHardwareController()->GetCursorX(), 100);
    EXPECT_EQ(GetHardwareController()->GetCursorY(), 7);
    GetHardwareController()->Reset();
    // Column 95 is one pixel left of the window, so the root is hit instead.
    EXPECT_EQ(manager->HitTest(95, 240, 0), root);
}

TEST_F(WorldWindowTest, ClosingDestroysTheWindowAfterTheNextDispatch)
{
    OpenWorldWindow();
    ASSERT_EQ(manager->GetDlgItem(root, 20), GetWorldWindow());
    CloseWorldWindow();
    // The getter forgets the window at once, while the root still finds it by id until messages
    // are dispatched. Code that asks whether the world window is open should therefore use the
    // getter, not the id.
    EXPECT_EQ(GetWorldWindow(), nullptr);
    EXPECT_NE(manager->GetDlgItem(root, 20), nullptr);
    manager->DispatchMessages();
    EXPECT_EQ(manager->GetDlgItem(root, 20), nullptr);
}

// A plain test without the fixture, so no manager is set up for it. Closing what was never opened
// has to be harmless as well.
TEST(WorldWindowWithoutGui, NoWindowIsMadeWithoutAManager)
{
    OpenWorldWindow();
    EXPECT_EQ(GetWorldWindow(), nullptr);
    CloseWorldWindow();
}

class PanelButtonTest : public PanelFixture
{
protected:
    // The button covers 40 x 20 pixels from (x, 100), so a press at (x + 10, 110) lands on it. All
    // buttons made here have the id 1, and their commands go to the root.
    template <class Button> Button* Make(int32_t x)
    {
        auto* button = new Button();
        EXPECT_TRUE(button->Create(0, Karvo::WS_VISIBLE, x, 100, 40, 20, nullptr, 1));
        return button;
    }
};

TEST_F(PanelButtonTest, TheDescriptionsFindThePanelButtonsByName)
{
    RegisterPanelButtonClasses();
    EXPECT_EQ(Karvo::KGuiWindow::FindClass("LeftTopBtn"), KSYS_CLASS(LeftTopBtn));
    EXPECT_EQ(Karvo::KGuiWindow::FindClass("LeftMiddleBtn"), KSYS_CLASS(LeftMiddleBtn));
    EXPECT_EQ(Karvo::KGuiWindow::FindClass("LeftBottomBtn"), KSYS_CLASS(LeftBottomBtn));
    EXPECT_EQ(Karvo::KGuiWindow::FindClass("RadarBtn"), KSYS_CLASS(RadarBtn));
    EXPECT_EQ(Karvo::KGuiWindow::FindClass("OffBtn"), KSYS_CLASS(OffBtn));
    // Being found by name is not enough: a description can only make the control if its class has
    // a create function.
    EXPECT_TRUE(KSYS_CLASS(LeftBottomBtn)->create != nullptr);
}

// A plain button's pressed look follows the pointer while it holds the capture; a portrait
// button's does not.
TEST_F(PanelButtonTest, PortraitButtonsKeepTheirPressedLookWhereverThePointerGoes)
{
    auto* plain = Make<Karvo::KGuiButton>(0);
    auto* portrait = Make<LeftTopBtn>(100);
    Mouse(Karvo::WM_LBUTTONDOWN, 10, 110, Karvo::MK_LBUTTON);
    // (300, 300) lies outside both buttons, which cover columns 0 to 40 and 100 to 140.
    Mouse(Karvo::WM_MOUSEMOVE, 300, 300, Karvo::MK_LBUTTON);
    EXPECT_NE(plain->GetStateIndex(), Karvo::KGuiWindow::StatePressed);
    // Ends the plain button's capture; without this the next press would not go to the portrait
    // button.
    Mouse(Karvo::WM_LBUTTONUP, 300, 300);
    Mouse(Karvo::WM_LBUTTONDOWN, 110, 110, Karvo::MK_LBUTTON);
    Mouse(Karvo::WM_MOUSEMOVE, 300, 300, Karvo::MK_LBUTTON);
    EXPECT_EQ(portrait->GetStateIndex(), Karvo::KGuiWindow::StatePressed);
    Mouse(Karvo::WM_LBUTTONUP, 300, 300);
}

TEST_F(PanelButtonTest, TheOffButtonPausesForTheOptionsMenuAndStillClicks)
{
    GameApp app;
    // The buttons reach the game flow through this global pointer. It is cleared at the end of the
    // test because the application is a local object.
    SetApp(&app);
    app.m_flow.m_state = GameFlow::Playing;
    auto* off = Make<OffBtn>(100);
    auto* radar = Make<RadarBtn>(200);
    // The radar is clicked first, while the flow is still Playing; after the off button's click an
    // unchanged state would prove nothing.
    Click(radar, 5, 5);
    EXPECT_EQ(app.m_flow.m_state, GameFlow::Playing) << "the radar leaves the game flow alone";
    Click(off, 5, 5);
    EXPECT_EQ(app.m_flow.m_state, GameFlow::PauseForOptions);
    // Both buttons have the id 1, so the class name at the end of the entry tells their clicks
    // apart.
    EXPECT_TRUE(log.Has("root command 0 from 1 OffBtn")) << "the owner hears the click";
    EXPECT_TRUE(log.Has("root command 0 from 1 RadarBtn"));
    SetApp(nullptr);
}

// An image that notes where it is drawn.
class NotingImage : public Karvo::KGfxImage
{
public:
    // The list is held by reference and must outlive the image.
    explicit NotingImage(std::vector<std::string>& notes, std::string name)
        : m_notes(notes), m_name(std::move(name))
    {
    }
    // The surface is ignored, which lets the tests draw onto a null one.
    void Draw(Karvo::KGfxSurface*, int32_t x, int32_t y, int32_t width, int32_t height,
              int32_t sourceX, int32_t sourceY, uint32_t flags, uint32_t) override
    {
        m_notes.push_back(m_name + " at " + std::to_string(x) + "," + std::to_string(y) + " " +
                          std::to_string(width) + "x" + std::to_string(height) + " from " +
                          std::to_string(sourceX) + "," + std::to_string(sourceY) + " flags " +
                          std::to_string(flags));
    }

private:
    std::vector<std::string>& m_notes;
    std::string m_name;
};

// An animation of two layers over two images of its own.
template <class Base> class TwoLayers : public Base
{
public:
    explicit TwoLayers(std::vector<std::string>& notes)
        : m_first(notes, "first"), m_second(notes, "second")
    {
        // The base class is a template parameter, so its members are found only through "this".
        this->SetFrameCount(2);
        this->AddLayer(0);
        this->AddLayer(0);
        // An entry starts with the image's index and its x and y offset: the first layer shows
        // image 0 at (1, 2), then at (3, 5). The second layer shows image 1 in frame 0 and nothing
        // in frame 1.
        const Karvo::KGfxAnimFrame first[] = {{0, 1, 2, 0}, {0, 3, 5, 0}};
        const Karvo::KGfxAnimFrame second[] = {{1, -7, 0, 0},
                                               {Karvo::KGfxAnimFrame::kNoImage, 0, 0, 0}};
        for (int32_t frame = 0; frame < 2; ++frame)
        {
            this->SetFrame(0, &first[frame], frame);
            this->SetFrame(1, &second[frame], frame);
        }
    }
    // The images are members of the animation and go away with it; an index other than 0 or 1
    // gives null.
    Karvo::KGfxImage* GetImage(int32_t index) override
    {
        return index == 0 ? &m_first : index == 1 ? &m_second : nullptr;
    }

private:
    NotingImage m_first;
    NotingImage m_second;
};

TEST(DbxElementAnimationTest, EachLayerIsDrawnAtTheFramesScreenOffsetPlusItsOwn)
{
    std::vector<std::string> notes;
    auto* animation = new TwoLayers<IsoAnimation>(notes);
    animation->AddRef(); // the test's own
    animation->GetFrameExtra(0)->relative2DX = 10;
    animation->GetFrameExtra(0)->relative2DY = -4;
    animation->GetFrameExtra(1)->relative2DX = -20;
    animation->GetFrameExtra(1)->relative2DY = 6;
    DbxElementAnimation element;
    element.SetAnimation(animation);
    element.Draw(nullptr, 100, 50, nullptr);
    element.SetFrame(1);
    element.Draw(nullptr, 100, 50, nullptr);
    // Position, frame offset and entry offset add up. Frame 0: 100 + 10 + 1 = 111 and 50 - 4 + 2 =
    // 48, then 100 + 10 - 7 = 103 and 50 - 4 + 0 = 46. Frame 1: 100 - 20 + 3 = 83 and 50 + 6 + 5 =
    // 61.
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "first at 111,48 -1x-1 from 0,0 flags 0",
                         "second at 103,46 -1x-1 from 0,0 flags 0",
                         "first at 83,61 -1x-1 from 0,0 flags 0", // the second layer has no image
                     }));
    // The element lets go of the animation before the test drops its own reference.
    element.SetAnimation(nullptr);
    Karvo::KSysObject::Release(animation);
}

TEST(DbxElementAnimationTest, AnAnimationWithoutIsoDataIsDrawnAtTheEntriesOffsets)
{
    std::vector<std::string> notes;
    auto* animation = new TwoLayers<Karvo::KGfxAnimation>(notes);
    animation->AddRef();
    DbxElementAnimation element;
    element.SetAnimation(animation);
    element.Draw(nullptr, 100, 50, nullptr);
    // Without a frame offset just the entries count: 100 + 1 and 50 + 2, then 100 - 7 and 50 + 0.
    EXPECT_EQ(notes, (std::vector<std::string>{"first at 101,52 -1x-1 from 0,0 flags 0",
                                               "second at 93,50 -1x-1 from 0,0 flags 0"}));
    element.SetAnimation(nullptr);
    element.Draw(nullptr, 100, 50, nullptr);
    // Drawing with no animation set is allowed and adds no note to the two from before.
    EXPECT_EQ(notes.size(), 2u);
    Karvo::KSysObject::Release(animation);
}

} // namespace
