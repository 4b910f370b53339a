// The display both back ends share, driven through the test back end's host: placement and the
// video-memory budget, blits, keys, flips, lost surfaces, palettes, modes and failures.
#include "platform/display/TestDisplayBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace platform::display;

namespace
{

// No window is opened for these tests. The handle only has to differ from kNoWindow, which
// SetCooperativeLevel refuses.
constexpr WindowHandle kWindow = 0x51;

// Holds one reference of the layer's objects.
template <class T> class Held
{
public:
    Held() = default;
    // Takes over the caller's reference without adding one, so whoever passes the object in must
    // not release it as well.
    explicit Held(T* object) : m_object(object) {}
    ~Held()
    {
        if (m_object)
            m_object->Release();
    }
    // A copy would release the same single reference a second time, so copying is ruled out.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* operator->() const { return m_object; }
    T* get() const { return m_object; }
    // For calls that hand back an object through a pointer. Whatever is already held is
    // overwritten without being released, so use it only on an empty holder.
    T** out() { return &m_object; }

private:
    T* m_object = nullptr;
};

// Describes a plain surface with an explicit size and format. With caps of 0 no memory is named,
// and the display chooses between video and system memory itself.
SurfaceDesc OffscreenDesc(uint32_t width, uint32_t height, uint32_t caps,
                          const PixelFormat& format = kFormat565)
{
    SurfaceDesc desc;
    desc.flags = kDescCaps | kDescWidth | kDescHeight | kDescPixelFormat;
    desc.width = width;
    desc.height = height;
    desc.caps = kCapsOffscreenPlain | caps;
    desc.pixelFormat = format;
    return desc;
}

// Pixel access through a lock.
uint32_t PixelAt(Surface* surface, int32_t x, int32_t y, uint32_t bytes = 2)
{
    // A failed lock is reported with EXPECT, since a fatal ASSERT returns without a value and so
    // works only in functions that return void.
    LockedArea area;
    EXPECT_EQ(surface->Lock(area), kOk);
    // Only the pixel's own bytes are copied in, so the rest must start at zero. On a little-endian
    // machine the bytes 34 12 read back as 0x1234.
    uint32_t value = 0;
    // The pitch counts bytes, not pixels. In an 8 pixel wide 16-bit surface with a pitch of 16,
    // pixel (3, 1) lies at 1 * 16 + 3 * 2 = 22.
    std::memcpy(&value, area.pixels + y * area.pitch + x * bytes, bytes);
    surface->Unlock();
    return value;
}

void SetPixelAt(Surface* surface, int32_t x, int32_t y, uint32_t value, uint32_t bytes = 2)
{
    LockedArea area;
    // ASSERT leaves only this helper when the lock fails. The calling test is marked as failed but
    // runs on.
    ASSERT_EQ(surface->Lock(area), kOk);
    std::memcpy(area.pixels + y * area.pitch + x * bytes, &value, bytes);
    surface->Unlock();
}

class MemoryDisplayTest : public testing::Test
{
protected:
    void SetUp() override { MakeDisplay(); }

    void MakeDisplay() { ASSERT_EQ(m_backend.CreateDisplay(nullptr, m_display.out()), kOk); }

    // The fixture keeps the creation reference and gives it up in TearDown, so a test must not
    // release what it gets from here. A failed creation is reported and null comes back, which is
    // why tests that go on to use the surface check it first.
    Surface* Make(const SurfaceDesc& desc)
    {
        Surface* surface = nullptr;
        EXPECT_EQ(m_display->CreateSurface(desc, &surface), kOk);
        m_made.push_back(surface);
        return surface;
    }

    // Runs before the fixture's members are destroyed, so the surfaces are given back while the
    // display and the back end still exist. Entries left null by a failed creation are skipped.
    void TearDown() override
    {
        for (Surface* surface : m_made)
        {
            if (surface)
                surface->Release();
        }
    }

