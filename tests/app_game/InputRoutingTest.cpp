// Where the frame's input records go, as a table: through devices the test fills, the GUI with a
// window that records what reaches it, the console and the game object's flags.

#include "app/GameApp.h"
#include "app/match/Game.h"

#include "Gui/KGuiManager.h"
#include "Gui/KGuiMessages.h"
#include "Gui/KGuiWindow.h"
#include "Inp/KInpKeyboard.h"
#include "Inp/KInpMouse.h"
#include "Sys/KSysConsole.h"
#include "Sys/KSysConsoleMemory.h"
#include "Sys/KSysMemoryPools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A window that records every input message that reaches it.
class RecordingWindow : public Karvo::KGuiWindow
{
public:
    Karvo::KGuiResult WindowProc(uint32_t message, Karvo::KGuiWParam wParam,
                                 Karvo::KGuiLParam lParam) override
    {
        if (message >= Karvo::kInpKeyDown && message <= Karvo::kInpChar)
        {
            received.push_back("key " + std::to_string(message) + " " + std::to_string(wParam));
        }
        else if (message >= Karvo::kInpMouseMove && message <= Karvo::kInpMiddleButtonUp)
        {
            received.push_back("mouse " + std::to_string(message));
        }
        return KGuiWindow::WindowProc(message, wParam, lParam);
    }

    std::vector<std::string> received;
};

struct GameFlags
{
    bool inGame;
    bool matchRunning;
    bool paused;
    bool chatEntry;
};

class InputRouting : public ::testing::Test
{
protected:
    InputRouting()
    {
        Karvo::InitMemoryPools();
        Karvo::KSysConsole::SetOutput(&console);
        Karvo::KSysConsole::Show(false);
        gui.SetScreenRect({0, 0, 640, 480});
        root.Create(0, Karvo::WS_VISIBLE, 0, 0, 640, 480, nullptr, 0);
        gui.SetRootWindow(&root);
        gui.SetFocus(&root);
    }
    ~InputRouting() override
    {
        gui.SetRootWindow(nullptr);
        Karvo::KSysConsole::Show(false);
        Karvo::KSysConsole::SetOutput(nullptr);
        SetFlags({false, false, false, false});
    }

    static void SetFlags(const GameFlags& flags)
    {
        Game* game = Game::Get();
        game->m_inGame = flags.inGame;
        game->m_matchRunning = flags.matchRunning;
        game->m_paused = flags.paused;
        game->m_chatEntry = flags.chatEntry;
    }

    // Routes what the devices hold and delivers what the GUI was given.
    std::vector<std::string> Route()
    {
        root.received.clear();
        app.DispatchInput(&keyboard, &mouse);
        gui.DispatchMessages();
        return root.received;
    }

    Karvo::KSysConsoleMemory console;
    Karvo::KGuiManager gui;
    RecordingWindow root;
    Karvo::KInpKeyboard keyboard;
    Karvo::KInpMouse mouse;
    GameApp app;
};

constexpr uint8_t kKeyA = 0x1E;
constexpr uint8_t kEnter = 0x1C;
constexpr uint8_t kF5 = 0x3F;

TEST_F(InputRouting, KeysAndButtonsGoWhereTheGameStateSends)
{
    using Strings = std::vector<std::string>;
    const std::string keyDownA = "key 256 30";
    const std::string charA = "key 258 97";
    const std::string keyUpA = "key 257 30";
    const std::string down = "mouse 513";
    const std::string up = "mouse 514";
    struct Case
    {
        const char* what;
        GameFlags flags;
        uint8_t key;
        Strings gui;
    };
    const Case cases[] = {
        // In the menus everything goes to the GUI, the character after its key-down.
        {"menus", {false, false, false, false}, kKeyA, {keyDownA, charA, keyUpA, down, up}},
        // A level loaded but its match not begun: everything is dropped unread.
        {"level starting", {true, false, false, false}, kKeyA, {}},
        // Play: the game and its controller take the keys; the buttons go to the GUI, whose
        // world window hands them on.
        {"playing", {true, true, false, false}, kKeyA, {down, up}},
        // Paused: the options menu in the GUI takes the keys.
        {"paused", {true, true, true, false}, kKeyA, {keyDownA, charA, keyUpA, down, up}},
        // Chat: every key record goes to the chat line's control.
        {"chat", {true, true, false, true}, kKeyA, {keyDownA, charA, keyUpA, down, up}},
        // Chat: Enter sends the line instead.
        {"chat enter", {true, true, false, true}, kEnter, {down, up}},
        // Chat entry without a level counts for nothing.
        {"chat in menus",
         {false, false, false, true},
         kEnter,
         {"key 256 28", "key 257 28", down, up}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetFlags(c.flags);
        keyboard.QueueKeyEvent(c.key, true, 1, 10);
        keyboard.QueueKeyEvent(c.key, false, 1, 20);
        mouse.QueueButtonEvent(0, true, 100, 50, 30);
        mouse.QueueButtonEvent(0, false, 100, 50, 40);
        EXPECT_EQ(Route(), c.gui);
        // Nothing is left queued for a later frame.
        Karvo::KInpEvent event;
        EXPECT_FALSE(keyboard.DispatchEvent(&event));
        EXPECT_FALSE(mouse.DispatchEvent(&event));
    }
}

// F5 going up shows or hides the console, and is then handled like any other key-up.
TEST_F(InputRouting, F5GoingUpTogglesTheConsoleAndGoesOn)
{
    for (const bool inGame : {false, true})
    {
        SCOPED_TRACE(inGame);
        SetFlags({inGame, inGame, false, false});
        keyboard.QueueKeyEvent(kF5, true, 1, 10);
        const bool before = Karvo::KSysConsole::IsVisible();
        Route();
        EXPECT_EQ(Karvo::KSysConsole::IsVisible(), before); // not on the way down
        keyboard.QueueKeyEvent(kF5, false, 1, 20);
        const auto received = Route();
        EXPECT_EQ(Karvo::KSysConsole::IsVisible(), !before);
        EXPECT_EQ(received,
                  inGame ? std::vector<std::string>{} : std::vector<std::string>{"key 257 63"});
    }
    // A level that is starting drops the key-up unread: the console stays as it is.
    SetFlags({true, false, false, false});
    const bool before = Karvo::KSysConsole::IsVisible();
    keyboard.QueueKeyEvent(kF5, false, 1, 30);
    Route();
    EXPECT_EQ(Karvo::KSysConsole::IsVisible(), before);
}

} // namespace
