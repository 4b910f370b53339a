/*
 * Checks how memory surfaces are described, created and refused, and how drawing is clipped by
 * origin, clip rectangle and viewport. MakeSurface gives a surface with its own buffer for cases
 * about state, while CanarySurface puts the pixels between guard bytes for cases that must also
 * show that nothing around them was written. Create has to succeed before a surface can draw.
 * After that the order of the setters matters: SetOrigin recomputes the clip rectangle but leaves
 * the viewport, and SetViewport trims to the clip rectangle of that moment. Drawing calls take
 * logical coordinates, whereas CanarySurface::Pixel reads surface coordinates.
 */
#include "SurfaceFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace Karvo
{
namespace
{

using Test::CanarySurface;

// Pitch 0 and null pixels make the surface choose its pitch and allocate its own buffer. A failed
// Create is recorded but does not stop the caller, which still gets a non-null surface, one that
// cannot draw.
std::unique_ptr<KGfxMemSurface> MakeSurface(uint32_t width, uint32_t height, uint32_t formatId)
{
    KGfxSurfaceDesc desc;
    desc.Set(width, height, formatId, 0, nullptr);
    auto surface = std::make_unique<KGfxMemSurface>();
    EXPECT_EQ(surface->Create(desc), 0);
    return surface;
}

TEST(SurfaceDesc, SetFillsTheGivenFieldsOnly)
{
    KGfxSurfaceDesc desc;
    desc.Set(13, 10, 3, 0, nullptr);
    EXPECT_EQ(desc.flags, 0x1007u);
    EXPECT_EQ(desc.caps, 0u);
    EXPECT_EQ(desc.GetPitch(), 0);
    uint8_t memory[4];
    desc.Set(1, 2, 1, 4, memory);
    // Two more flag bits appear because this call passes a pitch and a pixel pointer. With 0 and
    // nullptr, as above, they stay clear.
    EXPECT_EQ(desc.flags, 0x1007u | 0x8u | 0x800u);
    EXPECT_EQ(desc.GetPixels(), memory);
    EXPECT_EQ(desc.GetPitch(), 4);
}

TEST(Surface, NewSurfaceHasOnlyTheCapsFlagAndNoFormat)
{
    KGfxMemSurface surface;
    EXPECT_EQ(surface.GetDesc().flags, static_cast<uint32_t>(KGfxDescCaps));
    EXPECT_TRUE(surface.GetPixelFormat() == KGfxGetPixelFormat(0));
    EXPECT_EQ(surface.GetUnlockedOps(), nullptr);
    EXPECT_EQ(surface.GetLockCount(), 0);
    EXPECT_STREQ(surface.GetClassName(), "KGfxMemSurface");
    EXPECT_TRUE(surface.IsKindOf(KSYS_CLASS(KGfxSurface)));
    EXPECT_EQ(KSYS_CLASS(KGfxSurface)->create, nullptr);
}

TEST(MemSurface, PitchesArePaddedToFourBytes)
{
    const struct
    {
        uint32_t formatId;
        int32_t pitch;
    } cases[] = {{1, 16}, {3, 28}, {4, 40}, {6, 52}};
    // At 13 pixels a row, formats 1, 3, 4 and 6 need 13, 26, 39 and 52 bytes. The first three are
    // rounded up to a multiple of four, and the last already is one.
    for (const auto& c : cases)
    {
        auto surface = MakeSurface(13, 10, c.formatId);
        EXPECT_EQ(surface->GetPitch(), c.pitch) << c.formatId;
        EXPECT_NE(surface->GetOwnPixels(), nullptr);
        EXPECT_EQ(surface->GetDesc().flags & KGfxDescPixels, 0u);
        EXPECT_EQ(surface->GetUnlockedOps(),
                  KGfxGetSoftOps(surface->GetPixelFormat().bitsPerPixel));
        EXPECT_EQ(surface->GetLockedOps(), surface->GetUnlockedOps());
    }
}

TEST(MemSurface, CreateRefusesCapsFlagsAndFormatsItCannotHonour)
{
    // Returns the result of Create together with the caps the surface holds afterwards. Size and
    // pitch are the same in each call, so with format 3 a refusal can only come from the caps or
    // flags under test.
    const auto create = [](uint32_t caps, uint32_t extraFlags, uint32_t formatId)
    {
        KGfxSurfaceDesc desc;
        desc.Set(8, 8, formatId, 0, nullptr);
        desc.caps = caps;
        desc.flags |= extraFlags;
        KGfxMemSurface surface;
        const int32_t result = surface.Create(desc);
        return std::make_pair(result, surface.GetDesc().caps);
    };
    const auto videoMemory = create(KGfxCapsOffscreenPlain | KGfxCapsVideoMemory, 0, 3);
    EXPECT_EQ(videoMemory.first, 0);
    EXPECT_EQ(videoMemory.second, 0x20u | 0x2000u | 0x400u);
    const uint32_t accepted[] = {0x10, 0x20, 0x80, 0x400, 0x2000, 0x8000, 0x200000};
    for (uint32_t caps : accepted)
        EXPECT_EQ(create(caps, 0, 3).first, 0) << std::hex << caps;
    const uint32_t refusedCaps[] = {KGfxCapsTexture, KGfxCapsPrimarySurface, KGfxCapsMipMap,
                                    KGfxCapsAlpha, KGfxCapsHintAntiAlias};
    for (uint32_t caps : refusedCaps)
        EXPECT_EQ(create(caps, 0, 3).first, 1) << std::hex << caps;
    const uint32_t refusedFlags[] = {KGfxDescAlphaBitDepth, KGfxDescDestColourKey,
                                     KGfxDescMipMapCount, KGfxDescTextureStage};
    for (uint32_t flag : refusedFlags)
        EXPECT_EQ(create(0, flag, 3).first, 1) << std::hex << flag;
    // No format, an unknown id, or a depth without a software table.
    KGfxSurfaceDesc noFormat;
    noFormat.Set(8, 8, 3, 0, nullptr);
    // The format itself stays filled in and only its flag is cleared, so the refusal shows that
    // the flag decides.
    noFormat.flags &= ~KGfxDescPixelFormat;
    KGfxMemSurface surface;
    EXPECT_EQ(surface.Create(noFormat), 1);
    EXPECT_EQ(create(0, 0, 0).first, 1);
    EXPECT_EQ(create(0, 0, 5000).first, 1);
    EXPECT_EQ(create(0, 0, KGfxFindPixelFormat(0, 12, 0xF00, 0xF0, 0xF, 0)).first, 1);
}

// A refused description leaves the surface without tables: every operation on it does nothing
// and reports failure, whether the surface is new or was usable before.
TEST(MemSurface, ASurfaceWhoseCreateFailedDrawsNothingAndReportsFailure)
{
    KGfxSurfaceDesc refused;
    refused.Set(8, 8, 3, 0, nullptr);
    refused.caps = KGfxCapsTexture;
    KGfxMemSurface fresh;
    ASSERT_EQ(fresh.Create(refused), 1);
    auto reused = MakeSurface(8, 8, 3);
    // The surface was usable until this call. A refused Create must also drop the earlier tables,
    // or the old pixels could still be drawn on.
    ASSERT_EQ(reused->Create(refused), 1);

    auto source = MakeSurface(8, 8, 3);
    source->FillRect(0, 0, 8, 8);
    for (KGfxMemSurface* surface : {&fresh, reused.get()})
    {
        SCOPED_TRACE(surface == &fresh ? "new" : "made before");
        EXPECT_EQ(surface->GetUnlockedOps(), nullptr);
        EXPECT_EQ(surface->GetLockedOps(), nullptr);
        EXPECT_FALSE(surface->Lock());
        EXPECT_EQ(surface->GetLockCount(), 0);
        EXPECT_FALSE(surface->Unlock());
        // Even a draw state that lets the rectangles through reaches no pixels.
        surface->SetDrawState({0, 0, {0, 0, 8, 8}, {0, 0, 8, 8}});
        // Failure is negative, which keeps it apart from the 0 that FillRect returns when clipping
        // leaves nothing to draw.
        EXPECT_LT(surface->FillRect(0, 0, 8, 8), 0);
        EXPECT_FALSE(surface->Blt(0, 0, source.get(), {0, 0, 8, 8}, 0));
        EXPECT_FALSE(source->Blt(0, 0, surface, {0, 0, 8, 8}, 0));
        // Ops() is called through without a check, so it has to give callable functions even here,
        // where GetUnlockedOps is null. They ignore writes, and GetPixel answers 0.
        surface->Ops().PutPixel(surface, 1, 1);
        surface->Ops().HLine(surface, 0, 0, 8);
        surface->Ops().VLine(surface, 0, 0, 8);
        EXPECT_EQ(surface->Ops().GetPixel(surface, 1, 1), 0u);
        EXPECT_EQ(surface->SetColour(0x1234), 0x1234u);
    }
}

TEST(MemSurface, SizesAreComputedIn64BitsAndCappedAt64MiB)
{
    const struct
    {
        uint32_t width, height, formatId;
        int32_t result;
        int32_t pitch;
    } cases[] = {
        {4096, 4096, 6, 0, 16384},       // exactly 64 MiB
        {4096, 4097, 6, 1, 16384},       // one row more
        {0x4000000, 1, 1, 0, 0x4000000}, // a 64 MiB row of 8-bit pixels
        {0x10000, 2, 6, 0, 0x40000},     // 65536 words a row: no longer wrapped to 0
        {0x10001, 3, 3, 0, 0x20004},       {0x20000000, 1, 6, 1, 0}, // bits per row beyond 32 bits
        {0xFFFFFFFF, 0xFFFFFFFF, 6, 1, 0},
    };
    // The pitch is compared only for accepted sizes. Rows are padded to four bytes: 0x10001 pixels
    // of 2 bytes take 0x20002, which becomes 0x20004. At 4 bytes a pixel, 4096 x 4096 gives
    // exactly 67108864 bytes and passes, and one more row of 16384 is refused.
    for (const auto& c : cases)
    {
        KGfxSurfaceDesc desc;
        desc.Set(c.width, c.height, c.formatId, 0, nullptr);
        KGfxMemSurface surface;
        EXPECT_EQ(surface.Create(desc), c.result) << c.width << " x " << c.height;
        if (c.result == 0)
        {
            EXPECT_EQ(surface.GetPitch(), c.pitch) << c.width;
            // The last pixel is inside the buffer.
            surface.SetColour(0x1F);
            surface.Ops().PutPixel(&surface, c.width - 1, c.height - 1);
            EXPECT_EQ(surface.Ops().GetPixel(&surface, c.width - 1, c.height - 1), 0x1Fu);
        }
    }
}

TEST(MemSurface, AnOwnBufferMustHoldEveryRow)
{
    KGfxSurfaceDesc desc;
    // Ten pixels of 2 bytes need 20 bytes a row, so 19 is one short. A negative pitch is refused
    // as well when the surface has to allocate the buffer, and 20 is kept as given.
    desc.Set(10, 4, 3, 19, nullptr);
    KGfxMemSurface tooNarrow;
    EXPECT_EQ(tooNarrow.Create(desc), 1);
    desc.Set(10, 4, 3, -20, nullptr);
    KGfxMemSurface negative;
    EXPECT_EQ(negative.Create(desc), 1);
    desc.Set(10, 4, 3, 20, nullptr);
    KGfxMemSurface exact;
    EXPECT_EQ(exact.Create(desc), 0);
    EXPECT_EQ(exact.GetPitch(), 20);
}

TEST(MemSurface, GivenMemoryIsUsedAndNotOwned)
{
    // Declared outside the block so that it outlives the surface. The read at the end happens
    // after the surface is destroyed and relies on its leaving the memory alone.
    std::vector<uint8_t> memory(64, 0);
    {
        KGfxSurfaceDesc desc;
        desc.Set(4, 4, 1, 16, memory.data());
        KGfxMemSurface surface;
        ASSERT_EQ(surface.Create(desc), 0);
        EXPECT_EQ(surface.GetOwnPixels(), memory.data());
        EXPECT_EQ(surface.GetDesc().pixels, nullptr);
        surface.SetColour(7);
        surface.FillRect(1, 1, 2, 2);
    }
    // FillRect excludes its right and bottom edges, so (1, 1, 2, 2) is the single pixel (1, 1), at
    // 1 * 16 + 1 = 17.
    EXPECT_EQ(memory[17], 7);
}

TEST(MemSurface, SourceColourKeyIsPackedIntoBothKeys)
{
    KGfxSurfaceDesc desc;
    desc.Set(2, 2, 3, 0, nullptr);
    desc.flags |= KGfxDescSourceColourKey;
    desc.sourceColourKey = 0x0000FF; // red
    KGfxMemSurface surface;
    ASSERT_EQ(surface.Create(desc), 0);
    // Red sits in the low byte of the description's colour and moves to the top five bits of the
    // 16-bit pixel. With one colour given, the high key equals the low one.
    EXPECT_EQ(surface.GetColourKeyLow(), 0xF800u);
    EXPECT_EQ(surface.GetColourKeyHigh(), 0xF800u);
}

TEST(Surface, ResetSetsTheWholeSurfaceAndWhite)
{
    auto surface = MakeSurface(40, 30, 3);
    surface->SetOrigin(5, 5);
    surface->SetRasterOp(KGfxRopXor);
    surface->SetColour(1);
    EXPECT_TRUE(surface->Reset());
    EXPECT_EQ(surface->GetViewport(), (KGfxRect{0, 0, 40, 30}));
    EXPECT_EQ(surface->GetClipRect(), (KGfxRect{0, 0, 40, 30}));
    EXPECT_EQ(surface->GetOriginX(), 0);
    EXPECT_EQ(surface->GetRasterOp(), 0u);
    EXPECT_EQ(surface->GetColour(), 0xFFFFFFu);
}

TEST(Surface, SetOriginAcceptsTheFarEdgeAndRefusesOutside)
{
    auto surface = MakeSurface(40, 30, 3);
    // The far edge is allowed although no pixel lies there; one step beyond, 41 or 31, is refused.
    // A refused call must leave both the origin and the clip rectangle as they were.
    EXPECT_TRUE(surface->SetOrigin(40, 30));
    EXPECT_EQ(surface->GetOriginX(), 40);
    EXPECT_TRUE(surface->SetOrigin(3, 4));
    const KGfxRect clip = surface->GetClipRect();
    EXPECT_FALSE(surface->SetOrigin(41, 0));
    EXPECT_FALSE(surface->SetOrigin(-1, 0));
    EXPECT_FALSE(surface->SetOrigin(0, 31));
    EXPECT_EQ(surface->GetOriginX(), 3);
    EXPECT_EQ(surface->GetOriginY(), 4);
    EXPECT_EQ(surface->GetClipRect(), clip);
}

TEST(Surface, OriginShrinksTheClipRectangleAndMovesLogicalCoordinates)
{
    CanarySurface surface(640, 480, 3);
    ASSERT_TRUE(surface->SetOrigin(100, 50));
    // The clip rectangle is in logical coordinates, so it starts at 0 and loses what lies left of
    // and above the origin: 640 - 100 = 540 and 480 - 50 = 430.
    EXPECT_EQ(surface->GetClipRect(), (KGfxRect{0, 0, 540, 430}));
    EXPECT_EQ(surface->ToSurfaceX(0), 100);
    EXPECT_EQ(surface->ToSurfaceY(0), 50);
    // The viewport stays until it is set again.
    EXPECT_EQ(surface->GetViewport(), (KGfxRect{0, 0, 640, 480}));
    EXPECT_TRUE(surface->SetViewport({-10, -10, 2000, 2000}));
    EXPECT_EQ(surface->GetViewport(), (KGfxRect{0, 0, 540, 430}));
    surface->SetColour(0x1234);
    surface->FillRect(-5, -5, 1, 1);
    EXPECT_EQ(surface.Pixel(100, 50), 0x1234u);
    EXPECT_EQ(surface.Pixel(99, 50), 0u);
    EXPECT_EQ(surface.Pixel(101, 50), 0u);
    EXPECT_TRUE(surface.CanariesIntact());
}

TEST(Surface, SetClipRectPlacesTheSizeAtTheOriginInsideTheSurface)
{
    auto surface = MakeSurface(100, 80, 1);
    surface->SetOrigin(90, 70);
    surface->SetClipRect({20, 30, 60, 60});
    // The rectangle's top left corner is tied to the origin, so logical (20, 30) is surface pixel
    // (90, 70). Its size of 40 x 30 does not fit there: only 10 columns and 10 rows are left,
    // which gives 20 + 10 = 30 and 30 + 10 = 40.
    EXPECT_EQ(surface->GetClipRect(), (KGfxRect{20, 30, 30, 40}));
    EXPECT_EQ(surface->ToSurfaceX(20), 90);
    surface->SetOrigin(0, 0);
    surface->SetClipRect({-5, -5, 5, 5});
    EXPECT_EQ(surface->GetClipRect(), (KGfxRect{-5, -5, 5, 5}));
}

TEST(Surface, ViewportOutsideTheClipRectangleIsEmpty)
{
    auto surface = MakeSurface(10, 10, 1);
    EXPECT_FALSE(surface->SetViewport({20, 20, 30, 30}));
    EXPECT_EQ(surface->GetViewport(), (KGfxRect{0, 0, 0, 0}));
    EXPECT_FALSE(surface->SetViewport({2, 2, 2, 8}));
    EXPECT_EQ(surface->GetViewport(), (KGfxRect{0, 0, 0, 0}));
}

TEST(Surface, DrawStateRoundTripsWithoutChecks)
{
    auto surface = MakeSurface(10, 10, 1);
    const KGfxSurfaceDrawState state = {50, 60, {1, 2, 3, 4}, {5, 6, 7, 8}};
    surface->SetDrawState(state);
    KGfxSurfaceDrawState back{};
    surface->GetDrawState(back);
    EXPECT_EQ(back.originX, 50);
    EXPECT_EQ(back.originY, 60);
    EXPECT_EQ(back.clip, state.clip);
    EXPECT_EQ(back.viewport, state.viewport);
}

TEST(Surface, FillRectOutsideTheViewportDrawsNothing)
{
    CanarySurface surface(16, 16, 3);
    surface->SetColour(0xFFFF);
    ASSERT_TRUE(surface->SetViewport({4, 4, 12, 12}));
    // The first fill starts on the viewport's exclusive right edge and the second ends on its left
    // edge, so neither shares a column with it.
    EXPECT_EQ(surface->FillRect(12, 0, 20, 20), 0);
    EXPECT_EQ(surface->FillRect(0, 0, 4, 16), 0);
    surface->FillRect(0, 0, 6, 5);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            ASSERT_EQ(surface.Pixel(x, y), (x >= 4 && x < 6 && y == 4) ? 0xFFFFu : 0u) << x << y;
    EXPECT_TRUE(surface.CanariesIntact());
}

TEST(Surface, BltClipsToBothViewportsAtTheMatchingOffset)
{
    CanarySurface source(8, 8, 3);
    CanarySurface target(16, 16, 3, 1);
    // Each source pixel gets its own non-zero value, so a wrong offset shows up and a copied pixel
    // cannot be mistaken for the target's background of 0.
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            reinterpret_cast<uint16_t*>(source->GetPixels() + y * source->GetPitch())[x] =
                static_cast<uint16_t>(0x100 * y + x + 1);
    ASSERT_TRUE(source->SetViewport({2, 0, 8, 8}));
    // Source rectangle {0, 0, 8, 4}: its left two columns lie outside the source viewport.
    EXPECT_FALSE(target->Blt(3, 14, &source.Surface(), {0, 0, 8, 4}, 0));
    for (int32_t y = 0; y < 16; ++y)
    {
        for (int32_t x = 0; x < 16; ++x)
        {
            const int32_t sx = x - 3;
            const int32_t sy = y - 14;
            // Source columns 2 to 7 pass the source viewport and land on target columns 5 to 10.
            // The target ends at row 15, so two of the four rows fit. The call returned false
            // although these 12 pixels are copied, so its result does not tell whether anything
            // was drawn.
            const bool inside = sx >= 2 && sx < 8 && sy >= 0 && sy < 2;
            ASSERT_EQ(target.Pixel(x, y), inside ? 0x100u * sy + sx + 1 : 0u) << x << "," << y;
        }
    }
    EXPECT_TRUE(target.CanariesIntact());
}

TEST(Surface, BltHonoursBothOriginsAndClipRectangles)
{
    CanarySurface source(8, 8, 1);
    CanarySurface target(8, 8, 1);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            source->GetPixels()[y * source->GetPitch() + x] = static_cast<uint8_t>(y * 8 + x);
    source->SetOrigin(2, 2); // logical (0, 0) is source pixel (2, 2)
    target->SetOrigin(1, 1);
    target->SetClipRect({10, 10, 20, 20}); // logical (10, 10) is target pixel (1, 1)
    // Comes after SetClipRect because SetViewport keeps only what lies inside the clip rectangle.
    // From origin (1, 1) seven columns and rows remain, so the viewport becomes {10, 10, 17, 17}.
    target->SetViewport({10, 10, 20, 20});
    target->Blt(10, 10, &source.Surface(), {0, 0, 2, 2}, 0);
    // Source pixels hold y * 8 + x, so the one at (2, 2) is 2 * 8 + 2 = 18, and the row below adds
    // 8.
    EXPECT_EQ(target.Pixel(1, 1), 18u);
    EXPECT_EQ(target.Pixel(2, 1), 19u);
    EXPECT_EQ(target.Pixel(1, 2), 26u);
    EXPECT_EQ(target.Pixel(2, 2), 27u);
    EXPECT_EQ(target.Pixel(0, 0), 0u);
    EXPECT_EQ(target.Pixel(3, 3), 0u);
}

TEST(Surface, ClippedDrawingKeepsToThePixelsWhenTheViewportReachesPast)
{
    // SetOrigin leaves the viewport spanning the whole surface, so its right and bottom parts now
    // lie past the pixels.
    CanarySurface target(8, 8, 1);
    ASSERT_TRUE(target->SetOrigin(5, 1));
    ASSERT_EQ(target->GetViewport(), (KGfxRect{0, 0, 8, 8}));
    target->SetColour(0x11);
    // Only 3 columns and 7 rows exist from the origin on. A fill trimmed by the viewport alone
    // would run past the end of each row, into the guard bytes.
    target->FillRect(0, 0, 8, 8);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            ASSERT_EQ(target.Pixel(x, y), (x >= 5 && y >= 1) ? 0x11u : 0u) << x << "," << y;
    EXPECT_TRUE(target.CanariesIntact());

    // A source whose viewport reaches past its pixels gives only the pixels it has.
    CanarySurface source(4, 4, 1);
    source->SetColour(0x22);
    source->FillRect(0, 0, 4, 4);
    KGfxSurfaceDrawState state;
    source->GetDrawState(state);
    // SetDrawState stores the viewport unchecked. SetViewport could not set this up, since it
    // would trim the rectangle to the pixels.
    state.viewport = {-1, -1, 5, 5};
    source->SetDrawState(state);
    CanarySurface copy(8, 8, 1);
    // Source position (-1, -1) is matched with target (0, 0), so the first real pixel lands on (1,
    // 1), and row 0 and column 0 of the copy stay untouched.
    copy->Blt(0, 0, &source.Surface(), {-1, -1, 5, 5}, 0);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            ASSERT_EQ(copy.Pixel(x, y), (x >= 1 && x < 5 && y >= 1 && y < 5) ? 0x22u : 0u)
                << x << "," << y;
    EXPECT_TRUE(copy.CanariesIntact());
}

TEST(Surface, BltOfADifferentDepthCopiesNothing)
{
    CanarySurface source(4, 4, 6);
    CanarySurface target(4, 4, 3);
    source->SetColour(0xFFFFFFFF);
    source->FillRect(0, 0, 4, 4);
    target->Blt(0, 0, &source.Surface(), {0, 0, 4, 4}, 0);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(target.Pixel(x, y), 0u);
    EXPECT_TRUE(target.CanariesIntact());
}

TEST(Surface, ColourKeysArePackedExceptForPaletteIndices)
{
    auto rgb = MakeSurface(2, 2, 3);
    // A high colour of 0xFFFFFFFF stands for no separate upper bound, and the low key is used for
    // both. Otherwise each colour is packed on its own.
    rgb->SetColourKey(0x0000FF, 0xFFFFFFFF);
    EXPECT_EQ(rgb->GetColourKeyLow(), 0xF800u);
    EXPECT_EQ(rgb->GetColourKeyHigh(), 0xF800u);
    rgb->SetColourKey(0xFF0000, 0x00FF00);
    EXPECT_EQ(rgb->GetColourKeyLow(), 0x001Fu);
    EXPECT_EQ(rgb->GetColourKeyHigh(), 0x07E0u);
    auto indexed = MakeSurface(2, 2, 1);
    // An index is stored as given, even when it does not fit into 8 bits.
    indexed->SetColourKey(0x12345, 0xFFFFFFFF);
    EXPECT_EQ(indexed->GetColourKeyLow(), 0x12345u);
    EXPECT_EQ(indexed->GetColourKeyHigh(), 0x12345u);
}

TEST(Surface, PaletteIsCopiedOrBorrowed)
{
    auto surface = MakeSurface(2, 2, 1);
    EXPECT_EQ(surface->GetPalette(nullptr), 0u);
    uint8_t entries[8] = {1, 2, 3, 0, 4, 5, 6, 0};
    EXPECT_TRUE(surface->SetPalette(2, entries, true));
    // Changes the caller's array after SetPalette was asked to copy. The value read back must
    // still be 1, whereas after the later call, made with the changed array, it is 99.
    entries[0] = 99;
    uint8_t out[8] = {};
    EXPECT_EQ(surface->GetPalette(nullptr), 2u);
    EXPECT_EQ(surface->GetPalette(out), 2u);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[6], 6);
    EXPECT_TRUE(surface->SetPalette(2, entries, false));
    EXPECT_EQ(surface->GetPalette(out), 2u);
    EXPECT_EQ(out[0], 99);
}

} // namespace
} // namespace Karvo