    // Full screen at 640 x 480 x 16 with a chain of this many back buffers.
    Surface* MakeChain(uint32_t backBuffers)
    {
        // The order matters: the level comes first, then the mode, then the primary. The
        // description below names no width or height, so the chain takes its 640 x 480 from the
        // mode set here.
        EXPECT_EQ(m_display->SetCooperativeLevel(kWindow, kLevelFullScreen | kLevelExclusive), kOk);
        EXPECT_EQ(m_display->SetDisplayMode(640, 480, 16), kOk);
        SurfaceDesc desc;
        desc.flags = kDescCaps | kDescBackBufferCount;
        desc.caps = kCapsPrimarySurface | kCapsFlip | kCapsComplex;
        desc.backBufferCount = backBuffers;
        return Make(desc);
    }

    // Declared before the display, because members are destroyed in reverse order: the display is
    // released first and the back end goes last.
    TestDisplayBackend m_backend;
    Held<Display> m_display;
    std::vector<Surface*> m_made;
};

// A width of 13 makes three of the four formats end off a four byte boundary: 13 bytes become 16,
// 26 become 28 and 39 become 40. At 32 bits a row is already 52 bytes and gets no padding.
TEST_F(MemoryDisplayTest, RowsArePaddedToFourBytes)
{
    const struct
    {
        PixelFormat format;
        int32_t pitch;
    } cases[] = {{kFormatIndex8, 16},
                 {kFormat565, 28},
                 {{kPixelRgb, 24, 0xFF0000, 0xFF00, 0xFF, 0}, 40},
                 {kFormatXrgb32, 52}};
    for (const auto& entry : cases)
    {
        Surface* surface = Make(OffscreenDesc(13, 10, kCapsSystemMemory, entry.format));
        ASSERT_NE(surface, nullptr);
        SurfaceDesc desc;
        ASSERT_EQ(surface->GetSurfaceDesc(desc), kOk);
        EXPECT_EQ(desc.pitch, entry.pitch);
        EXPECT_EQ(desc.caps & kCapsSystemMemory, kCapsSystemMemory);
    }
}

TEST(MemoryDisplayBudget, VideoMemoryIsABudgetThatRefusesWhatDoesNotFit)
{
    // A page is 614400 bytes, and its rows of 1280 bytes need no padding. The budget of 1229800
    // therefore holds exactly two pages with 1000 bytes left over.
    const uint32_t page = 640 * 480 * 2;
    TestDisplayBackend backend;
    backend.SetVideoMemory(2 * page + 1000);
    // Declared ahead of the surfaces, so that it is released after them.
    Held<Display> display;
    ASSERT_EQ(backend.CreateDisplay(nullptr, display.out()), kOk);
    // Drops the result code and reports a refusal as null. The caller owns the reference it gets.
    const auto make = [&](uint32_t caps)
    {
        Surface* surface = nullptr;
        display->CreateSurface(OffscreenDesc(640, 480, caps), &surface);
        return surface;
    };

    Held<Surface> first(make(kCapsVideoMemory));
    // A bare pointer, unlike the first surface, because this one is released by hand halfway
    // through the test.
    Surface* second = make(kCapsVideoMemory);
    ASSERT_NE(first.get(), nullptr);
    ASSERT_NE(second, nullptr);
    uint32_t total = 0;
    uint32_t free = 0;
    ASSERT_EQ(display->GetAvailableVidMem(kMemoryLocalVideo, &total, &free), kOk);
    EXPECT_EQ(total, 2 * page + 1000);
    EXPECT_EQ(free, 1000u);
    // Texture memory is not a separate store: the same 1000 bytes are left there.
    ASSERT_EQ(display->GetAvailableVidMem(kMemoryTexture, &total, &free), kOk);
    EXPECT_EQ(free, 1000u);

    // The third page needs 614400 bytes and 1000 are free. Since video memory was named outright,
    // the call fails instead of falling back, and the pointer stays null.
    Surface* refused = nullptr;
    EXPECT_EQ(display->CreateSurface(OffscreenDesc(640, 480, kCapsVideoMemory), &refused),
              kOutOfVideoMemory);
    EXPECT_EQ(refused, nullptr);
    // Without a memory asked for, what does not fit goes to system memory.
    Held<Surface> anywhere(make(0));
    SurfaceDesc desc;
    anywhere->GetSurfaceDesc(desc);
    EXPECT_EQ(desc.caps & (kCapsSystemMemory | kCapsVideoMemory), kCapsSystemMemory);
    // Giving a surface back gives its memory back.
    second->Release();
    // This page fits only because the one released above returned its 614400 bytes to the budget.
    Held<Surface> again(make(kCapsVideoMemory));
    EXPECT_NE(again.get(), nullptr);
    // Starts at 1 so that the zero checked below can only have been written by the call.
    uint32_t nonLocal = 1;
    EXPECT_EQ(display->GetAvailableVidMem(kMemoryNonLocalVideo, &nonLocal, &free), kOk);
    EXPECT_EQ(nonLocal, 0u);
}

TEST_F(MemoryDisplayTest, VideoMemoryCanBeRefusedOnDemand)
{
    // The third argument is the number of calls let through first. At 0 the very first request for
    // video memory is refused, however much of the budget is free. System memory does not pass
    // through this check, so the second surface is still made.
    m_backend.FailCall(DisplayCall::VideoMemory, kOutOfVideoMemory, 0, -1);
    Surface* refused = nullptr;
    EXPECT_EQ(m_display->CreateSurface(OffscreenDesc(8, 8, kCapsVideoMemory), &refused),
              kOutOfVideoMemory);
    EXPECT_NE(Make(OffscreenDesc(8, 8, kCapsSystemMemory)), nullptr);
}

TEST_F(MemoryDisplayTest, FillsAndCopiesStayInsideTheirRectangles)
{
    // New surfaces start out zeroed, which is what lets the loop below expect 0 outside the copied
    // rectangle.
    Surface* target = Make(OffscreenDesc(8, 4, kCapsSystemMemory));
    Surface* source = Make(OffscreenDesc(4, 4, kCapsSystemMemory));
    const Rect all = {0, 0, 4, 4};
    ASSERT_EQ(source->Blt(&all, nullptr, nullptr, kBltColourFill, 0x1234), kOk);
    // The right and bottom edges are exclusive: {2, 1, 6, 3} covers x 2 to 5 and y 1 to 2, which
    // is 4 x 2 pixels, the size of the source part, so nothing is scaled.
    const Rect inner = {2, 1, 6, 3};
    const Rect part = {0, 0, 4, 2};
    ASSERT_EQ(target->Blt(&inner, source, &part, kBltWait, 0), kOk);
    for (int32_t y = 0; y < 4; ++y)
    {
        for (int32_t x = 0; x < 8; ++x)
        {
            const bool inside = x >= 2 && x < 6 && y >= 1 && y < 3;
            EXPECT_EQ(PixelAt(target, x, y), inside ? 0x1234u : 0u) << x << "," << y;
        }
    }
    // A rectangle reaching past either surface is refused and draws nothing.
    const Rect past = {6, 0, 10, 4};
    // The rectangle has the source's size but ends at x 10 on a surface 8 wide. It is refused as a
    // whole and not clipped to the two columns that would fit.
    EXPECT_EQ(target->Blt(&past, source, &all, 0, 0), kInvalidRect);
    const Rect pastSource = {0, 0, 5, 4};
    EXPECT_EQ(target->Blt(&all, source, &pastSource, 0, 0), kInvalidRect);
    // The left edge lies to the right of the right edge. Such a rectangle is an error, not an
    // empty fill.
    const Rect backwards = {4, 0, 2, 4};
    EXPECT_EQ(target->Blt(&backwards, nullptr, nullptr, kBltColourFill, 7), kInvalidRect);
    // Pixel (7, 0) lies in the part of the first refused rectangle that is on the surface, and (3,
    // 0) in the area the other two would have touched. The source holds 0x1234 everywhere, so even
    // a partial copy would show.
    EXPECT_EQ(PixelAt(target, 7, 0), 0u);
    EXPECT_EQ(PixelAt(target, 3, 0), 0u);
    // Surfaces of another pixel size are not copied between.
    Surface* wide = Make(OffscreenDesc(4, 4, kCapsSystemMemory, kFormatXrgb32));
    // Both rectangles are 4 x 4 and valid, so the format is the only reason left to refuse. A blit
    // does not convert 32-bit pixels to 16-bit ones.
    EXPECT_EQ(target->Blt(&all, wide, &all, 0, 0), kInvalidPixelFormat);
}

TEST_F(MemoryDisplayTest, AKeyedCopySkipsEverySourceValueInsideTheKeyRange)
{
    // The source holds its own x as pixel value and the target a value the source never has, so
    // each pixel shows whether it was copied or skipped.
    Surface* source = Make(OffscreenDesc(10, 1, kCapsSystemMemory));
    Surface* target = Make(OffscreenDesc(10, 1, kCapsSystemMemory));
    for (int32_t x = 0; x < 10; ++x)
    {
        SetPixelAt(source, x, 0, static_cast<uint32_t>(x));
        SetPixelAt(target, x, 0, 0x7777);
    }
    // Both ends of the range belong to the key: 3, 4 and 5 are skipped, 2 and 6 are copied. The
    // key is stored on the source surface but takes effect only in blits that pass kBltKeySource.
    ASSERT_EQ(source->SetColourKey(kKeySourceBlt, 3, 5), kOk);
    ASSERT_EQ(target->Blt(nullptr, source, nullptr, kBltKeySource, 0), kOk);
    for (int32_t x = 0; x < 10; ++x)
        EXPECT_EQ(PixelAt(target, x, 0), (x >= 3 && x <= 5) ? 0x7777u : uint32_t(x)) << x;
    // Without the key flag every pixel is copied.
    ASSERT_EQ(target->Blt(nullptr, source, nullptr, 0, 0), kOk);
    // Value 4 lies inside the key that is still set on the source, and yet it now replaces the
    // 0x7777 kept before.
    EXPECT_EQ(PixelAt(target, 4, 0), 4u);
}

TEST_F(MemoryDisplayTest, ADifferentSizeIsScaledToTheNearestPixel)
{
    Surface* narrow = Make(OffscreenDesc(4, 2, kCapsSystemMemory));
    Surface* wide = Make(OffscreenDesc(8, 4, kCapsSystemMemory));
    for (int32_t x = 0; x < 4; ++x)
    {
        SetPixelAt(narrow, x, 0, 10 + x);
        SetPixelAt(narrow, x, 1, 20 + x);
    }
    ASSERT_EQ(wide->Blt(nullptr, narrow, nullptr, 0, 0), kOk);
    for (int32_t y = 0; y < 4; ++y)
    {
        // Each source pixel covers a 2 x 2 block. Target (5, 3) reads source (5 / 2, 3 / 2) = (2,
        // 1), which holds 22. Values are picked and never blended.
        for (int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(PixelAt(wide, x, y), uint32_t((y < 2 ? 10 : 20) + x / 2)) << x << "," << y;
    }
    for (int32_t x = 0; x < 8; ++x)
        SetPixelAt(wide, x, 0, 30 + x);
    // Both rectangles are one row high, so only the width shrinks.
    const Rect row = {0, 0, 8, 1};
    const Rect half = {0, 0, 4, 1};
    ASSERT_EQ(narrow->Blt(&half, wide, &row, 0, 0), kOk);
    // Going from 8 to 4 pixels keeps the first of each pair: target 3 reads source 6, which holds
    // 36.
    for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(PixelAt(narrow, x, 0), uint32_t(30 + 2 * x));
}

TEST_F(MemoryDisplayTest, ACopyWithinOneSurfaceReadsTheOldPixels)
{
    Surface* surface = Make(OffscreenDesc(6, 1, kCapsSystemMemory));
    for (int32_t x = 0; x < 6; ++x)
        SetPixelAt(surface, x, 0, 1 + x);
    // Source and target overlap, shifted by one pixel to the right. Copying pixel by pixel from
    // the left would read values it had just written and fill the whole row with 1. The expected
    // row keeps the old 1 to 5, and the 6 is overwritten.
    const Rect from = {0, 0, 5, 1};
    const Rect to = {1, 0, 6, 1};
    ASSERT_EQ(surface->Blt(&to, surface, &from, 0, 0), kOk);
    const uint32_t expected[] = {1, 1, 2, 3, 4, 5};
    for (int32_t x = 0; x < 6; ++x)
        EXPECT_EQ(PixelAt(surface, x, 0), expected[x]);
}

TEST_F(MemoryDisplayTest, AFlipMovesTheMemoryOneStepTowardsTheFrontAndShowsIt)
{
    Surface* primary = MakeChain(2);
    ASSERT_NE(primary, nullptr);
    std::vector<Surface*> chain = {primary};
    // The enumeration gives the attached back buffers but not the surface it is called on, so the
    // primary is put into the list by hand. Returning true asks for the next surface.
    ASSERT_EQ(primary->EnumAttachedSurfaces(
                  [&](Surface* surface, const SurfaceDesc& desc)
                  {
                      EXPECT_TRUE(desc.caps & kCapsBackBuffer);
                      chain.push_back(surface);
                      return true;
                  }),
              kOk);
    ASSERT_EQ(chain.size(), 3u);
    std::vector<uint8_t*> memory;
    // Notes where each surface's pixels live and marks them 0xA0, 0xA1 and 0xA2 from front to
    // back, so that the flip can be followed by address and by content.
    for (size_t index = 0; index < chain.size(); ++index)
    {
        LockedArea area;
        ASSERT_EQ(chain[index]->Lock(area), kOk);
        memory.push_back(area.pixels);
        chain[index]->Unlock();
        SetPixelAt(chain[index], 0, 0, 0xA0 + static_cast<uint32_t>(index));
    }

    ASSERT_EQ(primary->Flip(), kOk);
    // Front gets the first back buffer's memory, each back buffer the next one's, the last the
    // old front's.
    const size_t next[] = {1, 2, 0};
    // The surface objects keep their places in the chain while the memory under them moves. An
    // address from an earlier lock therefore belongs to another surface after a flip.
    for (size_t index = 0; index < chain.size(); ++index)
    {
        LockedArea area;
        ASSERT_EQ(chain[index]->Lock(area), kOk);
        EXPECT_EQ(area.pixels, memory[next[index]]);
        chain[index]->Unlock();
    }
    // There is one frame although the front surface was locked and unlocked again after the flip:
    // access through a lock shows nothing by itself. The frame holds 0xA1, the mark of the first
    // back buffer.
    const std::vector<PresentedFrame> frames = m_backend.Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].kind, ShowKind::Flip);
    EXPECT_EQ(frames[0].Pixel(0, 0), 0xA1u);
    EXPECT_EQ(frames[0].width, 640u);
    uint32_t pageWidth = 0;
    uint32_t pageHeight = 0;
    m_backend.GetPageSize(pageWidth, pageHeight);
    EXPECT_EQ(pageWidth, 640u);
    EXPECT_EQ(pageHeight, 480u);
    EXPECT_TRUE(m_backend.IsFullScreen());

