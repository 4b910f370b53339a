#pragma once

// Shows pages on the window: one SDL renderer (with vertical sync) and one streaming texture in
// the page's format, the page scaled with its aspect kept (nearest pixel) inside black bars. A
// frame's present is paced to the display's refresh; what is shown at once (the primary as it is)
// and a window's redraw are not. Main thread only.

#include "platform/display/FramePacer.h"
#include "platform/display/MemoryDisplay.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace platform::display
{

class SdlPresenter
{
public:
    // sleep: how the pacing waits (tests); empty: it really sleeps.
    explicit SdlPresenter(FramePacer::SleepUntil sleep = {}) : m_pacer(std::move(sleep)) {}
    ~SdlPresenter() { Shutdown(); }
    SdlPresenter(const SdlPresenter&) = delete;
    SdlPresenter& operator=(const SdlPresenter&) = delete;

    // Uploads the frame and shows it on the window; a frame (not a page shown at once) is paced.
    Result Show(SDL_Window* window, const Frame& frame, bool isFrame);
    // Shows the last frame again (the window was exposed or resized).
    void Refresh();
    // The renderer lost its textures: they are made again at the next frame.
    void DropTexture();
    void Shutdown();

    // What the renderer shows of the last frame, read back as 0xAARRGGBB words; false when
    // nothing was shown yet or the renderer cannot be read.
    bool ReadBack(std::vector<uint32_t>& pixels, int& width, int& height);

private:
    bool EnsureRenderer(SDL_Window* window);
    bool EnsureTexture(uint32_t format, uint32_t width, uint32_t height);
    bool Upload(uint32_t format, const Frame& frame);
    bool Render();
    void DestroyRenderer();

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    uint32_t m_textureFormat = SDL_PIXELFORMAT_UNKNOWN;
    uint32_t m_textureWidth = 0;
    uint32_t m_textureHeight = 0;
    bool m_hasFrame = false;
    FramePacer m_pacer;
};

// The texture format of a page layout: 5-6-5, 5-5-5 or 32 bits; SDL_PIXELFORMAT_UNKNOWN for any
// other.
uint32_t SdlFormatOf(const PixelFormat& format);

} // namespace platform::display
