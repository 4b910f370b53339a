/*
 * Drawn frames are checked against PNG files through a lossless round trip between 5-6-5 pixels
 * and 8-bit RGB. CompareWithGolden reads the golden file back into 5-6-5 and compares pixel by
 * pixel, so the comparison is exact and has no tolerance. In update mode it writes the picture and
 * compares nothing. Both PNG functions rely on libpng's error jump: a failure inside the library
 * lands at the setjmp line, which frees the structs and returns false.
 */
#include "GoldenImage.h"
#include "TreePaths.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

// The high bits fill the low ones, so the full range is reached: red 31 gives 248 | 7 = 255, and
// red 16 gives 128 | 4 = 132. Green has six bits and repeats only its top two: 32 gives 128 | 2 =
// 130.
void Widen(uint16_t pixel, png_byte* rgb)
{
    const uint32_t red = pixel >> 11;
    const uint32_t green = (pixel >> 5) & 0x3F;
    const uint32_t blue = pixel & 0x1F;
    rgb[0] = static_cast<png_byte>((red << 3) | (red >> 2));
    rgb[1] = static_cast<png_byte>((green << 2) | (green >> 4));
    rgb[2] = static_cast<png_byte>((blue << 3) | (blue >> 2));
}

// Undoes Widen by dropping the repeated bits: 132 >> 3 is 16 again, and green 130 >> 2 is 32.
uint16_t Narrow(const png_byte* rgb)
{
    return static_cast<uint16_t>(((rgb[0] >> 3) << 11) | ((rgb[1] >> 2) << 5) | (rgb[2] >> 3));
}

} // namespace

bool WritePng(const std::string& path, const Picture565& picture)
{
    File file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file)
    {
        return false;
    }
    // Made before the error return point, so that a jump back to it leaves nothing behind.
    std::vector<png_byte> row(picture.width * 3);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // The null test comes first because setjmp needs the buffer inside png. The same branch then
    // serves failed creation and later libpng errors.
    if (info == nullptr || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < picture.height; ++y)
    {
        for (uint32_t x = 0; x < picture.width; ++x)
        {
            Widen(picture.pixels[y * picture.width + x], &row[x * 3]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool ReadPng(const std::string& path, Picture565& picture)
{
    File file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
    {
        return false;
    }
    std::vector<png_byte> row;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    // Rows are read as three bytes a pixel, one pass from top to bottom, so other layouts are
    // refused before the picture is touched. An error after this point returns false with the
    // picture already resized and perhaps partly filled.
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB || png_get_bit_depth(png, info) != 8 ||
        png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    picture.width = png_get_image_width(png, info);
    picture.height = png_get_image_height(png, info);
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0);
    row.resize(picture.width * 3);
    for (uint32_t y = 0; y < picture.height; ++y)
    {
        png_read_row(png, row.data(), nullptr);
        for (uint32_t x = 0; x < picture.width; ++x)
        {
            picture.pixels[y * picture.width + x] = Narrow(&row[x * 3]);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

std::string CompareWithGolden(const Picture565& picture, const std::string& name)
{
    const std::string golden = std::string(APP_FRONTEND_GOLDEN) + "/" + name + ".png";
    const char* update = std::getenv("DAUBRIX_UPDATE_GOLDEN");
    // Only the exact value 1 turns on updating.
    if (update != nullptr && std::string(update) == "1")
    {
        return WritePng(golden, picture) ? "" : "cannot write " + golden;
    }
    Picture565 expected;
    if (!ReadPng(golden, expected))
    {
        return "cannot read " + golden;
    }
    size_t different = 0;
    // Pixels are matched by index, which means the same place only when both sizes agree. The
    // empty result is returned inside this block, so pictures of different sizes count as
    // different although no pixel was compared.
    if (expected.width == picture.width && expected.height == picture.height)
    {
        for (size_t index = 0; index < picture.pixels.size(); ++index)
        {
            different += picture.pixels[index] != expected.pixels[index] ? 1 : 0;
        }
        if (different == 0)
        {
            return "";
        }
    }
    const std::string actual = ::testing::TempDir() + name + ".actual.png";
    WritePng(actual, picture);
    return "the picture differs from " + golden + " in " + std::to_string(different) +
           " pixels (size " + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
           "); drawn: " + actual;
}
