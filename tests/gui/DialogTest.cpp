/*
 * Builds dialogs from short text descriptions and checks the windows that result: their order,
 * ids, rectangles, backgrounds, and what becomes of entries that cannot be used. Build parses the
 * text, hands the script to KGuiDialog as shared static state, creates a Menu and fills it with
 * CreateFromDescription, so the script has to be set before that call. Menu writes to the log when
 * OnInitDialog runs, which shows whether and when the builder reached it. Children then lists the
 * controls through their sibling links for comparison with the description.
 */
#include "Gui/KGuiButton.h"
#include "Gui/KGuiDialog.h"
#include "Gui/KGuiElementSolidRectangle.h"
#include "Gui/KGuiSliderCtrl.h"
#include "Gui/KGuiTextButton.h"

#include "GuiTestSupport.h"

#include <gtest/gtest.h>

using namespace Karvo;
using namespace GuiTest;

// A game window class registered under a description name of its own.
class PanelButton : public KGuiButton
{
    KSYS_DECLARE_CLASS(PanelButton)
};
KSYS_DEFINE_CLASS(PanelButton, KGuiButton)

// A class whose records make no window.
class NotAWindow : public KSysObject
{
    KSYS_DECLARE_CLASS(NotAWindow)
};
KSYS_DEFINE_CLASS(NotAWindow, KSysObject)

// A window that refuses to be created.
class Refusing : public KGuiWindow
{
    KSYS_DECLARE_CLASS(Refusing)

public:
    int32_t OnCreate(KGuiCreateStruct*) override { return -1; }
};
KSYS_DEFINE_CLASS(Refusing, KGuiWindow)

namespace
{

class Menu : public KGuiDialog
{
public:
    explicit Menu(Log& log) : m_log(log) {}
    // Logs 1 if a child already exists, which proves that the controls are made before this call.
    // The answer becomes the result of CreateFromDescription.
    bool OnInitDialog() override
    {
        m_log.Add("init " + std::to_string(GetFirstChild() ? 1 : 0));
        return answer;
    }
    bool answer = true;

private:
    Log& m_log;
};

class GuiDialog : public GuiFixture
{
protected:
    // Destroys the windows while font and the scripts still exist; the base class would do it
    // after these members are gone.
    ~GuiDialog() override { manager.reset(); }

    Menu* Build(const std::string& text, const char* name, bool expected = true)
    {
        // The dialog class is given a raw pointer, so the script sits in its own allocation: its
        // address stays the same when the vector grows.
        scripts.push_back(std::make_unique<Script>(text));
        KGuiDialog::SetDescriptionScript(&scripts.back()->script);
        auto* menu = new Menu(log);
        EXPECT_TRUE(menu->Create(0, WS_VISIBLE, 0, 0, 320, 240, nullptr, 1));
        EXPECT_EQ(menu->CreateFromDescription(name), expected) << name;
        return menu;
    }

    static std::vector<KGuiWindow*> Children(KGuiWindow* window)
    {
        std::vector<KGuiWindow*> children;
        for (KGuiWindow* child = window->GetFirstChild(); child; child = child->GetNextSibling())
        {
            children.push_back(child);
        }
        return children;
    }

    std::vector<std::unique_ptr<Script>> scripts;
    BlockFont font{5, 8};
};

TEST_F(GuiDialog, ControlsAreMadeInDescriptionOrder)
{
    Menu* menu = Build(R"(
        #define WS_VISIBLE 0x10000000
        #define WS_TABSTOP 0x00010000
        Main = {
            Attributes = { ID = 40, Rect = {20, 10, 300, 200} },
            Button = { ID = 1, Style = WS_VISIBLE | WS_TABSTOP, Rect = {0, 0, 30, 10} },
            Window = { ID = 2, Style = WS_VISIBLE, Rect = {0, 20, 30, 30} },
            Button = { ID = 3, Style = WS_VISIBLE | WS_TABSTOP, Rect = {0, 40, 30, 50} }
        }
    )",
                       "main");
    // ID and Rect from Attributes have replaced the values passed to Create. The name was asked
    // for as "main" though the key is "Main": the lookup ignores case and the dialog keeps the
    // spelling of the request.
    EXPECT_EQ(menu->GetId(), 40);
    EXPECT_EQ(menu->GetWindowRectInParent(), (KGfxRect{20, 10, 300, 200}));
    EXPECT_STREQ(menu->GetDescriptionName(), "main");
    const std::vector<KGuiWindow*> children = Children(menu);
    ASSERT_EQ(children.size(), 3u);
    EXPECT_STREQ(children[0]->GetClassName(), "KGuiButton");
    EXPECT_STREQ(children[1]->GetClassName(), "KGuiWindow");
    for (int32_t index = 0; index < 3; ++index)
    {
        EXPECT_EQ(children[index]->GetId(), index + 1);
        EXPECT_EQ(children[index]->GetParent(), menu);
    }
    EXPECT_EQ(log.lines.back(), "init 1");
    // The middle child has no WS_TABSTOP, so the next stop after child 0 is child 2.
    manager->SetFocus(children[0]);
    manager->FocusNextTabStop();
    EXPECT_EQ(manager->GetFocus(), children[2]);
    EXPECT_EQ(manager->GetDlgItem(menu, 3), children[2]);
}