    // In full screen the reported mode also tells the length of the primary's chain.
    SurfaceDesc shown;
    ASSERT_EQ(m_display->GetDisplayMode(shown), kOk);
    EXPECT_EQ(shown.backBufferCount, 2u);
    EXPECT_EQ(shown.pixelFormat, kFormat565);
}

TEST_F(MemoryDisplayTest, OnlyAFullScreenChainFlips)
{
    SurfaceDesc chain;
    chain.flags = kDescCaps | kDescBackBufferCount | kDescWidth | kDescHeight;
    chain.caps = kCapsPrimarySurface | kCapsFlip | kCapsComplex;
    chain.backBufferCount = 1;
    chain.width = 640;
    chain.height = 480;
    Surface* refused = nullptr;
    // The windowed case has to come first, because MakeChain below switches the display to full
    // screen. The refused chain must not count as the primary, or that later creation would fail
    // with kPrimaryExists.
    ASSERT_EQ(m_display->SetCooperativeLevel(kWindow, kLevelNormal), kOk);
    EXPECT_EQ(m_display->CreateSurface(chain, &refused), kNotFlippable) << "windowed";
    Surface* offscreen = Make(OffscreenDesc(4, 4, 0));
    EXPECT_EQ(offscreen->Flip(), kNotFlippable);
    // A full screen primary without back buffers can be created, but it has nothing to flip to.
    Surface* single = MakeChain(0);
    EXPECT_EQ(single->Flip(), kNotFlippable);
}

