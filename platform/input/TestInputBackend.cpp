/*
 * Runs the input interfaces without hardware on one State, which the back end, its TestInput
 * objects and their devices share. Loading, creation, enumeration and the overridden device calls
 * first pass through State::Enter, which counts and records them and may hand back a code set with
 * Answer; otherwise they go on to BufferedDevice or to what the test has set up. Push and SetFocus
 * walk the list of living devices, which TestDevice's constructor and destructor keep. State's
 * mutex is not recursive, so code that holds it must not reach Enter.
 */
#include "platform/input/TestInputBackend.h"

#include <algorithm>
#include <mutex>

namespace platform::input
{

// Named ahead because State keeps pointers to devices, while TestDevice's own methods need State
// complete.
class TestDevice;

// Held by shared_ptr, so it lasts as long as the back end, an input object or a device still uses
// it.
struct TestInputBackend::State
{
    struct Request
    {
        Result code = kOk;
        // Matching calls still to let through; used up before times is touched.
        int skip = 0;
        // Answers still to give: 0 means spent, and a negative number never runs out.
        int times = 0;
        // Empty matches a call on a device of any kind as well as calls that have no device.
        std::optional<DeviceKind> kind;
    };

    // Counts and records the call; the answer when one is due.
    std::optional<Result> Enter(InputCall call, std::optional<DeviceKind> kind, int64_t value = 0,
                                WindowHandle window = 0)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Noted before an answer is looked for, so calls that get a scripted code are counted and
        // recorded too.
        ++counts[call];
        records.push_back(InputCallRecord{call, kind, value, window});
        const auto found = requests.find(call);
        if (found == requests.end())
        {
            return std::nullopt;
        }
        Request& request = found->second;
        // A call of another kind uses up neither skip nor times. Calls without a device pass no
        // kind, so a request that names one never matches them.
        if (request.times == 0 || (request.kind && request.kind != kind))
        {
            return std::nullopt;
        }
        // With skip 2 and times 1, the first two calls lower skip and go through, the third is
        // answered and lowers times to 0, and the fourth goes through again.
        if (request.skip > 0)
        {
            --request.skip;
            return std::nullopt;
        }
        // A negative times is left as it is, which keeps the request answering.
        if (request.times > 0)
        {
            --request.times;
        }
        return request.code;
    }

    mutable std::mutex mutex;
    std::map<InputCall, Request> requests;
    std::map<InputCall, int> counts;
    std::vector<InputCallRecord> records;
    // Not owned, and in order of creation, which NewestDevice relies on.
    std::vector<TestDevice*> devices;
    // The flag beside each listing is the canPoll its devices are made with.
    std::vector<std::pair<DeviceInstance, bool>> joysticks;
    bool hasFocus = true;
    Point cursor;
    Rect client{0, 0, 640, 480};
    bool swapped = false;
    bool shift = false;
    bool control = false;
};

using State = TestInputBackend::State;

class TestDevice : public BufferedDevice
{
public:
    // Takes no lock although it reads hasFocus and adds to the device list: whoever makes a device
    // must already hold State's mutex, as CreateDevice does.
    TestDevice(std::shared_ptr<State> state, DeviceKind kind, bool canPoll)
        : BufferedDevice(kind, state->hasFocus), m_state(std::move(state)), m_canPoll(canPoll)
    {
        m_state->devices.push_back(this);
    }

    ~TestDevice() override
    {
        // Unlike the constructor this locks, so a device must not be destroyed by code that holds
        // the mutex. It also makes destruction wait until a Push or SetFocus has finished its
        // walk.
        std::lock_guard<std::mutex> lock(m_state->mutex);
        std::erase(m_state->devices, this);
    }

    Result SetDataFormat(DataFormat format) override
    {
        return Run(InputCall::SetDataFormat, static_cast<int64_t>(format),
                   [&] { return BufferedDevice::SetDataFormat(format); });
    }

    Result SetCooperativeLevel(WindowHandle window, bool exclusive, bool foreground) override
    {
        const int64_t flags = (exclusive ? 1 : 0) | (foreground ? 2 : 0);
        // Calls Enter directly because Run has no way to pass the window on to the record.
        // Exclusive and foreground together are recorded as 3.
        if (auto answer = m_state->Enter(InputCall::SetCooperativeLevel, GetKind(), flags, window))
        {
            return *answer;
        }
        return BufferedDevice::SetCooperativeLevel(window, exclusive, foreground);
    }

    Result SetEventNotification(system::Event* event) override
    {
        return Run(InputCall::SetEventNotification, event != nullptr ? 1 : 0,
                   [&] { return BufferedDevice::SetEventNotification(event); });
    }

    Result SetRelativeAxisMode() override
    {
        return Run(InputCall::SetRelativeAxisMode, 0,
                   [&] { return BufferedDevice::SetRelativeAxisMode(); });
    }

