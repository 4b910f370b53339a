#include "platform/display/SdlPresenter.h"

#include "platform/window/PageMapping.h"

#include <cstring>

namespace platform::display
{

uint32_t SdlFormatOf(const PixelFormat& format)
{
    if (!(format.flags & kPixelRgb))
        return SDL_PIXELFORMAT_UNKNOWN;
    if (format.bitCount == 16 && format.redMask == 0xF800 && format.greenMask == 0x07E0 &&
        format.blueMask == 0x001F)
        return SDL_PIXELFORMAT_RGB565;
    if (format.bitCount == 16 && format.redMask == 0x7C00 && format.greenMask == 0x03E0 &&
        format.blueMask == 0x001F)
        return SDL_PIXELFORMAT_RGB555;
    // The top byte of a 32-bit page is never shown.
    if (format.bitCount == 32 && format.redMask == 0xFF0000 && format.greenMask == 0xFF00 &&
        format.blueMask == 0xFF)
        return SDL_PIXELFORMAT_RGB888;
    return SDL_PIXELFORMAT_UNKNOWN;
}

namespace
{

constexpr unsigned kGlRenderer = 0x1F01;

// Whether a GL renderer draws with a software rasterizer (Mesa's llvmpipe or softpipe), as on a
// machine without a graphics processor, under Xvfb or on SDL's off-screen driver. Its GL context
// is the current one once it is made.
bool DrawsInSoftware(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr ||
        std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    return name != nullptr && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
                               std::strstr(name, "Software Rasterizer"));
}

int RendererIndex(const char* name)
{
    for (int index = 0; index < SDL_GetNumRenderDrivers(); ++index)
    {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(index, &info) == 0 && info.name != nullptr &&
            std::strcmp(info.name, name) == 0)
            return index;
    }
    return -1;
}

// The renderer for the window; presenting waits for the display's refresh where the driver can.
// A GL renderer that draws in software costs several times what SDL's own software renderer on
// the window's native framebuffer does, so that one is taken instead, unless the user chose a
// renderer (SDL_RENDER_DRIVER).
SDL_Renderer* CreateRenderer(SDL_Window* window)
{
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool userChose = chosen != nullptr && chosen[0] != 0;
    const int software = RendererIndex("software");
    if (renderer == nullptr || userChose || software < 0 || !DrawsInSoftware(renderer))
        return renderer;
    SDL_DestroyRenderer(renderer);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, software, 0);
    return renderer != nullptr ? renderer
                               : SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
}

} // namespace

bool SdlPresenter::EnsureRenderer(SDL_Window* window)
{
    if (m_renderer && m_window == window)
        return true;
    DestroyRenderer();
    m_renderer = CreateRenderer(window);
    if (!m_renderer)
        return false;
    m_window = window;
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    m_pacer.SetRefreshRate(
        display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0);
    return true;
}

bool SdlPresenter::EnsureTexture(uint32_t format, uint32_t width, uint32_t height)
{
    if (m_texture && m_textureFormat == format && m_textureWidth == width &&
        m_textureHeight == height)
        return true;
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    m_texture = SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_STREAMING,
                                  static_cast<int>(width), static_cast<int>(height));
    m_hasFrame = false;
    if (!m_texture)
        return false;
    SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeNearest);
    m_textureFormat = format;
    m_textureWidth = width;
    m_textureHeight = height;
    return true;
}

bool SdlPresenter::Upload(uint32_t format, const Frame& frame)
{
    return EnsureTexture(format, frame.width, frame.height) &&
           SDL_UpdateTexture(m_texture, nullptr, frame.pixels, frame.pitch) == 0;
}

bool SdlPresenter::Render()
{
    int outputWidth = 0;
    int outputHeight = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &outputWidth, &outputHeight) != 0)
        return false;
    const window::PageRect placed =
        window::FitPage(outputWidth, outputHeight, static_cast<int32_t>(m_textureWidth),
                        static_cast<int32_t>(m_textureHeight));
    const SDL_Rect target = {placed.x, placed.y, placed.width, placed.height};
    // The whole output, also when the window changed size since the renderer last looked.
    SDL_RenderSetViewport(m_renderer, nullptr);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    return SDL_RenderClear(m_renderer) == 0 &&
           SDL_RenderCopy(m_renderer, m_texture, nullptr, &target) == 0;
}

Result SdlPresenter::Show(SDL_Window* window, const Frame& frame, bool isFrame)
{
    if (!window || !frame.pixels)
        return kInvalidParams;
    const uint32_t format = SdlFormatOf(frame.format);
    if (format == SDL_PIXELFORMAT_UNKNOWN)
        return kInvalidPixelFormat;
    // A renderer that fails is made again once: the pages are memory, so nothing is lost.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        if (EnsureRenderer(window) && Upload(format, frame) && Render())
        {
            m_hasFrame = true;
            const FramePacer::Clock::time_point started = FramePacer::Clock::now();
            SDL_RenderPresent(m_renderer);
            if (isFrame)
                m_pacer.FramePresented(started, FramePacer::Clock::now());
            return kOk;
        }
        DestroyRenderer();
    }
    return kFailed;
}

void SdlPresenter::Refresh()
{
    if (m_renderer && m_texture && m_hasFrame && Render())
        SDL_RenderPresent(m_renderer);
}

void SdlPresenter::DropTexture()
{
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    m_texture = nullptr;
    m_hasFrame = false;
}

void SdlPresenter::DestroyRenderer()
{
    DropTexture();
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    m_renderer = nullptr;
    m_window = nullptr;
}

void SdlPresenter::Shutdown()
{
    DestroyRenderer();
}

bool SdlPresenter::ReadBack(std::vector<uint32_t>& pixels, int& width, int& height)
{
    if (!m_renderer || !m_texture || !m_hasFrame || !Render())
        return false;
    if (SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0 || width <= 0 || height <= 0)
        return false;
    pixels.assign(static_cast<size_t>(width) * height, 0);
    const bool read = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                           pixels.data(), width * 4) == 0;
    SDL_RenderPresent(m_renderer);
    return read;
}

} // namespace platform::display