TEST_F(MemoryDisplayTest, TheWindowedPrimaryIsTheWindowsPageInTheDesktopsFormat)
{
    ASSERT_EQ(m_display->SetCooperativeLevel(kWindow, kLevelNormal), kOk);
    SurfaceDesc desc;
    // No pixel format is given, so the primary takes the desktop's, which is 16-bit here.
    desc.flags = kDescCaps | kDescWidth | kDescHeight;
    desc.caps = kCapsPrimarySurface;
    desc.width = 500;
    desc.height = 300;
    Surface* primary = Make(desc);
    ASSERT_NE(primary, nullptr);
    SurfaceDesc made;
    primary->GetSurfaceDesc(made);
    EXPECT_EQ(made.width, 500u);
    EXPECT_EQ(made.pixelFormat, kFormat565);
    // The display allows one primary at a time, and the first is still alive.
    Surface* second = nullptr;
    EXPECT_EQ(m_display->CreateSurface(desc, &second), kPrimaryExists);

    Surface* page = Make(OffscreenDesc(500, 300, kCapsVideoMemory));
    const Rect whole = {0, 0, 500, 300};
    ASSERT_EQ(page->Blt(&whole, nullptr, nullptr, kBltColourFill, 0xF800), kOk);
    ASSERT_EQ(primary->BltToWindow(&whole, page, &whole), kOk);
    EXPECT_EQ(page->BltToWindow(&whole, page, &whole), kUnsupported) << "only onto the primary";
    // Writing through a lock changes the primary's memory only. It takes ShowPrimary to bring the
    // pixel out as a frame.
    SetPixelAt(primary, 0, 0, 0x001F);
    ASSERT_EQ(m_display->ShowPrimary(), kOk);

    const std::vector<PresentedFrame> frames = m_backend.Frames();
    // Two frames for two successful shows: the refused BltToWindow left none. The first still has
    // 0xF800 at (0, 0) although that pixel was overwritten later, so a frame keeps the pixels it
    // was shown with.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].kind, ShowKind::BltToWindow);
    EXPECT_EQ(frames[0].Pixel(0, 0), 0xF800u);
    EXPECT_EQ(frames[1].kind, ShowKind::ShowPrimary);
    EXPECT_EQ(frames[1].Pixel(0, 0), 0x001Fu);
    // The last pixel still comes from the earlier blit, as ShowPrimary shows the whole primary and
    // not just what changed.
    EXPECT_EQ(frames[1].Pixel(499, 299), 0xF800u);
    EXPECT_FALSE(m_backend.IsFullScreen());
}

