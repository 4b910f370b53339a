/*
 * Checks that KGfxImage reads and writes BMP files, both in memory and on disk. MakeBmp builds a
 * file from chosen header fields and ReadBmp loads it; in the other direction PlainImage makes a
 * patterned image and Written returns the bytes of its file, which many tests load again and
 * compare. The tests expect 0 for success, -1 for a file that is missing, -2 for one cut short
 * after its headers, -3 for one that is refused and -4 for an image that is not plain. Writing,
 * even when it fails, must leave the image's pixels and format as they were.
 */
#include "Gfx/KGfxImage.h"
#include "Sys/KSysException.h"
#include "Sys/KSysFileException.h"

#include "ImageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace Karvo;
using namespace ImageTest;

namespace
{

// The fields of a BMP file that the tests vary. A negative height means the rows run from the top
// down. The pixels are given as they lie in the file, so whoever fills them in adds the row
// padding.
struct BmpLayout
{
    int32_t width;
    int32_t height;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t coloursUsed;
    Bytes extra; // palette or masks
    Bytes pixels;
    uint32_t gap = 0; // bytes between the extra and the pixels
};

Bytes MakeBmp(const BmpLayout& layout)
{
    // The file header takes 14 bytes and the info header 40, and the palette or masks follow. A
    // full palette of 256 entries puts the pixels at 54 + 1024 = 1078.
    const uint32_t offset = 54 + static_cast<uint32_t>(layout.extra.size()) + layout.gap;
    Bytes bytes;
    // Stored low byte first, this gives the letters B and M that open a BMP file.
    Put16(bytes, 0x4D42);
    Put32(bytes, offset + static_cast<uint32_t>(layout.pixels.size()));
    Put32(bytes, 0);
    Put32(bytes, offset);
    // The info header starts here at byte 14 with its own size. Tests that patch or read a file
    // count from the same layout: width at 18, height at 22, bit count at 28, compression at 30,
    // image size at 34 and colours used at 46.
    Put32(bytes, 40);
    Put32(bytes, static_cast<uint32_t>(layout.width));
    // The cast keeps the sign's bits: a height of -2 is stored as 0xFFFFFFFE.
    Put32(bytes, static_cast<uint32_t>(layout.height));
    Put16(bytes, 1);
    Put16(bytes, layout.bitCount);
    Put32(bytes, layout.compression);
    Put32(bytes, static_cast<uint32_t>(layout.pixels.size()));
    Put32(bytes, 0);
    Put32(bytes, 0);
    Put32(bytes, layout.coloursUsed);
    Put32(bytes, 0);
    Append(bytes, layout.extra);
    Append(bytes, Bytes(layout.gap, 0x99));
    Append(bytes, layout.pixels);
    return bytes;
}

Bytes Masks(uint32_t red, uint32_t green, uint32_t blue)
{
    Bytes bytes;
    Put32(bytes, red);
    Put32(bytes, green);
    Put32(bytes, blue);
    return bytes;
}

int32_t ReadBmp(const Bytes& bytes, KGfxImage& image)
{
    ByteFile file(bytes);
    return KGfxImage::ReadBMP(&image, file.get());
}

Bytes Written(KGfxImage& image)
{
    // The bytes are copied out because the memory file ends with this function.
    KSysMemFile file(1024);
    EXPECT_EQ(KGfxImage::WriteBMP(&image, &file), 0);
    return Bytes(file.GetBuffer(), file.GetBuffer() + file.GetLength());
}

Bytes ImageBytes(const KGfxImage& image)
{
    // Takes the whole stored data and not just the visible pixels, so comparisons also cover any
    // padding at the ends of rows.
    return Bytes(image.GetPixels(), image.GetPixels() + image.GetHeader().dataSize);
}

std::unique_ptr<KGfxImage> PlainImage(uint16_t width, uint16_t height, uint16_t pixelFormat)
{
    auto image = std::make_unique<KGfxImage>();
    EXPECT_TRUE(
        image->Create(PlainHeader(width, height, pixelFormat), nullptr, false, nullptr, false));
    for (uint32_t i = 0; i < image->GetHeader().dataSize; ++i)
    {
        // 13 is odd, so the byte pattern repeats only after 256 bytes and a row or channel out of
        // place shows up in a comparison.
        image->GetPixels()[i] = static_cast<uint8_t>(i * 13 + 1);
    }
    return image;
}

} // namespace

