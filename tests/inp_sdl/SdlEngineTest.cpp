// The engine's devices on the SDL back end: events pushed into SDL's queue and read by the
// window's pump come out as the engine's input events, and joysticks are SDL's.

#include "platform/input/SdlInputBackend.h"
#include "platform/window/SdlWindowBackend.h"

#include <SDL2/SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>

#include "Inp/KInpDXJoystick.h"
#include "Inp/KInpDXSystem.h"
#include "Inp/KInpDeviceInfo.h"
#include "Inp/KInpEvent.h"
#include "Inp/KInpKeyboard.h"
#include "Inp/KInpMouse.h"

#include "../sys_files/LogRecorder.h"

#include <algorithm>

using namespace Karvo;
namespace in = platform::input;
namespace win = platform::window;

namespace
{

constexpr in::WindowHandle kWindow = 1;

// The engine's input system on the SDL back end, which listens to the SDL window's pump, on the
// dummy video driver.
class SdlEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
        ASSERT_TRUE(window.StartVideo()) << window.LastError();
        ASSERT_TRUE(window.CreateWindow({.title = "input", .outer = {0, 0, 1440, 960}}))
            << window.LastError();
        window.Mapping().SetPageSize(640, 480);
        backend =
            std::make_unique<in::SdlInputBackend>(window, [this](bool) { return confineAllowed; });
        previous = in::InstallBackend(backend.get());
        LogRecorder::Instance().Clear();
        system = std::make_unique<KInpDXSystem>();
        ASSERT_TRUE(system->Init());
        mouse = system->CreateMouse(kWindow);
        keyboard = system->CreateKeyboard(kWindow);
        ASSERT_TRUE(mouse && keyboard);
    }

    // The engine's system goes before the back end, the back end before the window and SDL.
    void TearDown() override
    {
        system.reset();
        in::InstallBackend(previous);
        backend.reset();
        window.Shutdown();
        SDL_Quit();
    }

    // The window's pump, then what the frame does with the devices.
    void PumpAndRead()
    {
        window.PumpEvents();
        for (auto* node = system->GetDevices().GetHead(); node; node = node->next)
        {
            KInpDevice* device = node->value;
            if (!device->IsAcquired())
                device->Acquire();
            device->ReadBuffered();
        }
    }

    static std::vector<KInpEvent> Drain(KInpDevice& device)
    {
        std::vector<KInpEvent> events;
        KInpEvent event{};
        while (device.DispatchEvent(&event))
            events.push_back(event);
        return events;
    }

    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    // The dummy driver never gives the window the focus by itself.
    void PushFocus()
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = static_cast<Uint32>(window.GetHandle());
        event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        Push(event);
    }

    win::SdlWindowBackend window;
    bool confineAllowed = true;
    std::unique_ptr<in::SdlInputBackend> backend;
    in::InputBackend* previous = nullptr;
    std::unique_ptr<KInpDXSystem> system;
    KInpMouse* mouse = nullptr;
    KInpKeyboard* keyboard = nullptr;
};

TEST_F(SdlEngine, PushedSdlEventsBecomeInputEvents)
{
    PushFocus();
    PumpAndRead();

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_A;
    Push(key);
    key.type = SDL_KEYUP;
    Push(key);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 100;
    motion.motion.y = 40;
    Push(motion);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_RIGHT;
    button.button.x = 100;
    button.button.y = 40;
    Push(button);
    PumpAndRead();
    EXPECT_EQ(backend->GetCursorPosition(kWindow).x, 10);

    std::vector<std::pair<uint32_t, uint32_t>> keys;
    for (const KInpEvent& event : Drain(*keyboard))
        keys.emplace_back(event.message, event.wParam);
    EXPECT_EQ(keys, (std::vector<std::pair<uint32_t, uint32_t>>{
                        {kInpKeyDown, 0x1E}, {kInpChar, 'a'}, {kInpKeyUp, 0x1E}}));

    // Page point (10, 20): the motion moves the cursor there, the press comes at it.
    const std::vector<KInpEvent> clicks = Drain(*mouse);
    ASSERT_FALSE(clicks.empty());
    EXPECT_EQ(clicks.back().message, kInpRightButtonDown);
    EXPECT_EQ(clicks.back().lParam, 0x0014000Au);
    EXPECT_EQ(clicks.back().code, 1u);
    EXPECT_EQ(mouse->GetButtonState(1), 0xC0);
}

