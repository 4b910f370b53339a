#pragma once

// A display for tests: the in-memory display with a host that records every call, keeps every
// shown frame, fails any call on demand, loses all surfaces on demand and can offer fake 3D
// devices, so that every step of the engine's display open can be driven to each of its answers.

#include "platform/display/MemoryDisplay.h"

#include <array>
#include <mutex>
#include <string>
#include <vector>

namespace platform::display
{

struct TestDriver
{
    bool hasGuid = false; // false: the primary display driver
    Guid guid;
    std::string description = "Test display";
    std::string name = "display";
    uintptr_t monitor = 0;
};

struct Fake3DDevice
{
    Guid guid;
    std::string description = "Fake 3D device";
    std::string name = "Fake 3D";
    DeviceDesc hardware;
    DeviceDesc software;
    std::vector<PixelFormat> depthFormats;
    std::vector<PixelFormat> textureFormats;
};

struct PresentedFrame
{
    ShowKind kind = ShowKind::Flip;
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t pitch = 0;
    PixelFormat format;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette;

    // The stored value of pixel (x, y).
    uint32_t Pixel(uint32_t x, uint32_t y) const;
};

class TestDisplayBackend : public DisplayBackend, public DisplayHost
{
public:
    // One primary display driver, the standard modes for a 1024 x 768 desktop of 16 bits, the
    // video-memory budget of the real back end, no 3D devices.
    TestDisplayBackend();
    ~TestDisplayBackend() override;
    TestDisplayBackend(const TestDisplayBackend&) = delete;
    TestDisplayBackend& operator=(const TestDisplayBackend&) = delete;

    bool Start() override;
    // "injected failure" after a failed start.
    std::string LastError() const override;
    void Shutdown() override;
    void EnumerateDrivers(const std::function<bool(const Guid*, const char*, const char*,
                                                   uintptr_t)>& visit) override;
    Result CreateDisplay(const Guid* driver, Display** created) override;
    uint32_t DesktopDepth() override;

    Result Answer(DisplayCall call) override;
    Result Show(const Frame& frame, ShowKind kind) override;
    Result SetFullScreen(WindowHandle window, bool fullScreen) override;
    void SetPageSize(uint32_t width, uint32_t height) override;
    Direct3D* CreateDirect3D() override;

    // Setup, before displays are made.
    void SetDrivers(std::vector<TestDriver> drivers);
    void SetModes(std::vector<DisplayMode> modes);
    // The desktop's size and depth (16: 5-6-5, 32: 32 bits, 8: palette index).
    void SetDesktop(uint32_t width, uint32_t height, uint32_t depth);
    void SetCaps(const DisplayCaps& hardware, const DisplayCaps& emulation);
    // Replaces the budget; only while no surface exists.
    void SetVideoMemory(uint32_t bytes);
    void Add3DDevice(const Fake3DDevice& device);
    // Each display (3D device) made keeps this many references of the test's own, so that its
    // last release answers the count left.
    void KeepDisplayReferences(uint32_t count);
    void KeepDevice3DReferences(uint32_t count);

    // After `skip` calls of this kind have passed, the next `times` calls answer result
    // (times < 0: every call from then on). Replaces an earlier request.
    void FailCall(DisplayCall call, Result result = kFailed, int skip = 0, int times = 1);
    void ClearFailures();
    // Every surface loses its memory until it is restored.
    void LoseSurfaces();

    int CallCount(DisplayCall call) const;
    std::vector<DisplayCall> Calls() const;
    void ClearRecords();
    std::vector<PresentedFrame> Frames() const;
    bool IsFullScreen() const;
    WindowHandle FullScreenWindow() const;
    void GetPageSize(uint32_t& width, uint32_t& height) const;
    int LiveSurfaces() const { return m_registry->LiveSurfaces(); }
    uint32_t VideoMemoryUsed() const { return m_registry->VideoMemoryUsed(); }
    int Live3DDevices() const;
    // The surface the last SetRenderTarget named.
    Surface* RenderTarget() const;

    // Used by the fake 3D objects.
    std::vector<Fake3DDevice> Devices3D() const;
    void Device3DMade(Device3D* device);
    void Device3DGone();
    void SetRenderTargetSeen(Surface* target);

private:
    struct Failure
    {
        Result result = kOk;
        int skip = 0;
        int times = 0;
    };

    mutable std::mutex m_mutex;
    std::array<int, kDisplayCallKinds> m_counts{};
    std::array<Failure, kDisplayCallKinds> m_failures{};
    std::vector<DisplayCall> m_calls;
    std::vector<PresentedFrame> m_frames;
    std::vector<TestDriver> m_drivers;
    DisplaySetup m_setup;
    uint32_t m_desktopDepth = 16;
    std::shared_ptr<SurfaceRegistry> m_registry;
    std::vector<Fake3DDevice> m_devices3D;
    uint32_t m_keptDisplayReferences = 0;
    uint32_t m_keptDevice3DReferences = 0;
    std::vector<Display*> m_keptDisplays;
    std::vector<Device3D*> m_keptDevices;
    int m_live3DDevices = 0;
    Surface* m_renderTarget = nullptr;
    bool m_startFailed = false;
    bool m_fullScreen = false;
    WindowHandle m_fullScreenWindow = platform::window::kNoWindow;
    uint32_t m_pageWidth = 0;
    uint32_t m_pageHeight = 0;
};

} // namespace platform::display
