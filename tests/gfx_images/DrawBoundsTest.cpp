// Image drawing keeps to the surface's pixels, also where the viewport reaches past them: after
// SetOrigin, which leaves the viewport as it was, or after SetDrawState, which checks nothing.

#include "Gfx/KGfxImageAlphaTE.h"
#include "Gfx/KGfxImageTE.h"

#include "../gfx_surfaces/SurfaceFixture.h"
#include "ImageTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Karvo;
using namespace ImageTest;
using Karvo::Test::CanarySurface;

namespace
{

constexpr uint16_t kSize = 32;
constexpr uint16_t kInk = 0x1234;
constexpr uint16_t kOpaqueWhite = 0xFFFF;

// Create works out the pitch, since the header leaves it zero; the loop then steps rows by that
// pitch and not by the width, so padding between rows would do no harm.
std::unique_ptr<KGfxImage> PlainImage()
{
    auto image = std::make_unique<KGfxImage>();
    EXPECT_TRUE(image->Create(PlainHeader(kSize, kSize, KGfxPixelFormat565), nullptr, false,
                              nullptr, false));
    for (uint32_t y = 0; y < kSize; ++y)
        for (uint32_t x = 0; x < kSize; ++x)
            std::memcpy(image->GetPixels() + y * image->GetHeader().pitch + x * 2, &kInk, 2);
    return image;
}

// Each row one literal run of the whole width.
std::unique_ptr<KGfxImage> RunImage()
{
    Bytes rows;
    for (uint32_t y = 0; y < kSize; ++y)
    {
        // A control byte below 0x80 counts the literal pixels after it, and 0x80 ends the row.
        // With 32 pixels a row takes 1 + 64 + 1 = 66 bytes, so all the rows take 2112.
        Put8(rows, kSize);
        for (uint32_t x = 0; x < kSize; ++x)
            Put16(rows, kInk);
        Put8(rows, 0x80);
    }
    auto image = std::make_unique<KGfxImageTE>();
    EXPECT_TRUE(image->Create(RunHeader(kSize, kSize, KGfxPixelFormat565,
                                        static_cast<uint32_t>(rows.size())),
                              nullptr, false, nullptr, false));
    FillRows(*image, rows);
    return image;
}

// The order matters: Encode takes the alpha from the ARGB32 pixels, and ConvertTo then brings the
// encoded image to 565, which has no alpha bits. Opaque white should cover what lies below it
// entirely, so the expected pixel is simply 0xFFFF.
std::unique_ptr<KGfxImage> AlphaImage()
{
    auto image = std::make_unique<KGfxImageAlphaTE>();
    EXPECT_TRUE(image->Create(PlainHeader(kSize, kSize, KGfxPixelFormatARGB32), nullptr, false,
                              nullptr, false));
    const uint32_t opaqueWhite = 0xFFFFFFFF;
    for (uint32_t y = 0; y < kSize; ++y)
        for (uint32_t x = 0; x < kSize; ++x)
            std::memcpy(image->GetPixels() + y * image->GetHeader().pitch + x * 4, &opaqueWhite,
                        4);
    EXPECT_TRUE(image->Encode());
    EXPECT_TRUE(image->ConvertTo(KGfxPixelFormat565, 0, nullptr));
    return image;
}

struct ImageKind
{
    const char* name;
    std::function<std::unique_ptr<KGfxImage>()> make;
    // The 565 value a drawn pixel must hold on the surface.
    uint16_t ink;
};

const ImageKind kKinds[] = {
    {"plain", PlainImage, kInk},
    {"run-encoded", RunImage, kInk},
    {"alpha", AlphaImage, kOpaqueWhite},
};

// The pixels of the surface that the draw changed, as a count, and whether they all lie in the
// expected rectangle (surface coordinates).
void ExpectDrawnExactly(CanarySurface& surface, const KGfxRect& expected, uint16_t ink)
{
    // The loops fit only the 64x64 surfaces used here. Right and bottom are exclusive, so {0, 0,
    // 0, 0} expects no drawn pixel at all. Pixels outside must still be 0, which means earlier
    // draws on the same surface count too.
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
        {
            const bool inside =
                x >= expected.left && x < expected.right && y >= expected.top && y < expected.bottom;
            ASSERT_EQ(surface.Pixel(x, y), inside ? ink : 0u) << x << "," << y;
        }
    EXPECT_TRUE(surface.CanariesIntact());
}

TEST(GfxImagesBounds, DrawAfterSetOriginWritesNothingPastThePixels)
{
    for (const ImageKind& kind : kKinds)
    {
        SCOPED_TRACE(kind.name);
        const auto image = kind.make();
        CanarySurface surface(64, 64, KGfxPixelFormat565);
        // Draw position (32, 32) now lands on surface pixel (64, 64), one past the last, while
        // still inside the viewport. Clipping to the viewport alone would let the whole image
        // through.
        ASSERT_TRUE(surface->SetOrigin(32, 32));
        ASSERT_EQ(surface->GetViewport(), (KGfxRect{0, 0, 64, 64}));
        ASSERT_TRUE(surface->Lock());
        image->Draw(&surface.Surface(), 32, 32, -1, -1, 0, 0, 0, 0);
        ExpectDrawnExactly(surface, {0, 0, 0, 0}, kind.ink);

        // Half of it on the pixels: that half is drawn.
        image->Draw(&surface.Surface(), 16, 16, -1, -1, 0, 0, 0, 0);
        // 16 + 32 puts the corner at 48; the image would reach 80 and is cut at 64.
        ExpectDrawnExactly(surface, {48, 48, 64, 64}, kind.ink);
        surface->Unlock();
    }
}

TEST(GfxImagesBounds, DrawUnderAViewportWiderThanTheSurfaceKeepsToThePixels)
{
    for (const ImageKind& kind : kKinds)
    {
        SCOPED_TRACE(kind.name);
        const auto image = kind.make();
        CanarySurface surface(64, 64, KGfxPixelFormat565);
        KGfxSurfaceDrawState state;
        surface->GetDrawState(state);
        // Wider than the surface on all four sides, so the viewport cuts nothing off in these
        // draws.
        state.viewport = {-100, -100, 200, 200};
        surface->SetDrawState(state);
        ASSERT_TRUE(surface->Lock());
        // The 32x32 image spans -16 to 16 and -8 to 24, so 16 columns and 8 rows fall away. For
        // the encoded kinds the cut lies inside a run.
        image->Draw(&surface.Surface(), -16, -8, -1, -1, 0, 0, 0, 0);
        ExpectDrawnExactly(surface, {0, 0, 16, 24}, kind.ink);
        surface->Unlock();

        // A fresh surface, because the check would count the first draw's pixels as stray. Here
        // the right and bottom edges cut: 48 + 32 = 80 and 40 + 32 = 72, both past 64.
        CanarySurface far(64, 64, KGfxPixelFormat565);
        far->SetDrawState(state);
        ASSERT_TRUE(far->Lock());
        image->Draw(&far.Surface(), 48, 40, -1, -1, 0, 0, 0, 0);
        ExpectDrawnExactly(far, {48, 40, 64, 64}, kind.ink);
        far->Unlock();
    }
}

} // namespace
