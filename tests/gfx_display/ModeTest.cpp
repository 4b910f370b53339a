// Mode sorting, filtering and matching on devices built by hand, and the memory back end.
#include "../sys_files/LogRecorder.h"
#include "Gfx/KGfxDevice.h"
#include "Gfx/KGfxDriver.h"
#include "Gfx/KGfxMemInterface.h"
#include "Gfx/KGfxMemSurface.h"
#include "Gfx/KGfxMemSystem.h"
#include "platform/display/TestDisplayBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Karvo;
namespace pd = platform::display;

// Checks how KGfxDevice sorts, filters and matches modes and depth formats, and then how the
// memory system, its interfaces and its surfaces behave. The device tests fill m_device through
// AddModes, which also sorts and filters, and read it back through Found, which turns the result
// of FindModes into Size values that compare in order. The test back end supplies the desktop
// depth that windowed requests depend on. The memory tests need no fixture and build their own
// system.
uint32_t FormatOfDepth(uint32_t depth)
{
    switch (depth)
    {
    case 8:
        return KGfxPixelFormatIndex8;
    case 16:
        return KGfxPixelFormat565;
    default:
        return KGfxPixelFormatARGB32;
    }
}

struct Size
{
    uint32_t width;
    uint32_t height;
    uint32_t depth;
    // Lets whole vectors of sizes be compared, so a right set of modes in the wrong order still
    // fails.
    bool operator==(const Size&) const = default;
};

class HandBuiltDevice : public testing::Test
{
protected:
    void AddModes(const std::vector<Size>& sizes)
    {
        for (const Size& size : sizes)
        {
            // The record is handed to m_device, and the test does not delete it afterwards.
            auto* mode = new KGfxModeRecord;
            mode->device = &m_device;
            mode->width = size.width;
            mode->height = size.height;
            mode->pixelFormat = FormatOfDepth(size.depth);
            mode->bitsPerPixel = size.depth;
            m_device.AddMode(mode);
        }
        // Sorted before filtering, because the tests expect the filtered modes in sorted order.
        m_device.SortModes();
        m_device.ApplyModeFilter();
    }

    std::vector<Size> Found(const KGfxModeRequest* request) const
    {
        KSysArrayOf<KGfxModeRecord*> found;
        // FindModes gives true even when nothing fits; an empty list, not a false result, tells
        // that no mode was found.
        EXPECT_TRUE(m_device.FindModes(request, found));
        std::vector<Size> sizes;
        for (int index = 0; index < found.GetSize(); ++index)
            sizes.push_back(
                {found[index]->width, found[index]->height, found[index]->bitsPerPixel});
        return sizes;
    }

    pd::TestDisplayBackend m_backend;
    // Declared after m_backend, so it is destroyed first and the back end is still alive when its
    // installation ends.
    pd::ScopedBackend m_installed{m_backend};
    KGfxDevice m_device;
};

TEST_F(HandBuiltDevice, ModesSortByDepthThenByArea)
{
    // 1024x768 has the largest area but only 8 bits, so it comes last. Of the two 16-bit modes,
    // 800x600 (480000 pixels) goes before 640x480 (307200).
    AddModes({{640, 480, 16}, {800, 600, 16}, {640, 480, 32}, {1024, 768, 8}});
    const std::vector<Size> expected = {
        {640, 480, 32}, {800, 600, 16}, {640, 480, 16}, {1024, 768, 8}};
    EXPECT_EQ(Found(nullptr), expected) << "a null request gives every filtered mode";
    // A negative result means the first mode sorts earlier, here 32 bits before 16; a mode
    // compared with itself gives 0.
    EXPECT_LT(KGfxDevice::CompareModes(*m_device.GetModes()[0], *m_device.GetModes()[1]), 0);
    EXPECT_EQ(KGfxDevice::CompareModes(*m_device.GetModes()[1], *m_device.GetModes()[1]), 0);
}

// One row of the request table: the desktop depth to set, the request, and the modes expected in
// sorted order. The name goes into the trace of a failure.
struct FindCase
{
    const char* name;
    uint32_t desktopDepth;
    KGfxModeRequest request;
    std::vector<Size> expected;
};