TEST(GfxImagesBmp, BottomUpFilesAreFlippedTopDownFilesAreNot)
{
    KGfxImage bottomUp;
    // The file keeps its bottom row first, so the image's first row, at byte 0, is the file's
    // second, and the file's first row lands at byte 12.
    ASSERT_EQ(ReadBmp(ReadFixture("bottomup24.bmp"), bottomUp), 0);
    EXPECT_EQ(bottomUp.GetHeader().pixelFormat, KGfxPixelFormatRGB24);
    EXPECT_EQ(bottomUp.GetHeader().pitch, 12u);
    EXPECT_EQ(bottomUp.GetPixels()[0], 1); // the file's second row
    EXPECT_EQ(bottomUp.GetPixels()[12], 11);

    // The same rows under a negative height are already in the image's order, so the two starting
    // bytes change places. The image itself reports the height as positive.
    Bytes topDown = ReadFixture("bottomup24.bmp");
    topDown[22] = 0xFE; // height -2
    topDown[23] = topDown[24] = topDown[25] = 0xFF;
    KGfxImage image;
    ASSERT_EQ(ReadBmp(topDown, image), 0);
    EXPECT_EQ(image.GetHeader().height, 2);
    EXPECT_EQ(image.GetPixels()[0], 11);
    EXPECT_EQ(image.GetPixels()[12], 1);
}

TEST(GfxImagesBmp, BitCountsAndMasksChooseTheFormat)
{
    struct Case
    {
        uint16_t bitCount;
        uint32_t compression;
        Bytes masks;
        uint16_t pixelFormat;
    };
    // A mask says where a colour sits in the pixel read low byte first: a red mask of 0xFF is the
    // first byte and 0xFF0000 the third. 16-bit pixels without masks are 5-5-5, so 5-6-5 can only
    // be told by its masks.
    const Case cases[] = {
        {16, 3, Masks(0xF800, 0x07E0, 0x001F), KGfxPixelFormat565},
        {16, 3, Masks(0x7C00, 0x03E0, 0x001F), KGfxPixelFormat555},
        {16, 0, {}, KGfxPixelFormat555},
        {24, 0, {}, KGfxPixelFormatRGB24},
        {24, 3, Masks(0xFF, 0xFF00, 0xFF0000), KGfxPixelFormatBGR24},
        {32, 0, {}, KGfxPixelFormatARGB32},
        {32, 3, Masks(0xFF0000, 0xFF00, 0xFF), KGfxPixelFormatARGB32},
        {32, 3, Masks(0xFF, 0xFF00, 0xFF0000), KGfxPixelFormatABGR32},
        {32, 3, Masks(0xFF00, 0xFF0000, 0xFF000000), KGfxPixelFormatBGRA32},
        {32, 3, Masks(0xFF000000, 0xFF0000, 0xFF00), KGfxPixelFormatRGBA32},
    };
    for (const Case& c : cases)
    {
        // Two pixels of 24 bits take 6 bytes but a row of 8, so the pixel data is sized by the
        // pitch.
        const uint32_t pitch = KGfxImage::DefaultPitch(c.bitCount, 2);
        KGfxImage image;
        ASSERT_EQ(
            ReadBmp(MakeBmp({2, 1, c.bitCount, c.compression, 0, c.masks, Bytes(pitch, 7)}), image),
            0)
            << c.bitCount;
        EXPECT_EQ(image.GetHeader().pixelFormat, c.pixelFormat)
            << c.bitCount << " " << c.compression;
    }
}

TEST(GfxImagesBmp, ShortPalettesAreCompletedWithZeroEntries)
{
    KGfxImage image;
    ASSERT_EQ(ReadBmp(ReadFixture("palette16_gap.bmp"), image), 0);
    EXPECT_EQ(image.GetHeader().pixelFormat, KGfxPixelFormatIndex8);
    EXPECT_EQ(image.GetHeader().paletteCount, 256);
    // The file stores an entry as blue, green, red, while the image keeps red first. The file
    // brings 16 entries, so entry 15 is the last with colours and entry 16 the first one filled in
    // with zeros.
    const uint8_t* palette = image.GetPalette();
    EXPECT_EQ(palette[15 * 4 + 0], 150); // red from the file's third byte
    EXPECT_EQ(palette[15 * 4 + 1], 151);
    EXPECT_EQ(palette[15 * 4 + 2], 152);
    EXPECT_EQ(palette[16 * 4], 0);
    EXPECT_EQ(palette[255 * 4 + 2], 0);
    // The pixels come from the offset the file names, past the gap.
    EXPECT_EQ(image.GetPixels()[0], 3);
    EXPECT_EQ(image.GetPixels()[4], 15);
}