// Full screen: the exclusive mouse is where the pointer is on the page, however the motion came
// (a warp, as XTest's absolute moves, gives SDL no deltas), also after the pointer was held at
// the page's edge, and a button lands where the mouse is.
TEST_F(SdlEngine, AnExclusiveMouseIsWhereThePointerIsOnThePage)
{
    const auto moveTo = [this](int32_t x, int32_t y)
    {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = x;
        motion.motion.y = y;
        Push(motion);
        PumpAndRead();
    };
    PushFocus();
    PumpAndRead();
    moveTo(80 + 2 * 200, 2 * 100);
    mouse->SetExclusive(true);
    PumpAndRead();
    EXPECT_EQ(mouse->GetPosition().x, 200);
    EXPECT_EQ(mouse->GetPosition().y, 100);
    moveTo(80 + 2 * 300, 2 * 200);
    EXPECT_EQ(mouse->GetPosition().x, 300);
    EXPECT_EQ(mouse->GetPosition().y, 200);
    moveTo(10, 2 * 200); // over the bar left of the page
    EXPECT_EQ(mouse->GetPosition().x, 0);
    moveTo(80 + 2 * 50, 2 * 120);
    EXPECT_EQ(mouse->GetPosition().x, 50);
    EXPECT_EQ(mouse->GetPosition().y, 120);
    Drain(*mouse);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.x = 80 + 2 * 60;
    button.button.y = 2 * 130;
    Push(button);
    PumpAndRead();
    const std::vector<KInpEvent> events = Drain(*mouse);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().message, kInpLeftButtonDown);
    EXPECT_EQ(events.back().lParam, (130u << 16) | 60u);
}

TEST_F(SdlEngine, ExclusiveMouseRefusedByTheWindowSystemSaysSoOnce)
{
    confineAllowed = false;
    PushFocus();
    PumpAndRead();
    mouse->SetExclusive(true);
    PumpAndRead();
    PumpAndRead();
    const std::string line =
        "KARVO: Input: Exclusive mouse not available, using window coordinates.\n";
    const std::vector<std::string> texts = LogRecorder::Instance().Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), line), 1);

    // Motion still moves the mouse, by the window's page coordinates.
    mouse->SetPosition(100, 100);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 80 + 2 * 7;
    motion.motion.y = 0;
    Push(motion);
    PumpAndRead();
    const std::vector<KInpEvent> moves = Drain(*mouse);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().message, kInpMouseMove);
}

TEST_F(SdlEngine, SdlJoysticksAreListedAndRead)
{
    // SDL ignores joysticks while a window lacks the focus, which the dummy driver never gives.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 12, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* handle = SDL_JoystickOpen(index);
    ASSERT_NE(handle, nullptr);

    KInpDXSystem own;
    ASSERT_TRUE(own.Init());
    KInpDeviceInfo* description = nullptr;
    for (auto* node = own.GetDeviceInfos().GetHead(); node; node = node->next)
        if (std::string(node->value->instanceName) == SDL_JoystickNameForIndex(index))
            description = node->value;
    ASSERT_NE(description, nullptr);
    EXPECT_TRUE(description->isGamePad);

    auto* joystick = static_cast<KInpDXJoystick*>(own.CreateJoystick(description, kWindow));
    ASSERT_NE(joystick, nullptr);
    EXPECT_TRUE(joystick->CanPoll());
    ASSERT_TRUE(joystick->Acquire());
    SDL_JoystickSetVirtualAxis(handle, 0, 32767);
    SDL_JoystickSetVirtualAxis(handle, 1, -32768);
    SDL_JoystickSetVirtualButton(handle, 2, 1);
    SDL_JoystickSetVirtualHat(handle, 0, SDL_HAT_RIGHT);
    SDL_JoystickUpdate();
    ASSERT_TRUE(joystick->ReadBuffered());

    bool sawX = false, sawY = false, sawButton = false, sawHat = false;
    KInpJoystickEvent event{};
    while (joystick->DispatchEvent(&event))
    {
        sawX = sawX || (event.kind == kInpJoyAxisX && event.value == 1000);
        sawY =
            sawY || (event.kind == kInpJoyAxisX + 1 && static_cast<int32_t>(event.value) == -1000);
        sawButton = sawButton || (event.kind == kInpJoyButtonDown && event.index == 2);
        sawHat = sawHat || (event.kind == kInpJoyHat && event.index == 0 && event.value == 9000);
    }
    EXPECT_TRUE(sawX);
    EXPECT_TRUE(sawY);
    EXPECT_TRUE(sawButton);
    EXPECT_TRUE(sawHat);
    EXPECT_EQ(joystick->GetButtonState(2), 0xC0);
    ASSERT_TRUE(joystick->Poll());
    EXPECT_EQ(joystick->GetPolledState().axes[0], 1000);
    EXPECT_EQ(joystick->GetPolledState().hats[0], 9000u);

    own.DestroyDevice(joystick);
    EXPECT_EQ(own.GetDevices().GetCount(), 0);
    SDL_JoystickClose(handle);
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

} // namespace