TEST_F(MemoryDisplayTest, LostSurfacesRefuseWorkUntilRestoredWithoutTheirContents)
{
    Surface* primary = MakeChain(1);
    Surface* offscreen = Make(OffscreenDesc(4, 4, kCapsVideoMemory));
    SetPixelAt(offscreen, 1, 1, 0x4242);
    m_backend.LoseSurfaces();
    LockedArea area;
    EXPECT_EQ(offscreen->IsLost(), kSurfaceLost);
    EXPECT_EQ(offscreen->Lock(area), kSurfaceLost);
    // A refused lock hands out no address, so there is nothing to write through and nothing to
    // unlock.
    EXPECT_EQ(area.pixels, nullptr);
    EXPECT_EQ(offscreen->Blt(nullptr, nullptr, nullptr, kBltColourFill, 1), kSurfaceLost);
    EXPECT_EQ(primary->Flip(), kSurfaceLost);
    EXPECT_EQ(m_display->ShowPrimary(), kSurfaceLost);

    // The offscreen surface can be restored while the primary is still lost.
    EXPECT_EQ(offscreen->Restore(), kOk);
    EXPECT_EQ(offscreen->IsLost(), kOk);
    // The 0x4242 written before the loss is gone. Restoring gives usable, zeroed memory, and the
    // contents have to be drawn again.
    EXPECT_EQ(PixelAt(offscreen, 1, 1), 0u);
    // Restoring the primary brings its chain back too.
    EXPECT_EQ(primary->Restore(), kOk);
    EXPECT_EQ(primary->Flip(), kOk);
}