TEST_F(GuiDialog, AttributesAreFoundWithoutCaseButClassNamesWithCase)
{
    LogRecorder::Instance().Clear();
    Menu* menu = Build(R"(
        Main = { attributes = { ID = 7 }, button = { ID = 1 }, Button = { ID = 2 } }
    )",
                       "Main");
    EXPECT_EQ(menu->GetId(), 7);
    const std::vector<KGuiWindow*> children = Children(menu);
    // The table "attributes" is read, but "button" matches no registered class: it is logged and
    // dropped, which leaves the one child with id 2.
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0]->GetId(), 2);
    EXPECT_EQ(LogRecorder::Instance().Texts(),
              (std::vector<std::string>{"Tried to create unregistered Class.\n"}));
}

TEST_F(GuiDialog, AMissingDescriptionBuildsNothing)
{
    Menu* menu = Build("Main = { Button = {} }", "Other", false);
    EXPECT_EQ(menu->GetFirstChild(), nullptr);
    // OnInitDialog is not reached when the name is not found, and the dialog stays without a name.
    EXPECT_TRUE(log.With("init").empty());
    EXPECT_STREQ(menu->GetDescriptionName(), "");
    KGuiDialog::SetDescriptionScript(nullptr);
    EXPECT_FALSE(menu->CreateFromDescription("Main"));
}

TEST_F(GuiDialog, TheBuilderAnswersWhatOnInitDialogAnswers)
{
    scripts.push_back(std::make_unique<Script>("Main = { }"));
    KGuiDialog::SetDescriptionScript(&scripts.back()->script);
    // Build would run the description before answer could be changed, so the same steps are done
    // by hand here.
    auto* menu = new Menu(log);
    menu->Create(0, WS_VISIBLE, 0, 0, 10, 10, nullptr, 1);
    menu->answer = false;
    EXPECT_FALSE(menu->CreateFromDescription("Main"));
    EXPECT_TRUE(log.Has("init 0"));
}

TEST_F(GuiDialog, ControlsAreSizedFromTheirRectOrTheirBackground)
{
    Menu* menu = Build(R"(
        Main = {
            Window = { ID = 1, BackgroundElement = {
                {0, {"SolidRectangle", {FillColor = {0, 0, 0}, Size = {40, 12}}}},
                {2, {"SolidRectangle", {FillColor = {0, 0, 0}, Size = {25, 30}}}} } },
            Window = { ID = 2, Rect = {10, 10, 0, 40}, BackgroundElement = {
                {4, {"SolidRectangle", {FillColor = {0, 0, 0}, Size = {55, 5}}}} } },
            Window = { ID = 3, Rect = {10, 10, 60, 0}, BackgroundElement = {
                {4, {"SolidRectangle", {FillColor = {0, 0, 0}, Size = {55, 5}}}} } },
            Window = { ID = 4, Rect = {1, 2, 3, 4} },
            Window = { ID = 5, Rect = {1, 2, "x", 4}, Style = 0x10000000 }
        }
    )",
                       "Main");
    // Rows by id. 1: no Rect, so the largest width and height of its two backgrounds, 40 and 30.
    // 2: the right edge 0 gives no width, so 10 + 55 = 65, and the bottom 40 stays. 3: the bottom
    // becomes 10 + 5 = 15. 4: taken as given. 5: "x" is no number and no background supplies a
    // width, so the right edge ends at the left edge, 1.
    const KGfxRect expected[] = {
        {0, 0, 40, 30}, {10, 10, 65, 40}, {10, 10, 60, 15}, {1, 2, 3, 4}, {1, 2, 1, 4}};
    const std::vector<KGuiWindow*> children = Children(menu);
    ASSERT_EQ(children.size(), 5u);
    for (size_t index = 0; index < 5; ++index)
    {
        EXPECT_EQ(children[index]->GetWindowRectInParent(), expected[index]) << index;
        EXPECT_EQ(children[index]->IsVisible(), index == 4) << index;
    }
}