TEST(GfxImagesBmp, UnsupportedKindsAreRefused)
{
    struct Case
    {
        const char* name;
        BmpLayout layout;
    };
    // The small files bring pixel data of the size their header asks for, so the refusal comes
    // from the header field. A width of 0x10000 is one more than 16 bits can hold, and 65535 x
    // 65535 pixels of 4 bytes come to about 17 GB. These two have no pixels at all and must still
    // give -3 and not -2, so the size is judged before pixels are read.
    const Case cases[] = {
        {"4 bits", {2, 1, 4, 0, 0, Bytes(64, 0), Bytes(4, 0)}},
        {"1 bit", {2, 1, 1, 0, 0, Bytes(8, 0), Bytes(4, 0)}},
        {"2 bits", {2, 1, 2, 0, 0, {}, Bytes(4, 0)}},
        {"8-bit RLE", {2, 1, 8, 1, 0, Bytes(1024, 0), Bytes(4, 0)}},
        {"24-bit JPEG", {2, 1, 24, 4, 0, {}, Bytes(8, 0)}},
        {"300 colours", {2, 1, 8, 0, 300, Bytes(1200, 0), Bytes(4, 0)}},
        {"zero width", {0, 1, 24, 0, 0, {}, Bytes(4, 0)}},
        {"negative width", {-2, 1, 24, 0, 0, {}, Bytes(8, 0)}},
        {"zero height", {2, 0, 24, 0, 0, {}, {}}},
        {"too wide", {0x10000, 1, 8, 0, 0, Bytes(1024, 0), {}}},
        {"over the size cap", {0xFFFF, 0xFFFF, 32, 0, 0, {}, {}}},
    };
    for (const Case& c : cases)
    {
        KGfxImage image;
        EXPECT_EQ(ReadBmp(MakeBmp(c.layout), image), -3) << c.name;
        // A refused file must not leave an image with pixels behind.
        EXPECT_EQ(image.GetPixels(), nullptr) << c.name;
    }
    Bytes notBmp = MakeBmp({2, 1, 24, 0, 0, {}, Bytes(8, 0)});
    notBmp[0] = 'X';
    KGfxImage image;
    EXPECT_EQ(ReadBmp(notBmp, image), -3);
}

TEST(GfxImagesBmp, CutShortFilesAreErrors)
{
    // Rows of 2 pixel bytes and 2 of padding; the last row's padding may be missing.
    const Bytes whole = MakeBmp({2, 2, 8, 0, 2, Bytes(8, 1), Bytes(8, 5)});
    // The file has 54 + 8 + 8 = 70 bytes. Below 54 the headers are incomplete and the result is
    // -3; from 54 to 67 palette or pixels are missing and it is -2; 68 and 69 lack only padding
    // and read well.
    for (size_t length = 0; length < whole.size(); ++length)
    {
        KGfxImage image;
        EXPECT_EQ(ReadBmp(Bytes(whole.begin(), whole.begin() + length), image),
                  length < 54                 ? -3
                  : length < whole.size() - 2 ? -2
                                              : 0)
            << length;
    }
    const Bytes masked = MakeBmp({1, 1, 16, 3, 0, Masks(0xF800, 0x07E0, 0x1F), Bytes(4, 0)});
    KGfxImage image;
    // The masks take bytes 54 to 65, so 60 bytes end in the middle of the green one. The headers
    // are whole by then, which makes it -2.
    EXPECT_EQ(ReadBmp(Bytes(masked.begin(), masked.begin() + 60), image), -2);
}

