#pragma once

// GameApp played in-process as a player would: the mouse and keyboard records a player makes, a
// clock that moves 100 ms a frame, the presented frames kept, and the player's steps taken in turn.

#include "GameAppFixture.h"

#include "../app_frontend/GoldenImage.h"

#include "app/frontend/DaubrixMenu.h"
#include "app/frontend/MenuManager.h"
#include "app/frontend/PlayerProfile.h"

#include "platform/input/InputDevice.h"

#include <functional>
#include <vector>

// One step of the player: taken once its condition has held for a few frames (so that what it
// shows has been painted), then its action runs.
struct PlayerStep
{
    const char* name;
    std::function<bool()> ready;
    std::function<void()> act;
};

class PlayedGameAppTest : public GameAppTest
{
protected:
    static constexpr uint32_t kFrameTime = 100;
    // Scan codes of the keys a player types.
    static constexpr uint32_t kKeyZ = 0x2C;
    static constexpr uint32_t kKeyE = 0x12;
    static constexpr uint32_t kKeyL = 0x26;
    static constexpr uint32_t kKeyEnter = 0x1C;
    static constexpr uint32_t kKeyUp = 0xC8;

    PlayedGameAppTest()
    {
        ResetGame();
        FreeProfiles();
    }
    ~PlayedGameAppTest() override { FreeProfiles(); }

    void MoveMouse(int32_t x, int32_t y)
    {
        input.SetCursorPosition({x, y});
        input.Push(platform::input::DeviceKind::Mouse, platform::input::kMouseX, 0,
                   system.Milliseconds());
    }
    void Button(uint32_t button, bool down)
    {
        input.Push(platform::input::DeviceKind::Mouse, platform::input::kMouseButton0 + button,
                   down ? 0x80 : 0, system.Milliseconds());
    }
    void Click(int32_t x, int32_t y)
    {
        MoveMouse(x, y);
        Button(0, true);
        Button(0, false);
    }
    void Key(uint32_t key, bool down)
    {
        input.Push(platform::input::DeviceKind::Keyboard, key, down ? 0x80 : 0,
                   system.Milliseconds());
    }
    void Type(uint32_t key)
    {
        Key(key, true);
        Key(key, false);
    }
    // The player's name "zel" typed into the focused edit, then Enter.
    void TypeTheName()
    {
        for (const uint32_t key : {kKeyZ, kKeyE, kKeyL, kKeyEnter})
        {
            Type(key);
        }
    }

    static Picture565 PictureOf(const platform::display::PresentedFrame& frame)
    {
        Picture565 picture;
        picture.width = frame.width;
        picture.height = frame.height;
        for (uint32_t y = 0; y < frame.height; ++y)
        {
            for (uint32_t x = 0; x < frame.width; ++x)
            {
                picture.pixels.push_back(static_cast<uint16_t>(frame.Pixel(x, y)));
            }
        }
        return picture;
    }
    // The last frame the display showed.
    Picture565 LastFrame() const
    {
        const std::vector<platform::display::PresentedFrame> frames = display.Frames();
        return frames.empty() ? Picture565{} : PictureOf(frames.back());
    }

    int32_t CurrentMenu() const
    {
        const DaubrixMenu* menu = MenuManager::Get()->GetCurrent();
        return menu != nullptr ? menu->GetId() : 0;
    }

    // Runs the program through the steps and answers how many were taken. The display's records
    // start anew after each step; a program still short of its last step after maxFrames frames
    // is ended with a failure.
    size_t PlaySteps(const std::vector<PlayerStep>& steps, int maxFrames = 600)
    {
        size_t step = 0;
        int settled = 0;
        window.onPump = [&](int pump)
        {
            system.AdvanceMilliseconds(kFrameTime);
            if (pump > maxFrames)
            {
                ADD_FAILURE() << "stuck before "
                              << (step < steps.size() ? steps[step].name : "end");
                app.m_flow.m_state = GameFlow::Exit;
                return;
            }
            if (step >= steps.size())
            {
                return;
            }
            settled = steps[step].ready() ? settled + 1 : 0;
            if (settled == 4)
            {
                steps[step++].act();
                settled = 0;
                display.ClearRecords();
            }
        };
        Run("skipintro windowed");
        window.onPump = nullptr;
        return step;
    }
};