TEST_F(MemoryDisplayTest, AnyCallFailsOnDemandAfterTheSkippedOnes)
{
    Surface* surface = Make(OffscreenDesc(4, 4, 0));
    // One lock is let through, the next two fail and after that locks work again, which gives the
    // sequence below.
    m_backend.FailCall(DisplayCall::Lock, kFailed, 1, 2);
    LockedArea area;
    EXPECT_EQ(surface->Lock(area), kOk);
    surface->Unlock();
    EXPECT_EQ(surface->Lock(area), kFailed);
    EXPECT_EQ(surface->Lock(area), kFailed);
    EXPECT_EQ(surface->Lock(area), kOk);
    surface->Unlock();
    // Refused calls are counted too: two successful and two failed locks make 4. A failed lock
    // leaves the surface unlocked, so the extra Unlock afterwards finds nothing to undo.
    EXPECT_EQ(m_backend.CallCount(DisplayCall::Lock), 4);
    EXPECT_EQ(surface->Unlock(), kNotLocked);
}

TEST_F(MemoryDisplayTest, PalettesBelongToEightBitSurfaces)
{
    uint8_t entries[256 * 4] = {};
    // An entry takes four bytes, so entry 7 starts at byte 28.
    entries[4 * 7] = 99;
    Held<Palette> palette;
    ASSERT_EQ(m_display->CreatePalette(kPalette8Bit | kPaletteAllow256, entries, palette.out()),
              kOk);
    uint8_t entry[4] = {};
    ASSERT_EQ(palette->GetEntries(7, 1, entry), kOk);
    EXPECT_EQ(entry[0], 99);
    // Start and count are checked together: 255 + 2 goes one past the 256 entries and the whole
    // request is refused, not shortened. A start of 256 is already outside.
    EXPECT_EQ(palette->GetEntries(255, 2, entry), kInvalidParams);
    EXPECT_EQ(palette->SetEntries(256, 1, entry), kInvalidParams);

    Surface* wide = Make(OffscreenDesc(4, 4, 0));
    EXPECT_EQ(wide->SetPalette(palette.get()), kInvalidPixelFormat);
    Surface* indexed = Make(OffscreenDesc(4, 4, 0, kFormatIndex8));
    EXPECT_EQ(indexed->SetPalette(palette.get()), kOk);
}

