#pragma once

// The DirectDraw back end of the engine on the test display: a fixture that installs the test
// back end, starts a system on it and keeps every log line.

#include "../sys_files/LogRecorder.h"
#include "Gfx/KGfxDX6Driver.h"
#include "Gfx/KGfxDX6Interface.h"
#include "Gfx/KGfxDX6Surface.h"
#include "Gfx/KGfxDX6System.h"
#include "platform/display/TestDisplayBackend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Karvo::Test
{

namespace pd = platform::display;

constexpr platform::window::WindowHandle kWindow = 0x57;

inline constexpr pd::PixelFormat kDepth16 = {pd::kPixelDepth, 16, 0, 0xFFFF, 0, 0};
inline constexpr pd::PixelFormat kDepth24Stencil8 = {
    pd::kPixelDepth | pd::kPixelStencil, 24, 8, 0xFFFFFF00, 0xFF, 0};

// A hardware 3D device that renders at 16 and 32 bits, with two depth formats and two texture
// formats.
inline pd::Fake3DDevice HardwareDevice()
{
    pd::Fake3DDevice device;
    device.guid.bytes[0] = 0x3D;
    device.name = "Fake hardware";
    device.hardware.flags = 1;
    device.hardware.renderDepths = pd::kRenderDepth16 | pd::kRenderDepth32;
    device.hardware.depthBufferDepths = 16;
    device.depthFormats = {kDepth16, kDepth24Stencil8};
    device.textureFormats = {pd::kFormat565, pd::kFormatXrgb32};
    return device;
}

class DisplayTest : public testing::Test
{
protected:
    void SetUp() override { LogRecorder::Instance().Clear(); }
    void TearDown() override { delete m_system; }

    // The system on the back end as it is set up now, with one interface for the window.
    void StartSystem()
    {
        m_system = new KGfxDX6System;
        ASSERT_TRUE(m_system->Init());
        m_display = static_cast<KGfxDX6Interface*>(m_system->CreateInterface(kWindow));
        LogRecorder::Instance().Clear();
    }

    static KGfxModeRequest Request(uint32_t width, uint32_t height, uint32_t depth, bool fullScreen,
                                   uint32_t pages = 2)
    {
        KGfxModeRequest request;
        request.width = width;
        request.height = height;
        request.bitsPerPixel = depth;
        request.fullScreen = fullScreen;
        request.pages = pages;
        return request;
    }

    // The devices of the first driver, in order: its plain device first.
    KGfxDX6Device* Device(int index) const
    {
        auto* node = m_system->GetDrivers().GetHead()->value->GetDevices().GetHead();
        for (int step = 0; step < index && node; ++step)
            node = node->next;
        return node ? static_cast<KGfxDX6Device*>(node->value) : nullptr;
    }

    static std::vector<std::string> Logged() { return LogRecorder::Instance().Texts(); }

    static bool WasLogged(const std::string& text)
    {
        for (const std::string& line : Logged())
        {
            if (line == text)
                return true;
        }
        return false;
    }

    static std::string AllLogged()
    {
        std::string all;
        for (const std::string& line : Logged())
            all += line;
        return all;
    }

    KGfxDX6Surface* Page(uint32_t index) const
    {
        return static_cast<KGfxDX6Surface*>(m_display->GetPage(index));
    }

    pd::TestDisplayBackend m_backend;
    pd::ScopedBackend m_installed{m_backend};
    KGfxDX6System* m_system = nullptr;
    KGfxDX6Interface* m_display = nullptr;
};

} // namespace Karvo::Test
