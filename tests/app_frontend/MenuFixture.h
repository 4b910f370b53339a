/*
 * Builds a menu environment afresh for each test and gives the tests short calls to drive it and
 * read it back. The constructor enters the sample tree, resets static menu state, then creates the
 * factory, GUI manager, root window and sound manager; the destructor takes them down once pending
 * window destructions have run. A test calls Show, then Command, which sends a packed message to
 * the current menu, and reads the outcome from flow.m_state, CurrentId, the logs or strings such
 * as Visible gives. These readers find controls through Control, which falls back on the menu last
 * passed to Show when none is current.
 */
#pragma once

// The menus on the sample tree's dialog descriptions, fonts and pictures: a GUI manager with a
// root window the size of the screen, the game's graphics factory, a game flow whose state the
// menus write, and the sound manager over the recording interface so that clicks can be heard.

#include "../app_game/SampleTreeOnce.h"
#include "FakeSound.h"
#include "ProfileFixture.h"

#include "SampleTree.h"

#include "app/flow/GameFlow.h"
#include "app/frontend/DaubrixMenu.h"
#include "app/frontend/MainMenu.h"
#include "app/frontend/MenuManager.h"

#include "world/art/AppKarvo.h"
#include "world/art/DbxImage.h"

#include "Gfx/KGfxImage.h"
#include "Gui/KGuiButton.h"
#include "Gui/KGuiEdit.h"
#include "Gui/KGuiListBox.h"
#include "Gui/KGuiManager.h"
#include "Gui/KGuiSliderCtrl.h"
#include "Gui/KGuiStaticText.h"
#include "Gui/KGuiTextButton.h"
#include "Sys/KSysMemFile.h"
#include "Sys/KSysScript.h"

#include <memory>

// Parses description text into script; false when it does not parse.
inline bool LoadScriptText(Karvo::KSysScript& script, std::string text)
{
    // Taking text by value gives Attach a writable buffer that stays alive until the load has
    // finished; the size leaves out the terminating zero.
    Karvo::KSysMemFile file;
    file.Attach(text.data(), static_cast<uint32_t>(text.size()), 0);
    return script.LoadFromFile(&file);
}

// What the game flow asks of a frame, answered by the test.
class MenuFlowFrame : public GameFlowFrame
{
public:
    // Time stands still at 0, and there is no movie, back buffer or input.
    uint32_t GetTime() override { return 0; }
    void StopClock() override {}
    void ResumeClock() override {}
    Karvo::KGfxMovie* CreateMovie() override { return nullptr; }
    Karvo::KGfxSurface* GetBackBuffer() override { return nullptr; }
    bool HasKeyboardInput() override { return false; }
    bool IsPrimaryButtonPressed() override { return false; }
    void ShowCursor(bool) override {}
};

class MenuTest : public ::testing::Test
{
protected:
    // Put into flow.m_state before an action; finding it there afterwards shows that the action
    // set no state.
    static constexpr int32_t kNoState = -100;

    MenuTest()
    {
        Karvo::InitMemoryPools();
        // Saved before the change of folder, so that the destructor can go back to it.
        m_previous = std::filesystem::current_path();
        // Relative names such as GUI/Dlg.ini resolve against the sample tree from here on.
        std::filesystem::current_path(Tree().Path());
        // The tree is shared by the whole test program, so a profile written by an earlier test
        // would still be there.
        std::filesystem::remove(Tree().Path(kProfileFileName));
        ResetProfileState();
        // Cloud places, the notice and the options flag are static and outlive any menu; without
        // these resets the outcome would depend on the order of the tests.
        MainMenu::ResetClouds();
        MainMenu::SetHostDroppedNotice(false);
        DaubrixMenu::SetOptionsInGame(true);
        Karvo::KGfxImage::RegisterClass(KSYS_CLASS(Karvo::KGfxImage));
        DbxImage::Register();
        factory = std::make_unique<AppKarvo>();
        gui = std::make_unique<Karvo::KGuiManager>();
        gui->SetScreenRect({0, 0, 640, 480});
        auto* root = new Karvo::KGuiWindow();
        root->Create(0, Karvo::WS_VISIBLE, 0, 0, 640, 480, nullptr, 0);
        gui->SetRootWindow(root);
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // load is reported and the setup goes on.
        EXPECT_TRUE(descriptions.Load("GUI/Dlg.ini"));
        Karvo::KGuiDialog::SetDescriptionScript(&descriptions);
        GameSoundManager::Create(&sound);
        // Drops whatever creating the manager recorded, so the log starts with the test's own
        // sounds.
        sound.log.clear();
        flow.m_state = kNoState;
        LogRecorder::Instance().Clear();
    }
    ~MenuTest() override
    {
        // DestroyAll leaves the destruction of the windows pending; dispatching the messages
        // carries it out while the GUI manager still exists.
        MenuManager::Get()->DestroyAll();
        gui->DispatchMessages();
        gui.reset();
        // The script is a member of this fixture, so the dialogs must let go of it before it is
        // destroyed.
        Karvo::KGuiDialog::SetDescriptionScript(nullptr);
        factory.reset();
        GameSoundManager::Destroy();
        ResetProfileState();
        RegistrySettings::Destroy();
        std::filesystem::current_path(m_previous);
    }

    // The sample tree, made once for the test program.
    static const TempFolder& Tree() { return SampleTreeOnce(); }

    DaubrixMenu* Show(int32_t id)
    {
        // For an id that names no menu nothing is current afterwards, and the result is null.
        MenuManager::Get()->ShowMenu(id);
        m_shown = id;
        return MenuManager::Get()->GetCurrent();
    }
    DaubrixMenu* Current() const { return MenuManager::Get()->GetCurrent(); }
    int32_t CurrentId() const { return Current() != nullptr ? Current()->GetId() : 0; }

