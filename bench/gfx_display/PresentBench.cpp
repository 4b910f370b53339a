// Presenting a 640 x 480 5-6-5 frame through the SDL display (dummy video driver): upload to the
// streaming texture, render and show, beside a memcpy of the frame's bytes. Reports
// present_vs_memcpy = present time / memcpy time.
#include "../sys_core/RatioBench.h"

#include "Gfx/KGfxDX6Interface.h"
#include "Gfx/KGfxDX6System.h"
#include "platform/display/SdlDisplayBackend.h"
#include "platform/window/SdlWindowBackend.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

using namespace Karvo;
namespace pd = platform::display;
namespace pw = platform::window;

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 480;

void Present565(benchmark::State& state)
{
    // SDL reads this variable when its video subsystem starts, so it must be set before
    // StartVideo. The final 1 replaces a value already in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Each of these three objects is built on the one before it, and they are destroyed in reverse
    // order.
    pw::SdlWindowBackend window;
    pd::SdlDisplayBackend display(window);
    pd::ScopedBackend installed(display);
    pw::WindowSettings settings;
    settings.outer = {0, 0, static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight)};
    if (!window.StartVideo() || !window.CreateWindow(settings))
    {
        state.SkipWithError("no SDL video");
        return;
    }
    window.Show();
    auto* system = new KGfxDX6System;
    KGfxModeRequest request;
    request.width = kWidth;
    request.height = kHeight;
    request.bitsPerPixel = 16;
    request.fullScreen = false;
    // The interface is created only after Init succeeds; a failure of either leaves screen null
    // for the check below, and Open reports success as 0.
    KGfxInterface* screen = system->Init() ? system->CreateInterface(window.GetHandle()) : nullptr;
    if (!screen || screen->Open(request) != 0)
    {
        state.SkipWithError("the display did not open");
        delete system;
        return;
    }
    // Two bytes per pixel make 640 x 480 x 2 = 614400 bytes, one whole frame.
    std::vector<uint8_t> from(kWidth * kHeight * 2, 0x5A);
    std::vector<uint8_t> to(from.size());
    MeasureRatio(
        state, "present_vs_memcpy", [&] { benchmark::DoNotOptimize(screen->Present(1)); },
        [&]
        {
            std::memcpy(to.data(), from.data(), from.size());
            // Makes the compiler treat the copied bytes as used, so it cannot drop the memcpy.
            benchmark::ClobberMemory();
        });
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(from.size()));
    // The system goes while the display and window it was opened on are still running; SDL itself
    // is closed last.
    delete system;
    display.Shutdown();
    window.Shutdown();
    SDL_Quit();
}
BENCHMARK(Present565)->Unit(benchmark::kMicrosecond);

} // namespace
