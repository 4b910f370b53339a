#pragma once

// A back end for tests: devices without hardware whose input the test pushes, a window focus
// the test sets, a pointer and modifier keys the test places, and any call answering any result
// code on demand. Every call is counted and recorded.

#include "platform/input/BufferedDevice.h"
#include "platform/input/InputBackend.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform::input
{

enum class InputCall
{
    Load,
    HasCreateFunction,
    Create,
    CreateDevice,
    EnumerateJoysticks,
    SetDataFormat,
    SetCooperativeLevel,
    SetEventNotification,
    SetRelativeAxisMode,
    SetBufferSize,
    SetRange,
    Acquire,
    Unacquire,
    Read,
    Peek,
    Discard,
    GetMouseState,
    GetKeyState,
    GetJoystickState,
    QueryPoll,
    Poll,
};

struct InputCallRecord
{
    InputCall call;
    std::optional<DeviceKind> kind; // the device's kind for device calls
    // The version (Create), format (SetDataFormat), 1 exclusive + 2 foreground
    // (SetCooperativeLevel), 1 for an event (SetEventNotification), the size (SetBufferSize),
    // the axis offset (SetRange), the records asked for (Read), else 0.
    int64_t value;
    WindowHandle window; // SetCooperativeLevel's window, else 0
};

class TestInputBackend : public InputBackend
{
public:
    TestInputBackend();
    ~TestInputBackend() override;

    bool Load() override;
    bool HasCreateFunction() override;
    Result Create(uint32_t version, std::unique_ptr<Input>& input) override;
    Point GetCursorPosition(WindowHandle window) override;
    Rect GetClientRect(WindowHandle window) override;
    bool AreMouseButtonsSwapped() override;
    bool IsShiftDown() override;
    bool IsControlDown() override;

    // After `skip` calls of this kind have passed (on devices of `kind`, or on any), the next
    // `times` calls answer code without doing anything (times < 0: every call from then on).
    // Load and HasCreateFunction answer false for any code but kOk. Replaces an earlier request
    // for the same call.
    void Answer(InputCall call, Result code, int skip = 0, int times = 1,
                std::optional<DeviceKind> kind = std::nullopt);
    void ClearAnswers();

    int CallCount(InputCall call) const;
    std::vector<InputCallRecord> Records() const;
    void ClearRecords();

    // Input reaches every device of the kind made so far and not yet destroyed.
    void Push(DeviceKind kind, uint32_t offset, uint32_t data, uint32_t time);
    void SetFocus(bool hasFocus);
    // The newest device of the kind still alive, or null.
    BufferedDevice* NewestDevice(DeviceKind kind) const;

    // A joystick for EnumerateJoysticks and CreateDevice; canPoll answers QueryPoll.
    void AddJoystick(const DeviceInstance& instance, bool canPoll);

    void SetCursorPosition(Point position);
    void SetClientRect(const Rect& rect);
    void SetButtonsSwapped(bool swapped);
    void SetShiftDown(bool down);
    void SetControlDown(bool down);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace platform::input
