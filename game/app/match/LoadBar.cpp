/*
 * Draws a level's loading progress straight onto the visible surface, adding only the newly
 * reached part of the bar at each step. Create loads the bar and splat surfaces into file-level
 * statics, Progress draws from them, and Free gives them back to the display. A load should run
 * Create, then Progress from step 0 upwards, then Free: Create re-arms the backdrop, while step 0
 * resets the drawn width. Drawing happens under the application's lock, because the cursor is
 * drawn on the same page from another thread.
 */
#include "LoadBar.h"

#include "Gfx/KGfxFactory.h"
#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxInterface.h"
#include "Gfx/KGfxSurface.h"
#include "Sys/KSysApp.h"

#include <algorithm>

namespace
{

constexpr const char* kBarImage = "LoadBar::bkgr_RED_LDbar.img";
constexpr const char* kBackdropImage = "LoadBar::bkgr_BLK_LDbar.img";
constexpr const char* kSplatImages[LoadBar::kSplatCount] = {
    "LoadBar::01splat.img", "LoadBar::02splat.img", "LoadBar::03splat.img",
    "LoadBar::04splat.img", "LoadBar::05splat.img",
};

struct SplatPlace
{
    int32_t x;
    int32_t y;
    float threshold;
};

constexpr SplatPlace kSplats[LoadBar::kSplatCount] = {
    {123, 189, 0.1f}, {204, 211, 0.3f}, {274, 192, 0.5f}, {349, 212, 0.7f}, {410, 193, 0.9f},
};

// Video and system memory, offscreen.
constexpr uint32_t kSurfaceCaps = 0x2420;

// Owned here between Create and Free. An entry is null when its image or surface could not be had,
// and drawing then skips it.
Karvo::KGfxSurface* s_bar = nullptr;
Karvo::KGfxSurface* s_splats[LoadBar::kSplatCount] = {};
bool s_backdropDrawn = false;
// The bar's columns already on the screen, counted from its left edge; Progress draws from here
// on.
int32_t s_drawnWidth = 0;

// The application's lock for a scope: the mouse's thread draws the cursor on the same page
// under it.
class ScreenLock
{
public:
    // The application is kept in a member so that the destructor leaves the same lock that was
    // entered; without an application no lock is taken.
    ScreenLock() : m_app(Karvo::KSysApp::GetApp())
    {
        if (m_app != nullptr)
        {
            m_app->GetLock().Enter();
        }
    }
    ~ScreenLock()
    {
        if (m_app != nullptr)
        {
            m_app->GetLock().Leave();
        }
    }
    // A copy would leave the lock a second time.
    ScreenLock(const ScreenLock&) = delete;
    ScreenLock& operator=(const ScreenLock&) = delete;

private:
    Karvo::KSysApp* m_app;
};

Karvo::KGfxInterface* Display()
{
    Karvo::KSysApp* app = Karvo::KSysApp::GetApp();
    return app != nullptr ? app->GetVideoInterface() : nullptr;
}

// The fraction of the load at step of total, as the bar measures it.
float Fraction(int32_t step, int32_t total)
{
    // A step is held at total - 1, so the fraction stays below 1: step 4 of 4 counts as 3 / 4 =
    // 0.75. Callers rule out a total below 1 first, which keeps the division valid.
    const int32_t counted = std::min(step, total - 1);
    return static_cast<float>(counted) / static_cast<float>(total);
}

// A surface of the display's format holding the image of name; null when the image is missing
// or empty, or no surface can be made for it.
Karvo::KGfxSurface* SurfaceOf(Karvo::KGfxInterface* display, const char* name)
{
    Karvo::KGfxFactory* factory = Karvo::KGfxFactory::GetFactory();
    Karvo::KGfxImage* image = factory != nullptr ? factory->LoadImage(name, nullptr) : nullptr;
    if (image == nullptr)
    {
        return nullptr;
    }
    const Karvo::KGfxImageHeader& header = image->GetHeader();
    // The logical size wins where the image has one; a zero falls back to the stored size,
    // separately for width and height.
    const uint32_t width = header.logicalWidth != 0 ? header.logicalWidth : header.width;
    const uint32_t height = header.logicalHeight != 0 ? header.logicalHeight : header.height;
    Karvo::KGfxSurface* surface = nullptr;
    if (width != 0 && height != 0 && image->GetPixels() != nullptr)
    {
        Karvo::KGfxSurfaceDesc desc;
        desc.Set(width, height, display->GetMode().pixelFormat, 0, nullptr);
        // Assigned after Set, so that these are the capabilities CreateSurface receives.
        desc.caps = kSurfaceCaps;
        surface = display->CreateSurface(desc);
    }
    if (surface != nullptr)
    {
        surface->Lock();
        image->Draw(surface, 0, 0, -1, -1, 0, 0, 0, 0);
        surface->Unlock();
    }
    // The surface now has its own copy of the picture, so the image goes back to the factory
    // whether or not a surface was made. The caller owns the surface and destroys it through the
    // display.
    factory->Release(image);
    return surface;
}

// What is on the screen: the primary, which is the front page in full screen and the window's
// surface in a window.
Karvo::KGfxSurface* Screen(Karvo::KGfxInterface* display)
{
    Karvo::KGfxSurface* primary = display->GetPrimary();
    return primary != nullptr ? primary : display->GetFrontPage();
}

Karvo::KGfxRect WholeOf(Karvo::KGfxSurface* surface)
{
    return {0, 0, static_cast<int32_t>(surface->GetWidth()),
            static_cast<int32_t>(surface->GetHeight())};
}

} // namespace

