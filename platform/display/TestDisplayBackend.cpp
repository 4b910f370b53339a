/*
 * Stands in for a real display in tests: it hands out in-memory displays and fake 3D objects and
 * records what their user does with them. Calls that can be made to fail pass through Answer
 * first, which counts and logs the call and returns kOk or an injected result; any other result
 * than kOk ends the call before its work is done. One non-recursive mutex guards the records and
 * the setup, so code here copies what it needs and lets go of the lock before it runs a visitor,
 * calls Answer or changes a reference count. Displays and devices are made from the setup as it
 * stands at that moment.
 */
#include "platform/display/TestDisplayBackend.h"

#include "platform/display/MemorySurface.h"

#include <algorithm>
#include <cstring>

namespace platform::display
{

namespace
{

// The value indexes m_counts and m_failures directly, so each kind of call must stay below
// kDisplayCallKinds.
size_t IndexOf(DisplayCall call)
{
    return static_cast<size_t>(call);
}

// Works on its own copy of the description, so devices added later do not change it. The back end
// is held by reference and told of the destruction, so it must outlive the device.
class FakeDevice3D final : public Counted<Device3D>
{
public:
    FakeDevice3D(TestDisplayBackend& backend, Fake3DDevice device)
        : m_backend(backend), m_device(std::move(device))
    {
    }
    ~FakeDevice3D() override { m_backend.Device3DGone(); }

    Result EnumTextureFormats(const std::function<bool(const PixelFormat&)>& visit) override
    {
        // The short form relies on kOk converting to false; an injected result is returned before
        // the visitor sees a format.
        if (const Result answer = m_backend.Answer(DisplayCall::EnumTextureFormats))
            return answer;
        for (const PixelFormat& format : m_device.textureFormats)
        {
            // A visitor that stops early is no failure: the answer is still kOk.
            if (!visit(format))
                break;
        }
        return kOk;
    }

    Result SetRenderTarget(Surface* target, uint32_t) override
    {
        if (const Result answer = m_backend.Answer(DisplayCall::SetRenderTarget))
            return answer;
        // Checked after Answer, so a call without a target is still counted, and an injected
        // failure wins over this one.
        if (!target)
            return kInvalidParams;
        // The back end stores the bare pointer and takes no reference, so this does not keep the
        // surface alive.
        m_backend.SetRenderTargetSeen(target);
        return kOk;
    }

private:
    TestDisplayBackend& m_backend;
    Fake3DDevice m_device;
};

class FakeDirect3D final : public Counted<Direct3D>
{
public:
    explicit FakeDirect3D(TestDisplayBackend& backend) : m_backend(backend) {}

    Result
    EnumDevices(const std::function<bool(const Guid*, const char*, const char*, const DeviceDesc*,
                                         const DeviceDesc*)>& visit) override
    {
        if (const Result answer = m_backend.Answer(DisplayCall::EnumDevices))
            return answer;
        // Devices3D returns a copy that lives as long as the loop, so the pointers given to the
        // visitor are good only during the enumeration. No lock is held meanwhile, and the visitor
        // may call the back end.
        for (const Fake3DDevice& device : m_backend.Devices3D())
        {
            if (!visit(&device.guid, device.description.c_str(), device.name.c_str(),
                       &device.hardware, &device.software))
                break;
        }
        return kOk;
    }

    Result EnumDepthFormats(const Guid& guid,
                            const std::function<bool(const PixelFormat*)>& visit) override
    {
        if (const Result answer = m_backend.Answer(DisplayCall::EnumDepthFormats))
            return answer;
        // The formats of each device with this GUID are visited in the order the devices were
        // added. An unknown GUID visits nothing and still answers kOk.
        for (const Fake3DDevice& device : m_backend.Devices3D())
        {
            if (!(device.guid == guid))
                continue;
            for (const PixelFormat& format : device.depthFormats)
            {
                // Returns at once, since a break would leave only the inner loop and go on to the
                // next device with the same GUID.
                if (!visit(&format))
                    return kOk;
            }
        }
        return kOk;
    }