    Result SetBufferSize(uint32_t records) override
    {
        return Run(InputCall::SetBufferSize, records,
                   [&] { return BufferedDevice::SetBufferSize(records); });
    }

    Result SetRange(uint32_t axisOffset, int32_t minimum, int32_t maximum) override
    {
        // The record keeps the axis offset but not the limits.
        return Run(InputCall::SetRange, axisOffset,
                   [&] { return BufferedDevice::SetRange(axisOffset, minimum, maximum); });
    }

    Result Acquire() override
    {
        return Run(InputCall::Acquire, 0, [&] { return BufferedDevice::Acquire(); });
    }

    Result Unacquire() override
    {
        return Run(InputCall::Unacquire, 0, [&] { return BufferedDevice::Unacquire(); });
    }

    Result Read(DeviceRecord* records, uint32_t& count) override
    {
        if (auto answer = m_state->Enter(InputCall::Read, GetKind(), count))
        {
            // The count asked for is already in the record; zero tells the caller that no records
            // were written.
            count = 0;
            return *answer;
        }
        return BufferedDevice::Read(records, count);
    }

    Result Peek(uint32_t& count) override
    {
        if (auto answer = m_state->Enter(InputCall::Peek, GetKind()))
        {
            // Cleared so that a scripted answer does not leave the caller's old number standing as
            // a count.
            count = 0;
            return *answer;
        }
        return BufferedDevice::Peek(count);
    }

    Result Discard() override
    {
        return Run(InputCall::Discard, 0, [&] { return BufferedDevice::Discard(); });
    }

    Result GetMouseState(MouseState& state) override
    {
        return Run(InputCall::GetMouseState, 0,
                   [&] { return BufferedDevice::GetMouseState(state); });
    }

    Result GetKeyState(KeyState& keys) override
    {
        return Run(InputCall::GetKeyState, 0, [&] { return BufferedDevice::GetKeyState(keys); });
    }

    Result GetJoystickState(JoystickState& state) override
    {
        return Run(InputCall::GetJoystickState, 0,
                   [&] { return BufferedDevice::GetJoystickState(state); });
    }

    Result QueryPoll() override
    {
        return Run(InputCall::QueryPoll, 0, [&] { return m_canPoll ? kOk : kNoInterface; });
    }

    Result Poll() override
    {
        return Run(InputCall::Poll, 0,
                   [&]
                   {
                       const Result result = BufferedDevice::Poll();
                       // On a device that can be polled, kNoEffect becomes kOk; other results,
                       // failures among them, pass through unchanged.
                       return result == kNoEffect && m_canPoll ? kOk : result;
                   });
    }

private:
    // The common path of the device calls: a due answer replaces the body entirely, so the
    // device's state stays as it was. Enter has released the mutex by the time the body runs.
    template <class Body> Result Run(InputCall call, int64_t value, Body body)
    {
        if (auto answer = m_state->Enter(call, GetKind(), value))
        {
            return *answer;
        }
        return body();
    }

    std::shared_ptr<State> m_state;
    bool m_canPoll;
};

namespace
{

class TestInput : public Input
{
public:
    explicit TestInput(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    Result CreateDevice(const Guid& id, std::unique_ptr<Device>& device) override
    {
        if (auto answer = m_state->Enter(InputCall::CreateDevice, std::nullopt))
        {
            return *answer;
        }
        // Locked after Enter, which takes the mutex itself, and held while the device is made
        // because TestDevice's constructor relies on it.
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (id == kSystemMouse || id == kSystemKeyboard)
        {
            const DeviceKind kind = id == kSystemMouse ? DeviceKind::Mouse : DeviceKind::Keyboard;
            // The system mouse and keyboard are made without polling, so their QueryPoll gives
            // kNoInterface unless an answer is due.
            device = std::make_unique<TestDevice>(m_state, kind, false);
            return kOk;
        }
        for (const auto& [instance, canPoll] : m_state->joysticks)
        {
            // If two joysticks were added with the same identifier, the first one added is used.
            if (instance.instance == id)
            {
                device = std::make_unique<TestDevice>(m_state, DeviceKind::Joystick, canPoll);
                return kOk;
            }
        }
        return kDeviceNotRegistered;
    }

    Result EnumerateJoysticks(const std::function<bool(const DeviceInstance&)>& found) override
    {
        if (auto answer = m_state->Enter(InputCall::EnumerateJoysticks, std::nullopt))
        {
            return *answer;
        }
        // The callback runs on a copy with the mutex free, so it may call CreateDevice or the back
        // end. Joysticks added meanwhile do not show up in this round.
        std::vector<std::pair<DeviceInstance, bool>> joysticks;
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            joysticks = m_state->joysticks;
        }
        for (const auto& joystick : joysticks)
        {
            // A callback that returns false ends the listing early, and the result is still kOk.
            if (!found(joystick.first))
            {
                break;
            }
        }
        return kOk;
    }

private:
    std::shared_ptr<State> m_state;
};

} // namespace