// Writers that stop after the last pixel of the file's last row leave out its padding: such a
// file reads whole, with the padding as zeros; one byte fewer is cut short.
TEST(GfxImagesBmp, AFileWithoutItsLastRowPaddingReadsWhole)
{
    struct Case
    {
        int32_t width;
        int32_t height;
        uint16_t bitCount;
    };
    // Every width here leaves a row that is not a multiple of 4 bytes, as the ASSERT_GT below
    // insists; without padding there would be nothing to leave out. The negative height covers a
    // file whose last row is the image's bottom row instead of its top one.
    const Case cases[] = {{3, 2, 8}, {1, 3, 8}, {1, 2, 16}, {1, 2, 24}, {5, 2, 24}, {2, -2, 24}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                     std::to_string(c.bitCount));
        const uint32_t rows = static_cast<uint32_t>(std::abs(c.height));
        const uint32_t rowBytes = static_cast<uint32_t>(c.width) * c.bitCount / 8;
        const uint32_t pitch = (rowBytes + 3) / 4 * 4;
        ASSERT_GT(pitch, rowBytes);
        // All rows but the last have their full pitch. One pixel by three rows at 8 bits makes 4 +
        // 4 + 1 = 9 bytes, against 12 in the padded file.
        Bytes pixels((rows - 1) * pitch + rowBytes);
        for (size_t i = 0; i < pixels.size(); ++i)
        {
            // For these sizes the bytes are not zero, even in the padding of earlier rows, so only
            // the last row's missing padding can read as zeros.
            pixels[i] = static_cast<uint8_t>(i + 1);
        }
        Bytes padded = pixels;
        padded.resize(rows * pitch, 0);
        const Bytes palette = c.bitCount == 8 ? Bytes(256 * 4, 7) : Bytes();
        KGfxImage shortened;
        ASSERT_EQ(
            ReadBmp(MakeBmp({c.width, c.height, c.bitCount, 0, 0, palette, pixels}), shortened), 0);
        KGfxImage whole;
        ASSERT_EQ(ReadBmp(MakeBmp({c.width, c.height, c.bitCount, 0, 0, palette, padded}), whole),
                  0);
        EXPECT_EQ(ImageBytes(shortened), ImageBytes(whole));

        // Now the last pixel itself lacks a byte.
        pixels.pop_back();
        KGfxImage cut;
        EXPECT_EQ(ReadBmp(MakeBmp({c.width, c.height, c.bitCount, 0, 0, palette, pixels}), cut),
                  -2);
    }
}

TEST(GfxImagesBmp, WriterHeadersForEachDepth)
{
    auto wide = PlainImage(3, 2, KGfxPixelFormat565);
    const Bytes bits = Written(*wide);
    // 5-6-5 needs its three masks, 12 bytes after the headers, so the pixels start at 66. Three
    // pixels take 6 bytes, padded to 8, and two rows make 16.
    EXPECT_EQ(Get32(bits.data() + 10), 66u);
    EXPECT_EQ(Get32(bits.data() + 30), 3u); // bit fields
    EXPECT_EQ(Get32(bits.data() + 54), 0xF800u);
    EXPECT_EQ(Get32(bits.data() + 58), 0x07E0u);
    EXPECT_EQ(Get32(bits.data() + 62), 0x001Fu);
    EXPECT_EQ(Get32(bits.data() + 2), 66u + 16u);
    EXPECT_EQ(Get32(bits.data() + 34), 16u);

    auto indexed = PlainImage(4, 1, KGfxPixelFormatIndex8);
    Bytes entries(1024);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        entries[i] = static_cast<uint8_t>(i);
    }
    indexed->SetPalette(256, entries.data(), true);
    const Bytes palette = Written(*indexed);
    EXPECT_EQ(Get32(palette.data() + 10), 1078u);
    EXPECT_EQ(Get32(palette.data() + 46), 256u);
    // Entry 0 is 0, 1, 2 in the image, red first, so the file must begin it with 2 and have 0 in
    // its third byte.
    EXPECT_EQ(palette[54], 2); // blue first in the file
    EXPECT_EQ(palette[56], 0);
    EXPECT_EQ(indexed->GetPalette()[0], 0); // the image's own palette is untouched

    // 5-5-5 is what a 16-bit BMP means without masks, so the file says compression 0 and the
    // pixels follow the headers directly.
    auto plain = PlainImage(1, 1, KGfxPixelFormat555);
    const Bytes none = Written(*plain);
    EXPECT_EQ(Get32(none.data() + 10), 54u);
    EXPECT_EQ(Get32(none.data() + 30), 0u);
    EXPECT_EQ(Get16(none.data() + 28), 16);
}