    // A command of a control of the current menu, as the control sends it.
    void Command(int32_t id, int32_t code = DaubrixMenu::kClicked)
    {
        ASSERT_NE(Current(), nullptr);
        // The code goes into the upper 16 bits and the id into the lower: code 0x1000 with id 132
        // gives 0x10000084. An id above 0xFFFF would spill into the code.
        gui->SendMessage(Current(), Karvo::WM_COMMAND,
                         static_cast<Karvo::KGuiWParam>((static_cast<uint32_t>(code) << 16) |
                                                        static_cast<uint32_t>(id)),
                         0);
        // The click has been heard: its channel is free again.
        for (int channel = 0; channel < FakeSoundInterface::kChannels; ++channel)
        {
            sound.Channel(channel).busy = false;
        }
    }

    // A control of the current menu, or of the menu shown last when it hid itself.
    Karvo::KGuiWindow* Control(int32_t id) const
    {
        // A command may leave no menu current, as the movie button does; the controls can then
        // still be examined on the hidden menu.
        Karvo::KGuiWindow* menu =
            Current() != nullptr ? Current() : MenuManager::Get()->FindMenu(m_shown);
        return menu != nullptr ? gui->GetDlgItem(menu, id) : nullptr;
    }
    template <class T> T* ControlOf(int32_t id) const
    {
        // Null stands for both a missing control and one of another class; classes derived from T
        // are accepted.
        Karvo::KGuiWindow* control = Control(id);
        return control != nullptr && control->IsKindOf(KSYS_CLASS(T)) ? static_cast<T*>(control)
                                                                      : nullptr;
    }

    // The ids from first to last of the current menu's visible (or enabled) controls, as text.
    std::string Visible(int32_t first, int32_t last) const
    {
        return Ids(first, last, [](Karvo::KGuiWindow* window) { return window->IsVisible(); });
    }
    std::string Enabled(int32_t first, int32_t last) const
    {
        return Ids(first, last, [](Karvo::KGuiWindow* window) { return !window->IsDisabled(); });
    }

    std::string Text(int32_t id) const
    {
        // The kinds are tried in turn, and an edit gives its first line only. If none fits, the
        // answer names the id, so a failed comparison shows which control was wanted.
        if (auto* label = ControlOf<Karvo::KGuiStaticText>(id))
        {
            return label->GetTextBlock().GetText();
        }
        if (auto* button = ControlOf<Karvo::KGuiTextButton>(id))
        {
            return button->GetTextBlock().GetText();
        }
        if (auto* edit = ControlOf<Karvo::KGuiEdit>(id))
        {
            Karvo::KSysString text;
            edit->GetLine(0, text);
            return text.GetText();
        }
        return "(no text control " + std::to_string(id) + ")";
    }
    void SetEditText(int32_t id, const char* text)
    {
        auto* edit = ControlOf<Karvo::KGuiEdit>(id);
        ASSERT_NE(edit, nullptr);
        edit->SetText(text);
    }
    std::vector<std::string> Items(int32_t id) const
    {
        std::vector<std::string> items;
        // A missing list gives an empty result, just like a list without items.
        auto* list = ControlOf<Karvo::KGuiListBox>(id);
        for (int32_t index = 0; list != nullptr && index < list->GetCount(); ++index)
        {
            Karvo::KSysString text;
            list->GetText(index, text);
            items.emplace_back(text.GetText());
        }
        return items;
    }
    bool Toggled(int32_t id) const
    {
        auto* button = ControlOf<Karvo::KGuiButton>(id);
        // False also when the button is missing.
        return button != nullptr && button->GetToggleState();
    }

    int Clicks() const
    {
        // Counts the recorded sample lines since the sound log was last cleared, whether or not
        // their channels have been freed.
        int clicks = 0;
        for (const std::string& line : sound.With("channel"))
        {
            clicks += line.find(" sample .\\Sounds\\click01.wav") != std::string::npos ? 1 : 0;
        }
        return clicks;
    }

    static std::string Logged()
    {
        // Entries are joined without a separator because they bring their own line ends: two
        // missing clouds read "Got missing cloud\r\nGot missing cloud\r\n".
        std::string text;
        for (const std::string& line : LogRecorder::Instance().Texts())
        {
            text += line;
        }
        return text;
    }

    // Members are destroyed in reverse order, so system must stand before installed, configFolder
    // before config, and frame and options before flow, which is built from them.
    platform::system::TestSystemBackend system;
    platform::system::ScopedBackend installed{system};
    TempFolder configFolder;
    ScopedEnvironment config{"XDG_CONFIG_HOME", configFolder.Path().c_str()};
    FakeSoundInterface sound;
    std::unique_ptr<AppKarvo> factory;
    std::unique_ptr<Karvo::KGuiManager> gui;
    Karvo::KSysScript descriptions;
    MenuFlowFrame frame;
    CommandLineOptions options;
    GameFlow flow{frame, options};

private:
    template <class Test> std::string Ids(int32_t first, int32_t last, Test test) const
    {
        std::string ids;
        // Both ends are included and ids without a control are skipped, so 131 to 133 with 132
        // hidden gives "131 133", and no match gives an empty string.
        for (int32_t id = first; id <= last; ++id)
        {
            Karvo::KGuiWindow* control = Control(id);
            if (control != nullptr && test(control))
            {
                ids += (ids.empty() ? "" : " ") + std::to_string(id);
            }
        }
        return ids;
    }

    std::filesystem::path m_previous;
    // Set by Show only; a menu opened through Command does not change it.
    int32_t m_shown = 0;
};