int32_t LoadBar::BarWidth(int32_t step, int32_t total, int32_t fullWidth)
{
    if (total < 1)
    {
        return 0;
    }
    // With a 300 pixel bar, step 2 of 4 gives 150 and step 4 of 4 gives 225, so the bar never
    // quite reaches its full width. The clamp turns a negative step into 0.
    const auto width = static_cast<int32_t>(static_cast<float>(fullWidth) * Fraction(step, total));
    return std::clamp(width, 0, fullWidth);
}

int32_t LoadBar::SplatsShown(int32_t step, int32_t total)
{
    if (total < 1)
    {
        return 0;
    }
    const float fraction = Fraction(step, total);
    int32_t shown = 0;
    // The thresholds must stay in ascending order, since counting stops at the first one not
    // reached. Step 2 of 4 is 0.5, which passes 0.1, 0.3 and 0.5 and shows 3 splats.
    while (shown < kSplatCount && fraction >= kSplats[shown].threshold)
    {
        ++shown;
    }
    return shown;
}

void LoadBar::Create()
{
    // A load that failed last time left its surfaces.
    Free();
    s_backdropDrawn = false;
    Karvo::KGfxInterface* display = Display();
    if (display == nullptr)
    {
        return;
    }
    s_bar = SurfaceOf(display, kBarImage);
    for (int32_t splat = 0; splat < kSplatCount; ++splat)
    {
        s_splats[splat] = SurfaceOf(display, kSplatImages[splat]);
    }
}

void LoadBar::Progress(int32_t step, int32_t total)
{
    Karvo::KSysApp* app = Karvo::KSysApp::GetApp();
    // Messages are pumped before the screen lock is taken, and also at step 0.
    if (step % kPumpInterval == 0 && app != nullptr)
    {
        app->PumpMessages();
    }
    if (step == 0)
    {
        s_drawnWidth = 0;
    }
    // The flag is set even if the backdrop could not be drawn, so a missing image is tried once
    // per Create and not at every step.
    if (!s_backdropDrawn)
    {
        DrawBackground();
        s_backdropDrawn = true;
    }
    Karvo::KGfxInterface* display = Display();
    Karvo::KGfxSurface* front = display != nullptr ? Screen(display) : nullptr;
    if (front == nullptr || s_bar == nullptr)
    {
        return;
    }
    const int32_t width = BarWidth(step, total, static_cast<int32_t>(s_bar->GetWidth()));
    // Many small steps can truncate to the same width; these skip the lock and the drawing. Step 0
    // also ends here, as its width equals the reset drawn width.
    if (width == s_drawnWidth)
    {
        return;
    }
    int32_t originX = 0;
    int32_t originY = 0;
    display->GetClientOrigin(originX, originY);
    const ScreenLock locked;
    // Only the new strip is copied: growing from 100 to 150 takes columns 100 to 150 of the image
    // and puts them at kBarX + 100. This relies on the width not shrinking between two step 0
    // calls.
    const Karvo::KGfxRect columns = {s_drawnWidth, 0, width,
                                     static_cast<int32_t>(s_bar->GetHeight())};
    front->Blt(originX + kBarX + s_drawnWidth, originY + kBarY, s_bar, columns, 0);
    // Splats are drawn again after each new strip, so they stay on top where the bar runs beneath
    // them.
    const int32_t shown = SplatsShown(step, total);
    for (int32_t splat = 0; splat < shown; ++splat)
    {
        if (s_splats[splat] != nullptr)
        {
            front->Blt(originX + kSplats[splat].x, originY + kSplats[splat].y, s_splats[splat],
                       WholeOf(s_splats[splat]), 0);
        }
    }
    s_drawnWidth = width;
    display->ShowPrimary();
}

// Also run by Create, so the pointers are cleared to keep a second call from destroying a surface
// twice. The backdrop flag stays as it is until the next Create.
void LoadBar::Free()
{
    Karvo::KGfxInterface* display = Display();
    for (Karvo::KGfxSurface*& surface : s_splats)
    {
        if (display != nullptr)
        {
            display->DestroySurface(surface);
        }
        surface = nullptr;
    }
    if (display != nullptr)
    {
        display->DestroySurface(s_bar);
    }
    s_bar = nullptr;
}

void LoadBar::DrawBackground()
{
    Karvo::KGfxInterface* display = Display();
    // The backdrop's surface lives for this call only. It is loaded before the lock is taken,
    // which keeps the lock to the copying and showing.
    Karvo::KGfxSurface* backdrop =
        display != nullptr ? SurfaceOf(display, kBackdropImage) : nullptr;
    if (backdrop == nullptr)
    {
        return;
    }
    int32_t originX = 0;
    int32_t originY = 0;
    display->GetClientOrigin(originX, originY);
    const ScreenLock locked;
    for (Karvo::KGfxSurface* page : {Screen(display), display->GetBackPage()})
    {
        if (page != nullptr)
        {
            page->Blt(originX, originY, backdrop, WholeOf(backdrop), 0);
        }
    }
    display->DestroySurface(backdrop);
    display->ShowPrimary();
}