TEST_F(MemoryDisplayTest, ModesAreTheStandardOnesAndOnlyThoseCanBeSet)
{
    std::vector<std::pair<uint32_t, uint32_t>> modes;
    m_display->EnumDisplayModes(
        [&](const SurfaceDesc& mode)
        {
            // The order counts as well: the list runs through the widths for 16 bits first and
            // then for 32. A mode's pitch is the bare row, 640 * 16 / 8 = 1280 bytes.
            modes.push_back({mode.width, mode.pixelFormat.bitCount});
            EXPECT_EQ(mode.pitch, static_cast<int32_t>(mode.width * mode.pixelFormat.bitCount / 8));
            return true;
        });
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {640, 16}, {1024, 16}, {640, 32}, {1024, 32}};
    EXPECT_EQ(modes, expected);
    EXPECT_EQ(m_display->SetDisplayMode(800, 600, 16), kUnsupported);
    EXPECT_EQ(m_display->SetDisplayMode(640, 480, 8), kUnsupported) << "no 8-bit mode";
    EXPECT_EQ(StandardModes(640, 480).size(), 2u);

    // The refused mode changes above left the desktop's mode in place.
    SurfaceDesc desktop;
    ASSERT_EQ(m_display->GetDisplayMode(desktop), kOk);
    EXPECT_EQ(desktop.width, 1024u);
    EXPECT_EQ(desktop.pixelFormat, kFormat565);
    EXPECT_EQ(m_display->SetCooperativeLevel(platform::window::kNoWindow, kLevelNormal),
              kInvalidParams);
}

