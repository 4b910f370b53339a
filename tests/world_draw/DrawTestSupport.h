#pragma once

// Shared by the draw tests: floor tiles and sprites made in memory, one-frame animations of
// chosen layers, a sprite that records its draws, and the game object's draw options.

#include "../gfx_images/ImageTestSupport.h"
#include "TreePaths.h"

#include "world/art/DbxImage.h"
#include "world/art/IsoAnimation.h"
#include "world/art/SprindleBinding.h"

#include "app/match/Game.h"

#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxImageRef.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace DrawTest
{

using ImageTest::Bytes;

inline void BindSprindleOnce()
{
    if (!GetSprindle().IsLoaded())
    {
        BindSprindle(SPRINDLE_LIBRARY_PATH);
    }
}

inline void ResetDrawOptions()
{
    Game::Get()->m_seeThrough = true;
    Game::Get()->m_layerOption = true;
}

// A plain 5-6-5 picture of one colour; a floor tile at 64 x 64 with 128-byte rows.
inline Karvo::KGfxImage* PlainPicture(uint16_t pixel, uint16_t width = 64, uint16_t height = 64,
                                      uint16_t format = Karvo::KGfxPixelFormat565,
                                      uint32_t padding = 0)
{
    auto* image = new Karvo::KGfxImage();
    Karvo::KGfxImageHeader header = ImageTest::PlainHeader(width, height, format);
    header.pitch = width * 2u + padding;
    header.dataSize = header.pitch * height;
    header.logicalWidth = width;
    header.logicalHeight = height;
    image->Create(header, nullptr, true, nullptr, false);
    std::memset(image->GetPixels(), 0, header.dataSize);
    for (uint32_t row = 0; row < height; ++row)
    {
        auto* pixels = reinterpret_cast<uint16_t*>(image->GetPixels() + row * header.pitch);
        for (uint32_t column = 0; column < width; ++column)
        {
            pixels[column] = pixel;
        }
    }
    return image;
}

// A run-encoded sprite: every row skips `transparent` pixels, then one run of the colour (at
// most 127 pixels).
inline DbxImage* Sprite(uint16_t pixel, uint16_t width, uint16_t height, uint8_t transparent = 0,
                        uint16_t offsetX = 0, uint16_t offsetY = 0)
{
    Bytes rows;
    for (int row = 0; row < height; ++row)
    {
        if (transparent > 0)
        {
            ImageTest::Put8(rows, 0x80u | transparent);
        }
        ImageTest::Put8(rows, width - transparent);
        for (int column = transparent; column < width; ++column)
        {
            ImageTest::Put16(rows, pixel);
        }
        ImageTest::Put8(rows, 0x80);
    }
    auto* image = new DbxImage();
    Karvo::KGfxImageHeader header = ImageTest::RunHeader(width, height, Karvo::KGfxPixelFormat565,
                                                         static_cast<uint32_t>(rows.size()));
    header.logicalWidth = width;
    header.logicalHeight = height;
    header.offsetX = offsetX;
    header.offsetY = offsetY;
    image->Create(header, nullptr, true, nullptr, false);
    ImageTest::FillRows(*image, rows);
    return image;
}

// A sprite that only records the draws asked of it.
class RecordingSprite : public DbxImage
{
public:
    struct Call
    {
        int32_t x;
        int32_t y;
        uint32_t flags;
        bool operator==(const Call&) const = default;
    };

    explicit RecordingSprite(std::vector<Call>& calls) : m_calls(calls)
    {
        Karvo::KGfxImageHeader header =
            ImageTest::RunHeader(8, 8, Karvo::KGfxPixelFormat565, 8 * 2);
        Create(header, nullptr, true, nullptr, false);
        std::memset(GetPixels(), 0x80, 16);
    }

    void Draw(Karvo::KGfxSurface*, int32_t x, int32_t y, int32_t, int32_t, int32_t, int32_t,
              uint32_t flags, uint32_t) override
    {
        m_calls.push_back({x, y, flags});
    }

private:
    std::vector<Call>& m_calls;
};

// One layer of a one-frame animation: its kind, its picture (null: image index 0xFFFF), its
// offsets and its frame flags.
struct Layer
{
    uint32_t kind;
    Karvo::KGfxImage* picture;
    int16_t dx = 0;
    int16_t dy = 0;
    uint32_t flags = 0;
};

// The animation holds a reference on every picture.
inline std::unique_ptr<IsoAnimation> OneFrame(const std::vector<Layer>& layers)
{
    auto animation = std::make_unique<IsoAnimation>();
    animation->SetFrameCount(1);
    for (const Layer& layer : layers)
    {
        const int32_t index = animation->AddLayer(layer.kind);
        uint16_t image = Karvo::KGfxAnimFrame::kNoImage;
        if (layer.picture)
        {
            const int32_t entry = animation->AddImage("picture");
            animation->GetImageRef(entry)->SetImage(layer.picture);
            image = static_cast<uint16_t>(entry);
        }
        const Karvo::KGfxAnimFrame frame = {image, layer.dx, layer.dy, layer.flags};
        animation->SetFrame(index, &frame, 0);
    }
    return animation;
}

} // namespace DrawTest