TEST_F(GuiDialog, BackgroundEntriesThatAreNotUsableAreSkipped)
{
    Menu* menu = Build(R"(
        Main = {
            Window = { BackgroundElement = {
                5,
                {"one", {"SolidRectangle", {FillColor = {0, 0, 0}}}},
                {7, {"SolidRectangle", {FillColor = {0, 0, 0}}}},
                {1, {"SolidRectangle", {FillColor = {9, 9, 9}}}},
                {2, {}},
                {3, {"NoSuchKind", {}}} } }
        }
    )",
                       "Main");
    KGuiWindow* window = menu->GetFirstChild();
    ASSERT_NE(window, nullptr);
    auto* highlighted = dynamic_cast<KGfxElementSolidRectangle*>(window->GetBackgroundElement(1));
    ASSERT_NE(highlighted, nullptr);
    EXPECT_EQ(highlighted->GetFillColour(), 0x090909u);
    // Slot 0 holds an element although no entry is keyed 0. Slots 2 and 3 stay empty: an empty
    // table and an unknown kind make no element.
    EXPECT_NE(window->GetBackgroundElement(0), nullptr);
    EXPECT_EQ(window->GetBackgroundElement(2), nullptr);
    EXPECT_EQ(window->GetBackgroundElement(3), nullptr);
}

TEST_F(GuiDialog, RegisteredGameClassesAreBuiltAndOthersAreSkipped)
{
    KGuiWindow::RegisterClass("PanelButton", KSYS_CLASS(PanelButton));
    KGuiWindow::RegisterClass("NotAWindow", KSYS_CLASS(NotAWindow));
    KGuiWindow::RegisterClass("Refusing", KSYS_CLASS(Refusing));
    KGuiWindow::RegisterClass("Abstract", KSYS_CLASS(KSysObject));
    Menu* menu = Build(R"(
        Main = { PanelButton = { ID = 1, ButtonType = 1 }, NotAWindow = {}, Refusing = {},
                 Abstract = {}, Button = { ID = 2 } }
    )",
                       "Main");
    const std::vector<KGuiWindow*> children = Children(menu);
    // NotAWindow and Abstract yield no window and Refusing fails in OnCreate; the builder passes
    // over them and goes on to the last button.
    ASSERT_EQ(children.size(), 2u);
    EXPECT_STREQ(children[0]->GetClassName(), "PanelButton");
    EXPECT_EQ(static_cast<KGuiButton*>(children[0])->GetButtonType(), KGuiButton::ToggleButton);
    EXPECT_EQ(children[1]->GetId(), 2);
    // Registering a name again replaces the class it stood for.
    KGuiWindow::RegisterClass("PanelButton", KSYS_CLASS(KGuiButton));
    EXPECT_EQ(KGuiWindow::FindClass("PanelButton"), KSYS_CLASS(KGuiButton));
}

TEST_F(GuiDialog, AFailingTableKeepsWhatWasReadBeforeTheFailingKey)
{
    Factory factory;
    // Font names in the description resolve through the factory; "absent" is not added, so that
    // lookup fails.
    factory.Add("small", &font);
    Menu* menu = Build(R"(
        Main = {
            TextButton = { ID = 1, Rect = {0, 0, 50, 10}, Font = "absent", Text = "never" },
            Slider = { ID = 2, Rect = {0, 20, 100, 30} },
            TextButton = { ID = 3, Rect = {0, 40, 50, 50}, Font = "small", Text = "go" }
        }
    )",
                       "Main");
    auto* failed = static_cast<KGuiTextButton*>(manager->GetDlgItem(menu, 1));
    ASSERT_NE(failed, nullptr);
    // Keys are read in order: Rect came before the failing Font and was applied, Text came after
    // it and was not. The control itself stays, and the ones after it are built as usual.
    EXPECT_EQ(failed->GetWindowRectInParent(), (KGfxRect{0, 0, 50, 10}));
    EXPECT_EQ(failed->GetTextBlock().GetText(), nullptr);
    auto* slider = static_cast<KGuiSliderCtrl*>(manager->GetDlgItem(menu, 2));
    EXPECT_EQ(slider->GetRangeMax(), 100);
    auto* good = static_cast<KGuiTextButton*>(manager->GetDlgItem(menu, 3));
    EXPECT_STREQ(good->GetTextBlock().GetText(), "go");
}

} // namespace