TEST(GfxImagesBmp, RoundTripsKeepPixelsAndFormats)
{
    // A BMP file can state each of these formats directly, so the image read back must have the
    // same format without a conversion.
    for (uint16_t id : {KGfxPixelFormat555, KGfxPixelFormat565, KGfxPixelFormatRGB24,
                        KGfxPixelFormatARGB32, KGfxPixelFormatIndex8})
    {
        auto image = PlainImage(5, 3, id);
        const Bytes pixels = ImageBytes(*image);
        const Bytes file = Written(*image);
        KGfxImage back;
        ASSERT_EQ(ReadBmp(file, back), 0) << id;
        EXPECT_EQ(back.GetHeader().pixelFormat, id);
        EXPECT_EQ(ImageBytes(back), pixels) << id;
    }
}

TEST(GfxImagesBmp, WriterStoresRowsAtTheFilePitchBottomFirst)
{
    // Rows of 16 bytes, as a surface copy may have, are written as the file's rows of 8.
    KGfxImageHeader header = PlainHeader(3, 2, KGfxPixelFormat565);
    // The pixels need 6 bytes a row. The image steps 16 bytes from row to row, while the file's
    // rows are padded to 8.
    header.pitch = 16;
    KGfxImage image;
    ASSERT_TRUE(image.Create(header, nullptr, false, nullptr, false));
    for (uint32_t i = 0; i < 32; ++i)
    {
        image.GetPixels()[i] = static_cast<uint8_t>(i);
    }
    const Bytes file = Written(image);
    ASSERT_EQ(file.size(), 66u + 16u);
    EXPECT_EQ(Get32(file.data() + 34), 16u);
    // The image's rows start at bytes 0 and 16. The file gets the first 8 bytes of each, the
    // bottom row first, and the other 8 bytes of each row are left out.
    const Bytes expected = {16, 17, 18, 19, 20, 21, 22, 23, 0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(Bytes(file.begin() + 66, file.end()), expected);
    EXPECT_EQ(image.GetPixels()[0], 0); // the image's rows stay in place
}

// Rows of the image narrower than the file's (3 bytes of a 24-bit pixel against rows padded to
// 4): each row's pixels and then its zero padding, and nothing read past the image's 6 bytes.
TEST(GfxImagesBmp, WriterPadsRowsNarrowerThanTheFilesWithZeros)
{
    KGfxImageHeader header = PlainHeader(1, 2, KGfxPixelFormatRGB24);
    // Pitch and data size are both set by hand to make rows without padding, 3 bytes each and 6 in
    // all.
    header.pitch = 3;
    header.dataSize = 6;
    KGfxImage image;
    ASSERT_TRUE(image.Create(header, nullptr, false, nullptr, false));
    const Bytes pixels = {1, 2, 3, 4, 5, 6};
    std::copy(pixels.begin(), pixels.end(), image.GetPixels());
    const Bytes file = Written(image);
    ASSERT_EQ(file.size(), 54u + 8u);
    EXPECT_EQ(Get32(file.data() + 34), 8u);
    // The bottom row comes first, and each row ends with one zero byte that the image does not
    // hold.
    const Bytes expected = {4, 5, 6, 0, 1, 2, 3, 0};
    EXPECT_EQ(Bytes(file.begin() + 54, file.end()), expected);
    EXPECT_EQ(ImageBytes(image), pixels);
}

TEST(GfxImagesBmp, IndexImageWithoutAPaletteGetsBlackEntries)
{
    auto image = PlainImage(4, 1, KGfxPixelFormatIndex8);
    const Bytes file = Written(*image);
    ASSERT_EQ(file.size(), 1078u + 4u);
    EXPECT_EQ(Get32(file.data() + 10), 1078u);
    EXPECT_EQ(Get32(file.data() + 46), 0u); // colours used 0: a reader takes 256
    // All 256 entries are written although the image has none, so the pixels start at 1078 just as
    // with a palette.
    EXPECT_EQ(Bytes(file.begin() + 54, file.begin() + 1078), Bytes(1024, 0));
    KGfxImage back;
    ASSERT_EQ(ReadBmp(file, back), 0);
    EXPECT_EQ(ImageBytes(back), ImageBytes(*image));
}

TEST(GfxImagesBmp, WriterLeavesTheImageAsItWas)
{
    // These formats differ from the ones above only in the order of their channels. The image read
    // back is converted to that order before its bytes are compared, and since channels only
    // change places, the bytes must match exactly.
    for (uint16_t id : {KGfxPixelFormatBGR24, KGfxPixelFormatABGR32, KGfxPixelFormatRGBA32})
    {
        auto image = PlainImage(3, 3, id);
        const Bytes pixels = ImageBytes(*image);
        const Bytes file = Written(*image);
        EXPECT_EQ(image->GetHeader().pixelFormat, id);
        EXPECT_EQ(ImageBytes(*image), pixels) << id;
        KGfxImage back;
        ASSERT_EQ(ReadBmp(file, back), 0);
        ASSERT_TRUE(back.ConvertTo(id, 0, nullptr));
        EXPECT_EQ(ImageBytes(back), pixels) << id;
    }
}

TEST(GfxImagesBmp, WriterRestoresTheImageWhenTheWriteThrows)
{
    auto image = PlainImage(4, 4, KGfxPixelFormatABGR32);
    const Bytes pixels = ImageBytes(*image);
    // The file needs at least 54 + 4 * 4 * 4 = 118 bytes, so each of these rooms runs out. 10 ends
    // inside the first header, while 60 and 80 end after the 54 bytes of headers, with the write
    // well under way.
    for (uint32_t room : {10u, 60u, 80u})
    {
        Bytes block(room);
        KSysMemFile file(0);
        file.Attach(block.data(), room, 0); // a fixed block: writing past it throws
        // The attached block then starts as an empty file that may grow up to its room.
        file.SetLength(0);
        bool threw = false;
        try
        {
            KGfxImage::WriteBMP(image.get(), &file);
        }
        catch (KSysException* exception)
        {
            threw = true;
            // The exception is caught by pointer, so the handler has to release it, through its
            // own Delete.
            exception->Delete();
        }
        // Without a throw the two checks below would pass and prove nothing about restoring the
        // image.
        EXPECT_TRUE(threw) << room;
        EXPECT_EQ(image->GetHeader().pixelFormat, KGfxPixelFormatABGR32);
        EXPECT_EQ(ImageBytes(*image), pixels) << room;
    }
}

TEST(GfxImagesBmp, OnlyPlainImagesAreWritten)
{
    KGfxImage image;
    ASSERT_TRUE(
        image.Create(RunHeader(1, 1, KGfxPixelFormat565, 1), nullptr, false, nullptr, false));
    KSysMemFile file(1024);
    // A run encoded image has no rows of fixed length to store. The refusal must come before the
    // first byte is written, so the file stays empty.
    EXPECT_EQ(KGfxImage::WriteBMP(&image, &file), -4);
    EXPECT_EQ(file.GetLength(), 0);
    EXPECT_EQ(KGfxImage::SaveBMP(&image, "never-written.bmp"), -4);
}

TEST(GfxImagesBmp, SaveAndLoadByName)
{
    // The process id in the folder's name keeps test runs going on at the same time out of each
    // other's files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("gfx_images_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string name = (folder / "shot.bmp").string();
    auto image = PlainImage(7, 5, KGfxPixelFormat565);
    ASSERT_EQ(KGfxImage::SaveBMP(image.get(), name.c_str()), 0);
    // Saving again replaces the file whole.
    ASSERT_EQ(KGfxImage::SaveBMP(image.get(), name.c_str()), 0);
    // No neighbouring ".tmp" file may be left once a save has succeeded.
    EXPECT_FALSE(std::filesystem::exists(name + ".tmp"));
    KGfxImage back;
    ASSERT_EQ(KGfxImage::LoadBMP(&back, name.c_str()), 0);
    EXPECT_EQ(ImageBytes(back), ImageBytes(*image));
    EXPECT_EQ(KGfxImage::LoadBMP(&back, (folder / "missing.bmp").string().c_str()), -1);
    std::filesystem::remove_all(folder);
}