TestInputBackend::TestInputBackend() : m_state(std::make_shared<State>()) {}

TestInputBackend::~TestInputBackend() = default;

bool TestInputBackend::Load()
{
    const auto answer = m_state->Enter(InputCall::Load, std::nullopt);
    // Having no answer due counts as success.
    return !answer || *answer == kOk;
}

bool TestInputBackend::HasCreateFunction()
{
    const auto answer = m_state->Enter(InputCall::HasCreateFunction, std::nullopt);
    return !answer || *answer == kOk;
}

Result TestInputBackend::Create(uint32_t version, std::unique_ptr<Input>& input)
{
    // The version is recorded but not checked. A scripted answer leaves input untouched.
    if (auto answer = m_state->Enter(InputCall::Create, std::nullopt, version))
    {
        return *answer;
    }
    input = std::make_unique<TestInput>(m_state);
    return kOk;
}

// This and the four queries after it have no InputCall, so they are neither counted nor recorded
// and cannot be given an answer. The window is ignored.
Point TestInputBackend::GetCursorPosition(WindowHandle)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->cursor;
}

Rect TestInputBackend::GetClientRect(WindowHandle)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->client;
}

bool TestInputBackend::AreMouseButtonsSwapped()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->swapped;
}

bool TestInputBackend::IsShiftDown()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->shift;
}

bool TestInputBackend::IsControlDown()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->control;
}

void TestInputBackend::Answer(InputCall call, Result code, int skip, int times,
                              std::optional<DeviceKind> kind)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // There is one request for each call, whatever its kind: asking for a failing Acquire on the
    // keyboard drops an earlier request for Acquire on the mouse, along with its remaining skip
    // and times.
    m_state->requests[call] = State::Request{code, skip, times, kind};
}

void TestInputBackend::ClearAnswers()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->requests.clear();
}

int TestInputBackend::CallCount(InputCall call) const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    const auto found = m_state->counts.find(call);
    // Looks the call up instead of indexing the map, which would add an entry for a call never
    // made.
    return found == m_state->counts.end() ? 0 : found->second;
}

std::vector<InputCallRecord> TestInputBackend::Records() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // Returns a copy, which later calls and ClearRecords do not change.
    return m_state->records;
}

void TestInputBackend::ClearRecords()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // Counts and records go together so that they keep agreeing; scripted answers stay, with
    // whatever skip and times they have left.
    m_state->counts.clear();
    m_state->records.clear();
}

void TestInputBackend::Push(DeviceKind kind, uint32_t offset, uint32_t data, uint32_t time)
{
    // Held over the whole walk so that no device leaves the list during it. Report therefore runs
    // under State's mutex.
    std::lock_guard<std::mutex> lock(m_state->mutex);
    for (TestDevice* device : m_state->devices)
    {
        if (device->GetKind() == kind)
        {
            device->Report(offset, data, time);
        }
    }
}

void TestInputBackend::SetFocus(bool hasFocus)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // Kept for devices made later, which take their first focus from it; those already alive are
    // told below.
    m_state->hasFocus = hasFocus;
    for (TestDevice* device : m_state->devices)
    {
        device->SetFocus(hasFocus);
    }
}

BufferedDevice* TestInputBackend::NewestDevice(DeviceKind kind) const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // Searches from the back, where the latest device is: after a mouse, a keyboard and another
    // mouse, asking for a mouse gives the second one.
    const auto found =
        std::find_if(m_state->devices.rbegin(), m_state->devices.rend(),
                     [kind](TestDevice* device) { return device->GetKind() == kind; });
    // The pointer stays the property of whoever holds the device and is good until that owner
    // destroys it.
    return found == m_state->devices.rend() ? nullptr : *found;
}

void TestInputBackend::AddJoystick(const DeviceInstance& instance, bool canPoll)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->joysticks.emplace_back(instance, canPoll);
}

void TestInputBackend::SetCursorPosition(Point position)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->cursor = position;
}

void TestInputBackend::SetClientRect(const Rect& rect)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->client = rect;
}

void TestInputBackend::SetButtonsSwapped(bool swapped)
{
    // Changes the answer of AreMouseButtonsSwapped and nothing else: Push still delivers button
    // offsets as given.
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->swapped = swapped;
}

// Sets what IsShiftDown answers, as SetControlDown does for IsControlDown. Keyboard devices get no
// record from either; that takes a Push.
void TestInputBackend::SetShiftDown(bool down)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->shift = down;
}

void TestInputBackend::SetControlDown(bool down)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->control = down;
}

} // namespace platform::input
