// The DirectDraw system: start, the drivers and devices it lists, and their modes.
#include "DisplayFixture.h"

namespace
{

using namespace Karvo;
using namespace Karvo::Test;

// Runs a KGfxDX6System on the fixture's test back end and checks which drivers, devices, modes and
// depth formats its Init lists. Changes to m_backend come before Init, since the lists are built
// there. Tests that look at Init's result or its log lines build a local system, because
// StartSystem clears the log once it has made the interface; the others use StartSystem and reach
// devices through Device.
TEST_F(DisplayTest, ADisplayThatCannotStartIsReportedOnce)
{
    m_backend.FailCall(pd::DisplayCall::Start);
    KGfxDX6System system;
    EXPECT_FALSE(system.Init());
    // The whole log is compared, so the "Loading DirectDraw..." line of a good start must not
    // appear here.
    EXPECT_EQ(Logged(), std::vector<std::string>{"KARVO: Video: Couldn't load DirectDraw.\n"});
    EXPECT_TRUE(system.GetDrivers().IsEmpty());
    EXPECT_EQ(m_backend.LastError(), "injected failure");
}

TEST_F(DisplayTest, ThePrimaryDriverHasAPlain2DDeviceWithTheDisplaysModes)
{
    KGfxDX6System system;
    ASSERT_TRUE(system.Init());
    EXPECT_EQ(Logged(), std::vector<std::string>{"KARVO: Video: Loading DirectDraw...\n"});
    // Listing the drivers again would make the count below 2 instead of 1.
    ASSERT_TRUE(system.Init()) << "a second start does nothing more";
    ASSERT_EQ(system.GetDrivers().GetCount(), 1);
    auto* driver = static_cast<KGfxDX6Driver*>(system.GetDrivers().GetHead()->value);
    EXPECT_EQ(driver->GetKind(), KGfxDriverDX6);
    EXPECT_EQ(driver->GetGuid(), nullptr);
    EXPECT_STREQ(driver->GetName(), "display");
    EXPECT_EQ(driver->HardwareCaps().caps2, pd::kDisplayCanRenderWindowed);
    ASSERT_EQ(driver->GetDevices().GetCount(), 1) << "the 3D interface lists no devices";
    auto* device = static_cast<KGfxDX6Device*>(system.GetFirstDevice());
    // 0x1D is 0x01 | 0x04 | 0x08 | 0x10. The plain device of a secondary driver has 0x1C, so the
    // two differ only in bit 0x01, the primary driver's.
    EXPECT_EQ(device->GetFlags(), 0x1D);
    EXPECT_STREQ(device->GetName(), "display");
    EXPECT_EQ(device->GetGuid(), nullptr);

    const auto& modes = device->GetFilteredModes();
    // An assertion, because modes[3] is read below and a shorter list would be indexed past its
    // end.
    ASSERT_EQ(modes.GetSize(), 4);
    // Sorted: 32 bits first, the larger size first.
    EXPECT_EQ(modes[0]->width, 1024u);
    EXPECT_EQ(modes[0]->bitsPerPixel, 32u);
    EXPECT_EQ(modes[3]->width, 640u);
    EXPECT_EQ(modes[3]->bitsPerPixel, 16u);
    EXPECT_EQ(modes[3]->pixelFormat, uint32_t{KGfxPixelFormat565});
    // The pitch is in bytes: 640 pixels of 2 bytes each make 1280.
    EXPECT_EQ(modes[3]->pitch, 1280u);
    EXPECT_TRUE(modes[3]->fullScreen);
    EXPECT_EQ(modes[3]->pages, 0u);
    EXPECT_EQ(modes[3]->device, device);
    EXPECT_EQ(modes[3]->desc.width, 640u);
}

TEST_F(DisplayTest, DriversThatCannotBeOpenedAreLeftOut)
{
    pd::TestDriver second;
    second.hasGuid = true;
    second.guid.bytes[0] = 2;
    second.name = "second";
    // Copied from second, so hasGuid is already set and only the GUID byte and the name change.
    pd::TestDriver third = second;
    third.guid.bytes[0] = 3;
    third.name = "third";
    m_backend.SetDrivers({pd::TestDriver{}, second, third});
    // The first driver's display cannot be made; the second has no 3D interface.
    m_backend.FailCall(pd::DisplayCall::CreateDisplay);
    // Each injected failure is spent by one call. The first driver stops at CreateDisplay and
    // never asks for the 3D interface, so this failure falls to the second, and the third passes
    // both steps.
    m_backend.FailCall(pd::DisplayCall::QueryDirect3D);
    KGfxDX6System system;
    ASSERT_TRUE(system.Init());
    EXPECT_TRUE(WasLogged("KARVO: Video: Can't create DirectDraw during enumeration!"));
    ASSERT_EQ(system.GetDrivers().GetCount(), 1);
    auto* driver = static_cast<KGfxDX6Driver*>(system.GetDrivers().GetHead()->value);
    EXPECT_STREQ(driver->GetName(), "third");
    ASSERT_NE(driver->GetGuid(), nullptr);
    EXPECT_EQ(driver->GetGuid()->bytes[0], 3);
    EXPECT_EQ(system.GetFirstDevice()->GetFlags(), 0x1C) << "not the primary driver";
}

TEST_F(DisplayTest, ThreeDDevicesGetTheirFlagsModesAndDepthFormats)
{
    pd::Fake3DDevice hardware = HardwareDevice();
    hardware.hardware.deviceCaps = pd::kDeviceCapsTextureNonLocalVideoMemory;
    hardware.hardware.maxSimultaneousTextures = 2;
    hardware.hardware.maxTextureBlendStages = 2;
    hardware.hardware.textureFilterCaps = pd::kTextureFilterLinearMipLinear;
    pd::Fake3DDevice software;
    software.guid.bytes[0] = 0x50;
    software.name = "Fake software";
    software.software.renderDepths = pd::kRenderDepth16;
    pd::Fake3DDevice none;
    none.guid = pd::kNullDeviceGuid;
    m_backend.Add3DDevice(hardware);
    m_backend.Add3DDevice(software);
    m_backend.Add3DDevice(none);
    // The 3D devices must be added before this call, as Init lists them.
    StartSystem();

    ASSERT_EQ(m_system->GetDrivers().GetHead()->value->GetDevices().GetCount(), 3)
        << "plain, hardware and software; the null device is skipped";
    // Index 0 is the plain device, so the added ones follow from 1 in the order they were added.
    KGfxDX6Device* device = Device(1);
    EXPECT_STREQ(device->GetName(), "Fake hardware");
    // The sum is 0xF7. The software device below has 0x13, so it lacks bits 0x04, 0x20, 0x40 and
    // 0x80.
    EXPECT_EQ(device->GetFlags(), 0x01 | 0x02 | 0x04 | 0x10 | 0x20 | 0x40 | 0x80);
    EXPECT_EQ(device->GetFlags2(), KGfxDeviceLinearMipLinear);
    ASSERT_NE(device->GetGuid(), nullptr);
    EXPECT_EQ(device->GetGuid()->bytes[0], 0x3D);
    EXPECT_EQ(device->GetFilteredModes().GetSize(), 4);
    ASSERT_EQ(device->GetDepthFormats().GetSize(), 2);
    EXPECT_EQ(device->GetDepthFormats()[0]->depthBits, 16);
    EXPECT_EQ(device->GetDepthFormats()[1]->depthBits, 24);
    EXPECT_EQ(device->GetDepthFormats()[1]->stencilBits, 8);

    KGfxDX6Device* soft = Device(2);
    EXPECT_EQ(soft->GetFlags(), 0x01 | 0x02 | 0x10) << "not hardware";
    // It renders at 16 bits only: its 32-bit modes are left out, while the plain device of the
    // same driver has them.
    EXPECT_EQ(soft->GetFilteredModes().GetSize(), 2);
    for (int index = 0; index < soft->GetFilteredModes().GetSize(); ++index)
        EXPECT_EQ(soft->GetFilteredModes()[index]->bitsPerPixel, 16u);
    EXPECT_EQ(Device(0)->GetFilteredModes().GetSize(), 4);
}

TEST_F(DisplayTest, ASoftware3DDeviceOfASecondaryDriverIsLeftOut)
{
    // This is the only driver and so the first in the list, yet its GUID makes it a secondary one.
    pd::TestDriver secondary;
    secondary.hasGuid = true;
    secondary.guid.bytes[0] = 9;
    m_backend.SetDrivers({secondary});
    pd::Fake3DDevice software;
    software.guid.bytes[0] = 0x50;
    m_backend.Add3DDevice(software);
    // Added after the software device, so if that one were kept it would take index 1 and the name
    // check below would fail as well as the count.
    m_backend.Add3DDevice(HardwareDevice());
    StartSystem();
    const auto& devices = m_system->GetDrivers().GetHead()->value->GetDevices();
    ASSERT_EQ(devices.GetCount(), 2);
    EXPECT_EQ(Device(1)->GetFlags() & KGfxDevicePrimaryDriver, 0);
    EXPECT_STREQ(Device(1)->GetName(), "Fake hardware");
}

TEST_F(DisplayTest, InterfacesOfTheSystemAreDirectDrawInterfaces)
{
    StartSystem();
    EXPECT_TRUE(m_display->IsKindOf(KSYS_CLASS(KGfxDX6Interface)));
    EXPECT_EQ(m_display->GetSystem(), m_system);
    EXPECT_EQ(m_display->GetWindow(), kWindow);
    // No mode has been opened yet, so these are the values an interface starts with: front page 0,
    // rotation 1, and a mode of two pages with 3D.
    EXPECT_EQ(m_display->GetFrontPageIndex(), 0u);
    EXPECT_EQ(m_display->GetPageRotation(), 1u);
    EXPECT_EQ(m_display->GetMode().pages, 2u);
    EXPECT_TRUE(m_display->GetMode().use3D);
}

} // namespace