    Result CreateDevice(const Guid& guid, Surface* target, Device3D** created) override
    {
        // Refused before Answer, so this call is neither counted nor logged.
        if (!created)
            return kInvalidParams;
        *created = nullptr;
        if (const Result answer = m_backend.Answer(DisplayCall::CreateDevice3D))
            return answer;
        if (!target)
            return kInvalidParams;
        // With two devices of the same GUID, the one added first is taken.
        for (const Fake3DDevice& device : m_backend.Devices3D())
        {
            if (device.guid == guid)
            {
                auto* made = new FakeDevice3D(m_backend, device);
                // Raises the live count that the device's destructor lowers again, and adds the
                // references the test asked to keep, before the caller gets the device.
                m_backend.Device3DMade(made);
                *created = made;
                return kOk;
            }
        }
        return kInvalidParams;
    }

private:
    TestDisplayBackend& m_backend;
};

// A depth other than 8 or 32 gives 5-6-5. SetDesktop keeps the number itself, so a depth of 24 has
// the 16-bit format while DesktopDepth answers 24.
PixelFormat DesktopFormatOf(uint32_t depth)
{
    switch (depth)
    {
    case 8:
        return kFormatIndex8;
    case 32:
        return kFormatXrgb32;
    default:
        return kFormat565;
    }
}

} // namespace

// Finds the pixel by the stored pitch, not the width: at 2 bytes per pixel and a pitch of 8, pixel
// (1, 2) is read from byte 2 * 8 + 1 * 2 = 18. Outside the frame, or for a format without a pixel
// size, the answer is 0.
uint32_t PresentedFrame::Pixel(uint32_t x, uint32_t y) const
{
    const uint32_t bytes = BytesPerPixelOf(format);
    if (x >= width || y >= height || bytes == 0)
        return 0;
    // Starts at zero because a pixel shorter than four bytes overwrites only part of it, the low
    // end on a little-endian machine.
    uint32_t value = 0;
    std::memcpy(&value, pixels.data() + static_cast<size_t>(y) * pitch + size_t{x} * bytes, bytes);
    return value;
}

TestDisplayBackend::TestDisplayBackend()
    : m_drivers{TestDriver{}}, m_registry(std::make_shared<SurfaceRegistry>())
{
    // SetDesktop leaves the list of modes alone, so the modes are made from the same size
    // separately. A test that changes the desktop calls SetModes too if the modes should follow.
    SetDesktop(1024, 768, 16);
    m_setup.modes = StandardModes(1024, 768);
    m_setup.hardware.caps2 = kDisplayCanRenderWindowed;
}

TestDisplayBackend::~TestDisplayBackend()
{
    Shutdown();
}

bool TestDisplayBackend::Start()
{
    // Answer takes the mutex itself, so it has to return before the lock below is taken.
    const bool started = Answer(DisplayCall::Start) == kOk;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Written on success too, so a later start that works clears the error text.
    m_startFailed = !started;
    return started;
}

std::string TestDisplayBackend::LastError() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_startFailed ? "injected failure" : "";
}

// Gives back the references kept for the test. The lists are swapped out under the lock and
// released outside it, because destroying a fake device calls Device3DGone, which takes the same
// mutex. The swap leaves them empty, so a second call, as from the destructor, releases nothing
// twice.
void TestDisplayBackend::Shutdown()
{
    std::vector<Display*> displays;
    std::vector<Device3D*> devices;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        displays.swap(m_keptDisplays);
        devices.swap(m_keptDevices);
    }
    for (Device3D* device : devices)
        device->Release();
    for (Display* display : displays)
        display->Release();
}

void TestDisplayBackend::EnumerateDrivers(
    const std::function<bool(const Guid*, const char*, const char*, uintptr_t)>& visit)
{
    std::vector<TestDriver> drivers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        drivers = m_drivers;
    }
    for (const TestDriver& driver : drivers)
    {
        // A driver without a GUID is passed as null, the same way CreateDisplay expects to be
        // asked for it.
        if (!visit(driver.hasGuid ? &driver.guid : nullptr, driver.description.c_str(),
                   driver.name.c_str(), driver.monitor))
            break;
    }
}

Result TestDisplayBackend::CreateDisplay(const Guid* driver, Display** created)
{
    if (!created)
        return kInvalidParams;
    *created = nullptr;
    if (const Result answer = Answer(DisplayCall::CreateDisplay))
        return answer;
    DisplaySetup setup;
    uint32_t kept = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Null matches only an entry without a GUID, and a GUID only an entry that has one, so the
        // unset GUID of the primary driver is never compared.
        const bool known = std::any_of(m_drivers.begin(), m_drivers.end(),
                                       [driver](const TestDriver& entry) {
                                           return driver ? (entry.hasGuid && entry.guid == *driver)
                                                         : !entry.hasGuid;
                                       });
        if (!known)
            return kInvalidParams;
        setup = m_setup;
        kept = m_keptDisplayReferences;
    }
    const Result made = CreateMemoryDisplay(*this, m_registry, setup, created);
    if (made != kOk)
        return made;
    // One list entry is stored for each reference added, so Shutdown releases as many as were
    // taken: a count of 2 gives two entries for the same display.
    for (uint32_t index = 0; index < kept; ++index)
    {
        (*created)->AddRef();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_keptDisplays.push_back(*created);
    }
    return kOk;
}

uint32_t TestDisplayBackend::DesktopDepth()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_desktopDepth;
}

// Counts and logs the call whether it fails or not, then consults the request for its kind. With
// skip 1 and times 2, the first call passes, the second and third answer the result, and the
// fourth passes again.
Result TestDisplayBackend::Answer(DisplayCall call)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_counts[IndexOf(call)];
    m_calls.push_back(call);
    Failure& failure = m_failures[IndexOf(call)];
    // Zero means no request or one that is used up.
    if (failure.times == 0)
        return kOk;
    if (failure.skip > 0)
    {
        --failure.skip;
        return kOk;
    }
    // A negative number is left as it is, so the request goes on until it is replaced or cleared.
    if (failure.times > 0)
        --failure.times;
    return failure.result;
}