// A width, height or depth of 0 leaves that value open. Fields not set here, such as the depth and
// stencil bits, keep the request's defaults.
KGfxModeRequest Asked(uint32_t width, uint32_t height, uint32_t depth, bool fullScreen,
                      bool anySize = false)
{
    KGfxModeRequest request;
    request.width = width;
    request.height = height;
    request.bitsPerPixel = depth;
    request.fullScreen = fullScreen;
    request.anySize = anySize;
    return request;
}

TEST_F(HandBuiltDevice, RequestsFindTheModesThatFit)
{
    AddModes({{640, 480, 16}, {800, 600, 16}, {640, 480, 32}, {800, 600, 32}});
    // With depth 0, a windowed request takes the desktop's depth, while a full-screen one takes
    // every depth. A depth that is given wins over the desktop's: the "any size" row asks for 32
    // bits on a 16-bit desktop and gets both 32-bit modes, its 640x480 being ignored.
    const std::vector<FindCase> cases = {
        {"windowed, any depth: the desktop's 16",
         16,
         Asked(0, 0, 0, false),
         {{800, 600, 16}, {640, 480, 16}}},
        {"windowed, any depth on a 32-bit desktop",
         32,
         Asked(0, 0, 0, false),
         {{800, 600, 32}, {640, 480, 32}}},
        {"full screen, any depth",
         16,
         Asked(0, 0, 0, true),
         {{800, 600, 32}, {640, 480, 32}, {800, 600, 16}, {640, 480, 16}}},
        {"one size", 16, Asked(640, 480, 16, true), {{640, 480, 16}}},
        {"width only", 16, Asked(800, 0, 0, true), {{800, 600, 32}, {800, 600, 16}}},
        {"any size", 16, Asked(640, 480, 32, false, true), {{800, 600, 32}, {640, 480, 32}}},
        {"no such size", 16, Asked(1024, 768, 16, true), {}},
    };
    for (const FindCase& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // Set for each row before the search, or a row would run with the desktop depth of the row
        // before it.
        m_backend.SetDesktop(1024, 768, entry.desktopDepth);
        EXPECT_EQ(Found(&entry.request), entry.expected);
    }
}

TEST_F(HandBuiltDevice, ADepthRequirementNeedsAnExactDepthFormat)
{
    AddModes({{640, 480, 16}});
    // The device offers 24 depth bits without stencil and 16 with 8 stencil bits. A request must
    // match both numbers of one format, so 16 with 0 fails although each number occurs in the
    // list.
    m_device.AddDepthFormat(KGfxDepthFormat::FromDD({pd::kPixelDepth, 24, 0, 0xFFFFFF, 0, 0}));
    m_device.AddDepthFormat(
        KGfxDepthFormat::FromDD({pd::kPixelDepth | pd::kPixelStencil, 16, 8, 0xFFFF00, 0xFF, 0}));
    KGfxModeRequest request = Asked(640, 480, 16, true);
    request.depthBits = 16;
    EXPECT_TRUE(Found(&request).empty()) << "16 depth bits with 0 stencil bits are not offered";
    request.stencilBits = 8;
    EXPECT_EQ(Found(&request).size(), 1u);
    request.depthBits = 24;
    request.stencilBits = 0;
    EXPECT_EQ(Found(&request).size(), 1u);
    // The depth mask is kept in greenMask: 0xFFFF00 is 16 depth bits above the 8 stencil bits of
    // 0xFF.
    EXPECT_EQ(m_device.FindDepthFormat(16, 8)->format.greenMask, 0xFFFF00u);
    EXPECT_EQ(m_device.FindDepthFormat(16, 0), nullptr);
}

bool OnlySixteenBits(const KGfxModeRecord& mode)
{
    return mode.bitsPerPixel == 16;
}

TEST_F(HandBuiltDevice, AFilterKeepsOnlyTheModesItAccepts)
{
    AddModes({{640, 480, 16}, {640, 480, 32}});
    // The filter takes effect at once, with no call to ApplyModeFilter here. It narrows only the
    // filtered list, so GetModes still holds both modes and a null filter brings the second back.
    m_device.SetModeFilter(&OnlySixteenBits);
    EXPECT_EQ(Found(nullptr), (std::vector<Size>{{640, 480, 16}}));
    EXPECT_EQ(m_device.GetModes().GetSize(), 2);
    m_device.SetModeFilter(nullptr);
    EXPECT_EQ(Found(nullptr).size(), 2u);
}