TEST_F(MemoryDisplayTest, ADepthBufferAttachesToASurfaceOfItsSize)
{
    Surface* page = Make(OffscreenDesc(64, 32, kCaps3DDevice));
    const PixelFormat depth16 = {kPixelDepth, 16, 0, 0xFFFF, 0, 0};
    SurfaceDesc depthDesc = OffscreenDesc(64, 32, 0, depth16);
    // Replaces the caps from OffscreenDesc outright, so the surface is a depth buffer and not a
    // plain offscreen surface as well.
    depthDesc.caps = kCapsDepthBuffer | kCapsVideoMemory;
    Surface* depth = Make(depthDesc);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(page->AddAttachedSurface(depth), kOk);
    EXPECT_EQ(page->AddAttachedSurface(depth), kInvalidParams) << "only once";
    // Has the right size but is no depth buffer. The surface after it is a depth buffer but only
    // half as wide. Each misses one of the two conditions.
    Surface* other = Make(OffscreenDesc(64, 32, 0));
    EXPECT_EQ(page->AddAttachedSurface(other), kUnsupported);
    depthDesc.width = 32;
    Surface* small = Make(depthDesc);
    EXPECT_EQ(page->AddAttachedSurface(small), kUnsupported);
}

TEST_F(MemoryDisplayTest, ASurfaceOverTheCallersMemoryUsesIt)
{
    std::vector<uint16_t> memory(8 * 4, 0);
    SurfaceDesc desc = OffscreenDesc(8, 4, kCapsSystemMemory);
    desc.flags |= kDescPixels | kDescPitch;
    desc.pixels = memory.data();
    // Eight 16-bit pixels take 16 bytes, the smallest pitch this width allows. The fill has to
    // reach memory[31], the last of the 32 pixels, and a pitch of 8 is turned down below.
    desc.pitch = 16;
    Surface* surface = Make(desc);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->Blt(nullptr, nullptr, nullptr, kBltColourFill, 0xBEEF), kOk);
    EXPECT_EQ(memory[31], 0xBEEF);
    desc.pitch = 8;
    Surface* refused = nullptr;
    EXPECT_EQ(m_display->CreateSurface(desc, &refused), kInvalidParams) << "pitch below a row";
}

} // namespace