// Copies the pixels and the palette, so the record does not depend on the caller's memory after
// the return. It does not ask Answer itself.
Result TestDisplayBackend::Show(const Frame& frame, ShowKind kind)
{
    PresentedFrame kept;
    kept.kind = kind;
    kept.width = frame.width;
    kept.height = frame.height;
    kept.pitch = frame.pitch;
    kept.format = frame.format;
    // Takes whole rows with their padding, since Pixel steps by the pitch.
    kept.pixels.assign(frame.pixels,
                       frame.pixels + static_cast<size_t>(frame.pitch) * frame.height);
    // 256 entries of four bytes; without a palette the copy stays empty.
    if (frame.palette)
        kept.palette.assign(frame.palette, frame.palette + 256 * 4);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_frames.push_back(std::move(kept));
    return kOk;
}

Result TestDisplayBackend::SetFullScreen(WindowHandle window, bool fullScreen)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fullScreen = fullScreen;
    // Leaving full screen forgets the window, whichever one is passed.
    m_fullScreenWindow = fullScreen ? window : platform::window::kNoWindow;
    return kOk;
}

void TestDisplayBackend::SetPageSize(uint32_t width, uint32_t height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pageWidth = width;
    m_pageHeight = height;
}

// The object reads the list of devices at each query, so devices added after it was made are found
// too.
Direct3D* TestDisplayBackend::CreateDirect3D()
{
    return new FakeDirect3D(*this);
}

void TestDisplayBackend::SetDrivers(std::vector<TestDriver> drivers)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_drivers = std::move(drivers);
}

void TestDisplayBackend::SetModes(std::vector<DisplayMode> modes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_setup.modes = std::move(modes);
}

void TestDisplayBackend::SetDesktop(uint32_t width, uint32_t height, uint32_t depth)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_setup.desktopWidth = width;
    m_setup.desktopHeight = height;
    m_setup.desktopFormat = DesktopFormatOf(depth);
    m_desktopDepth = depth;
}

void TestDisplayBackend::SetCaps(const DisplayCaps& hardware, const DisplayCaps& emulation)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_setup.hardware = hardware;
    m_setup.emulation = emulation;
}

// Does nothing while a surface lives. The budget belongs to the registry, which is handed to a
// display when it is made, so the new one reaches only displays made afterwards.
void TestDisplayBackend::SetVideoMemory(uint32_t bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_registry->LiveSurfaces() == 0)
        m_registry = std::make_shared<SurfaceRegistry>(bytes);
}

void TestDisplayBackend::Add3DDevice(const Fake3DDevice& device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_devices3D.push_back(device);
}

void TestDisplayBackend::KeepDisplayReferences(uint32_t count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_keptDisplayReferences = count;
}

void TestDisplayBackend::KeepDevice3DReferences(uint32_t count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_keptDevice3DReferences = count;
}

void TestDisplayBackend::FailCall(DisplayCall call, Result result, int skip, int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failures[IndexOf(call)] = {result, skip, times};
}

void TestDisplayBackend::ClearFailures()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failures = {};
}

void TestDisplayBackend::LoseSurfaces()
{
    m_registry->LoseAll();
}

int TestDisplayBackend::CallCount(DisplayCall call) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_counts[IndexOf(call)];
}

std::vector<DisplayCall> TestDisplayBackend::Calls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

// Clears only what was recorded. Failure requests with their remaining counts, the live devices
// and the full-screen state stay, so it can be called between two steps of a test.
void TestDisplayBackend::ClearRecords()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_counts = {};
    m_calls.clear();
    m_frames.clear();
}

std::vector<PresentedFrame> TestDisplayBackend::Frames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

bool TestDisplayBackend::IsFullScreen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fullScreen;
}

WindowHandle TestDisplayBackend::FullScreenWindow() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fullScreenWindow;
}

void TestDisplayBackend::GetPageSize(uint32_t& width, uint32_t& height) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    width = m_pageWidth;
    height = m_pageHeight;
}

int TestDisplayBackend::Live3DDevices() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_live3DDevices;
}

Surface* TestDisplayBackend::RenderTarget() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_renderTarget;
}

std::vector<Fake3DDevice> TestDisplayBackend::Devices3D() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_devices3D;
}

// Expects one call for each device made, to match the one Device3DGone of its destructor.
void TestDisplayBackend::Device3DMade(Device3D* device)
{
    uint32_t kept = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_live3DDevices;
        kept = m_keptDevice3DReferences;
    }
    for (uint32_t index = 0; index < kept; ++index)
    {
        device->AddRef();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_keptDevices.push_back(device);
    }
}

// Runs inside the destructor of a fake device, so a thread that may drop the last reference must
// not hold m_mutex.
void TestDisplayBackend::Device3DGone()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_live3DDevices;
}

// FakeDevice3D refuses a null target before this point, so a refused call leaves the earlier
// target recorded.
void TestDisplayBackend::SetRenderTargetSeen(Surface* target)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_renderTarget = target;
}

} // namespace platform::display