TEST(MemorySystem, OneDriverOneDeviceNoModesMadeOnce)
{
    KGfxMemSystem system;
    ASSERT_TRUE(system.Init());
    // Starting again succeeds but adds no second driver, as the counts below show.
    ASSERT_TRUE(system.Init());
    ASSERT_EQ(system.GetDrivers().GetCount(), 1);
    KGfxDriver* driver = system.GetDrivers().GetHead()->value;
    EXPECT_EQ(driver->GetKind(), KGfxDriverMemory);
    EXPECT_STREQ(driver->GetName(), "KARVO memory driver");
    EXPECT_STREQ(driver->GetDescription(), "KARVO memory driver");
    ASSERT_EQ(driver->GetDevices().GetCount(), 1);
    KGfxDevice* device = system.GetFirstDevice();
    EXPECT_STREQ(device->GetName(), "KARVO memory device");
    EXPECT_EQ(device->GetFlags(), 0x18);
    EXPECT_EQ(device->GetDriver(), driver);
    EXPECT_TRUE(device->GetModes().IsEmpty());
}

TEST(MemorySystem, InterfacesAreListedUntilReleased)
{
    KGfxMemSystem system;
    ASSERT_TRUE(system.Init());
    KGfxInterface* first = system.CreateInterface(7);
    // The same window may have several interfaces; they are told apart by pointer, not by window.
    KGfxInterface* second = system.CreateInterface(7);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsKindOf(KSYS_CLASS(KGfxMemInterface)));
    EXPECT_EQ(first->GetSystem(), &system);
    EXPECT_EQ(first->GetWindow(), 7u);
    EXPECT_NE(system.FindInterface(first), nullptr);
    EXPECT_TRUE(system.ReleaseInterface(first));
    // After its release, first serves only as a value to search for and is not dereferenced.
    EXPECT_EQ(system.FindInterface(first), nullptr);
    // Releasing null counts as success and leaves second in the list.
    EXPECT_TRUE(system.ReleaseInterface(nullptr));
    EXPECT_NE(system.FindInterface(second), nullptr);
    // The system's destructor deletes the interface still listed.
}

TEST(MemoryInterface, MakesMemorySurfacesAndShowsNothing)
{
    // The recorder is shared between tests, so lines left by earlier ones would break the check
    // for an empty log below.
    LogRecorder::Instance().Clear();
    KGfxMemSystem system;
    ASSERT_TRUE(system.Init());
    KGfxInterface* display = system.CreateInterface(1);
    // Open and Create give 0 on success, unlike Present and Close, which give true.
    EXPECT_EQ(display->Open(KGfxModeRequest{}), 0);
    EXPECT_TRUE(display->Present(1));
    KGfxMemoryInfo info{};
    EXPECT_FALSE(display->GetMemoryInfo(info));
    display->ReportVideoMemory();
    EXPECT_TRUE(LogRecorder::Instance().Texts().empty()) << "no memory counts, no lines";

    KGfxSurfaceDesc desc;
    desc.Set(16, 8, KGfxPixelFormat565, 0, nullptr);
    desc.caps = KGfxCapsTexture;
    EXPECT_EQ(display->CreateSurface(desc), nullptr) << "a texture is refused";
    // Only the caps change between the two calls, so the refusal above comes from the texture caps
    // and not from the size or format.
    desc.caps = KGfxCapsOffscreenPlain;
    KGfxSurface* surface = display->CreateSurface(desc);
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(surface->IsKindOf(KSYS_CLASS(KGfxMemSurface)));
    EXPECT_EQ(surface->GetInterface(), display);
    EXPECT_TRUE(display->GetSurfaces().IsEmpty()) << "memory surfaces are not listed";
    // The interface does not list the surface, so the test destroys it itself.
    surface->Destroy();
    // A surface that no interface made is only deleted (the leak check sees it go).
    auto* loose = new KGfxMemSurface;
    ASSERT_EQ(loose->Create(desc), 0);
    loose->Destroy();
    EXPECT_EQ(display->GetPrimary(), nullptr);
    EXPECT_EQ(display->GetPageCount(), 0);
    EXPECT_FALSE(display->LockBackPage()) << "no pages, nothing to lock";
    EXPECT_TRUE(display->Close());
    // Closing a second time must succeed too. The interface itself is left for the system's
    // destructor to delete.
    EXPECT_TRUE(display->Close());
    EXPECT_TRUE(display->DestroySurface(nullptr));
}

} // namespace
