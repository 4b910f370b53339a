/*
 * Tests reading and writing KIMG files through KGfxImage::Load and KGfxImage::Write, mostly on
 * files built in memory. Small builders join magic, version, header and data; the Load helper
 * returns the code, the image and the position where reading stopped, and Written turns an image
 * back into bytes. The codes tell failures apart: -3 for a bad or cut header or data that does not
 * fit it, -2 for data cut short, -5 for an unknown class, -7 for one without a create function.
 * The tests share one class registry, so the fixture registers the engine's classes before each
 * test.
 */
#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxImageAlphaTE.h"
#include "Gfx/KGfxImageTE.h"
#include "Sys/KSysLog.h"

#include "ImageTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace Karvo;
using namespace ImageTest;

// An application's sprite class put in place of the engine's run-encoded class.
class TestSprite : public KGfxImageTE
{
    KSYS_DECLARE_CLASS(TestSprite)
};
KSYS_DEFINE_CLASS(TestSprite, Karvo::KGfxImageTE)

namespace
{

// The log sink is a plain function without a context argument, so the text it gathers lives in a
// static. It keeps growing until a test clears it.
std::string& LoggedText()
{
    static std::string text;
    return text;
}

void CaptureLog(const char* text)
{
    LoggedText() += text;
}

// Layout of the current version: 4 bytes of magic, 4 of version, 1 for the length of the class
// name, the name without its terminator, then the stored header. The name thus starts at byte 9,
// and for the nine letters of KGfxImage the header starts at byte 18.
Bytes KimgHeader(const char* className, const KGfxImageHeader& header)
{
    Bytes bytes = {'K', 'I', 'M', 'G'};
    Put32(bytes, 1024);
    Put8(bytes, static_cast<uint32_t>(std::strlen(className)));
    bytes.insert(bytes.end(), className, className + std::strlen(className));
    uint8_t stored[KGfxImageHeader::StoredSize];
    header.Write(stored);
    bytes.insert(bytes.end(), stored, stored + sizeof stored);
    return bytes;
}

// The data is appended as it is, without a check against the header, so that tests can make the
// two disagree.
Bytes Kimg(const char* className, const KGfxImageHeader& header, const Bytes& data)
{
    Bytes bytes = KimgHeader(className, header);
    Append(bytes, data);
    return bytes;
}

Bytes OldKimg(uint32_t version, const Bytes& versionHeader, const Bytes& data)
{
    Bytes bytes = {'K', 'I', 'M', 'G'};
    Put32(bytes, version);
    // Older files have four zero bytes here and no class name; the loader goes by the header's
    // flags, and run-encoded data gets the class registered as KGfxImageTE.
    Put32(bytes, 0);
    Append(bytes, versionHeader);
    Append(bytes, data);
    return bytes;
}

// A version-512 header.
Bytes Header512(uint8_t flags, uint32_t width, uint32_t height, uint8_t pixelFormat, uint32_t pitch,
                uint32_t dataSize)
{
    // The fields are packed without alignment: the one-byte pixel format at offset 12 puts the
    // pitch at 13, and the whole header takes 45 bytes.
    Bytes bytes = {flags, 0, 0, 0};
    Put32(bytes, width);
    Put32(bytes, height);
    Put8(bytes, pixelFormat);
    Put32(bytes, pitch);
    for (int i = 0; i < 5; ++i)
    {
        Put32(bytes, 0); // palette count, offsets, logical size
    }
    Put32(bytes, 0); // colour key
    Put32(bytes, dataSize);
    return bytes;
}

struct LoadResult
{
    int32_t code;
    // Belongs to the caller, who must delete it; null when loading failed.
    KGfxImage* image;
    int32_t position;
};

LoadResult Load(const Bytes& bytes)
{
    ByteFile file(bytes);
    KGfxImage* image = nullptr;
    // The 2 is the pool index, which the loaded image reports through GetPoolIndex.
    const int32_t code = KGfxImage::Load(file.get(), image, 2);
    // The position is taken now because the file and its copy of the bytes end with this function.
    // The image has to live on without them.
    return {code, image, file->GetPosition()};
}

Bytes Written(KGfxImage& image)
{
    // 1024 is no upper limit: an image with 256 palette entries writes 1024 bytes for the palette
    // alone.
    KSysMemFile file(1024);
    EXPECT_EQ(KGfxImage::Write(&image, &file), 0);
    return Bytes(file.GetBuffer(), file.GetBuffer() + file.GetLength());
}

class GfxImagesKimg : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registering again also puts the engine's class back under its name, should an earlier
        // test have left another one there.
        KGfxImage::RegisterClass(KSYS_CLASS(KGfxImageTE));
        KGfxImage::RegisterClass(KSYS_CLASS(KGfxImageAlphaTE));
    }
};

} // namespace

TEST_F(GfxImagesKimg, PlainFixtureReadsAndWritesBackTheSameBytes)
{
    const Bytes fixture = ReadFixture("plain565_v1024.img");
    // An unreadable fixture comes back empty; stopping here keeps that apart from a loader
    // failure.
    ASSERT_FALSE(fixture.empty());
    const LoadResult loaded = Load(fixture);
    ASSERT_EQ(loaded.code, 0);
    std::unique_ptr<KGfxImage> image(loaded.image);
    EXPECT_EQ(loaded.position, static_cast<int32_t>(fixture.size()));
    EXPECT_EQ(image->GetClass(), KSYS_CLASS(KGfxImage));
    EXPECT_EQ(image->GetRefCount(), 0);
    EXPECT_EQ(image->GetPoolIndex(), 2);
    const KGfxImageHeader& header = image->GetHeader();
    EXPECT_EQ(header.width, 2);
    EXPECT_EQ(header.height, 2);
    EXPECT_EQ(header.pixelFormat, KGfxPixelFormat565);
    EXPECT_EQ(header.logicalWidth, 4);
    EXPECT_EQ(header.logicalHeight, 5);
    EXPECT_EQ(header.offsetX, 1);
    EXPECT_EQ(header.offsetY, 2);
    EXPECT_TRUE(image->IsTransparentAt(2, 2)); // stored (1, 0) is the magenta key
    // Positions are logical: with the offset (1, 2), point (1, 2) is stored pixel (0, 0), which is
    // not the key.
    EXPECT_FALSE(image->IsTransparentAt(1, 2));
    // Two 16-bit pixels fill a 4-byte row, so byte 6 is the second pixel of the second row.
    EXPECT_EQ(Get16(image->GetPixels() + 6), 0x0004);
    EXPECT_EQ(Written(*image), fixture);
}

TEST_F(GfxImagesKimg, OlderVersionFixtures)
{
    const LoadResult v768 = Load(ReadFixture("palette8_v768.img"));
    ASSERT_EQ(v768.code, 0);
    std::unique_ptr<KGfxImage> palette(v768.image);
    EXPECT_EQ(palette->GetHeader().pixelFormat, KGfxPixelFormatIndex8);
    EXPECT_EQ(palette->GetHeader().paletteCount, 2);
    EXPECT_EQ(palette->GetHeader().colourKey, 5u);
    EXPECT_TRUE(palette->OwnsPalette());
    // Entries take 4 bytes each, so byte 4 opens the second entry.
    EXPECT_EQ(palette->GetPalette()[4], 40);
    EXPECT_EQ(palette->GetPixels()[0], 1);

    const LoadResult v512 = Load(ReadFixture("plain24_v512.img"));
    ASSERT_EQ(v512.code, 0);
    std::unique_ptr<KGfxImage> rgb(v512.image);
    EXPECT_EQ(rgb->GetHeader().pixelFormat, KGfxPixelFormatBGR24);
    // One 3-byte pixel and a byte of padding.
    EXPECT_EQ(rgb->GetHeader().pitch, 4u);
    EXPECT_EQ(rgb->GetPixels()[2], 0x33);
}

TEST_F(GfxImagesKimg, Version256RowsGetTheCurrentRowEnd)
{
    const LoadResult loaded = Load(ReadFixture("rle565_v256.img"));
    ASSERT_EQ(loaded.code, 0);
    std::unique_ptr<KGfxImage> image(loaded.image);
    EXPECT_EQ(image->GetClass(), KSYS_CLASS(KGfxImageTE));
    EXPECT_EQ(image->GetHeader().pixelFormat, KGfxPixelFormat565);
    // Row ends 0x00 become 0x80, the old empty skip 0x80 is left out and the data shrinks by it;
    // pixel bytes that are 0x00 stay.
    Bytes expected = {0x02, 0x00, 0x00, 0x00, 0x12, 0x80, 0x01, 0xFF, 0x00, 0x80};
    EXPECT_EQ(Bytes(image->GetPixels(), image->GetPixels() + image->GetHeader().dataSize),
              expected);
    // Row 1 holds one literal pixel and then ends. What lies past the last run of a row counts as
    // transparent.
    EXPECT_FALSE(image->IsTransparentAt(0, 1));
    EXPECT_TRUE(image->IsTransparentAt(1, 1));
}

TEST_F(GfxImagesKimg, Version256HeaderDepths)
{
    struct Case
    {
        uint8_t bits;
        int32_t code;
        uint16_t pixelFormat;
        uint32_t pitch;
    };
    // The pitch is that of 3 pixels, rounded up to 4 bytes: 6 becomes 8 at 15 and 16 bits, 9
    // becomes 12 at 24 bits. Depths 32 and 8 are refused in this version.
    const Case cases[] = {{15, 0, KGfxPixelFormat555, 8},
                          {16, 0, KGfxPixelFormat565, 8},
                          {24, 0, KGfxPixelFormatBGR24, 12},
                          {32, -3, 0, 0},
                          {8, -3, 0, 0}};
    for (const Case& c : cases)
    {
        Bytes header;
        Put16(header, 3);
        Put16(header, 1);
        // The depth is byte 4 and the flags are byte 8; the bytes between and after them, up to
        // 24, stay zero.
        Append(header, {c.bits, 0, 0, 0, KGfxImageHeader::FlagPlain});
        header.resize(24, 0);
        Put32(header, 0); // offsets
        Put32(header, 0); // logical size
        Put32(header, 0); // colour key
        // The last field is the size of the data, which for a single row equals the pitch. The
        // header stores no pitch, so the one checked below is worked out by the loader.
        Put32(header, c.pitch);
        const LoadResult loaded = Load(OldKimg(256, header, Bytes(c.pitch, 0x5A)));
        ASSERT_EQ(loaded.code, c.code) << int(c.bits);
        std::unique_ptr<KGfxImage> image(loaded.image);
        if (c.code == 0)
        {
            EXPECT_EQ(image->GetHeader().pixelFormat, c.pixelFormat) << int(c.bits);
            EXPECT_EQ(image->GetHeader().pitch, c.pitch) << int(c.bits);
        }
    }
}

TEST_F(GfxImagesKimg, WrongMagicAndUnknownVersionsAreRefused)
{
    // The bytes 0, 4, 0, 0 are version 1024, so only the last letter of the magic is wrong.
    // Position 4 shows that reading stops right after it.
    const LoadResult magic = Load({'K', 'I', 'M', 'X', 0, 4, 0, 0, 9});
    EXPECT_EQ(magic.code, -3);
    EXPECT_EQ(magic.image, nullptr);
    EXPECT_EQ(magic.position, 4);
    // Values beside and beyond the versions that load: 256, 512, 768 and 1024.
    for (uint32_t version : {0u, 255u, 1025u, 2048u})
    {
        Bytes bytes = {'K', 'I', 'M', 'G'};
        Put32(bytes, version);
        // Without these bytes the file would end after the version, and a cut header gives -3 as
        // well.
        Append(bytes, Bytes(80, 0));
        EXPECT_EQ(Load(bytes).code, -3) << version;
    }
}

TEST_F(GfxImagesKimg, UnregisteredClassIsLoggedAndRefused)
{
    KSysLogAddSink(CaptureLog);
    // Other tests may have logged before, and the comparison below is for the whole text, so it
    // also fails if the message comes twice.
    LoggedText().clear();
    const LoadResult loaded =
        Load(Kimg("DbxNoSuchImage", PlainHeader(1, 1, KGfxPixelFormat565), Bytes(4, 0)));
    EXPECT_EQ(loaded.code, -5);
    EXPECT_EQ(loaded.image, nullptr);
    EXPECT_EQ(LoggedText(), "KARVO: Image: Couldn't find class DbxNoSuchImage.");
    // Found although the fixture does not register it.
    EXPECT_NE(KGfxImage::FindClass("KGfxImage"), nullptr);
    EXPECT_EQ(KGfxImage::FindClass("kgfximage"), nullptr); // names compare exactly
}

TEST_F(GfxImagesKimg, ApplicationClassTakesThePlaceOfTheRunEncodedClass)
{
    // The class needs its own name too, since written images carry that one and the last load
    // below looks it up. The second call then takes over the engine's name.
    KGfxImage::RegisterClass(KSYS_CLASS(TestSprite));
    KGfxImage::RegisterClassAs("KGfxImageTE", KSYS_CLASS(TestSprite));
    // 0x81 skips one pixel, 0x01 brings one literal pixel, 0x1234, and 0x80 ends the row: 5 bytes
    // for 2 pixels.
    const Bytes rows = {0x81, 0x01, 0x34, 0x12, 0x80};
    const LoadResult current =
        Load(Kimg("KGfxImageTE", RunHeader(2, 1, KGfxPixelFormat565, 5), rows));
    const LoadResult old = Load(OldKimg(
        512, Header512(KGfxImageHeader::FlagRunEncoded, 2, 1, KGfxPixelFormat565, 0, 5), rows));
    // Put back before the first assertion, because a failed ASSERT leaves the test at once and the
    // registry would keep the sprite class.
    KGfxImage::RegisterClass(KSYS_CLASS(KGfxImageTE));
    ASSERT_EQ(current.code, 0);
    ASSERT_EQ(old.code, 0);
    std::unique_ptr<KGfxImage> fromCurrent(current.image);
    std::unique_ptr<KGfxImage> fromOld(old.image);
    EXPECT_EQ(fromCurrent->GetClass(), KSYS_CLASS(TestSprite));
    EXPECT_EQ(fromOld->GetClass(), KSYS_CLASS(TestSprite));
    EXPECT_FALSE(fromCurrent->IsTransparentAt(1, 0));
    // Written back, the image names its own class.
    const Bytes written = Written(*fromCurrent);
    // Byte 8 holds the length of the name and the name follows it.
    EXPECT_EQ(std::string(written.begin() + 9, written.begin() + 9 + written[8]), "TestSprite");
    const LoadResult again = Load(written);
    EXPECT_EQ(again.code, 0);
    delete again.image;
}

TEST_F(GfxImagesKimg, RegisteredFormatsTravelAsAFormatRecord)
{
    // The masks are red, green, blue and alpha; with red lowest, this layout gets an id outside
    // the fixed formats.
    const uint32_t id = KGfxFindPixelFormat(0, 16, 0x001F, 0x03E0, 0x7C00, 0); // blue on top
    ASSERT_GE(id, 13u);
    KGfxImage image;
    ASSERT_TRUE(
        image.Create(PlainHeader(1, 1, static_cast<uint16_t>(id)), nullptr, false, nullptr, false));
    const Bytes written = Written(image);
    // Writing must not alter the image: the header in memory keeps the id, while the stored one
    // has 0 in that field.
    EXPECT_EQ(image.GetHeader().pixelFormat, id);
    const size_t headerAt = 9 + std::strlen("KGfxImage");
    EXPECT_EQ(Get16(written.data() + headerAt + 4), 0);
    // The 0 announces a record right after the header, five 32-bit values or 20 bytes: depth, then
    // the red, green, blue and alpha masks. Pixels come after it.
    const uint8_t* record = written.data() + headerAt + KGfxImageHeader::StoredSize;
    EXPECT_EQ(Get32(record), 16u);
    EXPECT_EQ(Get32(record + 4), 0x001Fu);
    EXPECT_EQ(Get32(record + 8), 0x03E0u);
    EXPECT_EQ(Get32(record + 12), 0x7C00u);
    EXPECT_EQ(Get32(record + 16), 0u);
    const LoadResult loaded = Load(written);
    ASSERT_EQ(loaded.code, 0);
    std::unique_ptr<KGfxImage> back(loaded.image);
    EXPECT_EQ(back->GetPixelFormat(), KGfxGetPixelFormat(id));

    // A record of a depth the engine cannot draw, or one cut short.
    KGfxImageHeader none = PlainHeader(1, 1, 0);
    Bytes odd = KimgHeader("KGfxImage", none);
    // This record is complete, 4 + 16 bytes, and 4 bytes of pixels follow, so only the depth of 12
    // can be the reason for the refusal.
    Put32(odd, 12);
    Append(odd, Bytes(16 + 4, 0));
    EXPECT_EQ(Load(odd).code, -3);
    Bytes cut = KimgHeader("KGfxImage", none);
    // Only the first of the five values is there; running out of bytes gives -2, not -3.
    Put32(cut, 16);
    EXPECT_EQ(Load(cut).code, -2);
}

TEST_F(GfxImagesKimg, PalettesSurviveWriteAndReadUpToTheFullCount)
{
    // 256 is the edge case: its low byte is 0, yet it must come back as 256 and not as an empty
    // palette.
    for (uint16_t count : {uint16_t{16}, uint16_t{255}, uint16_t{256}})
    {
        KGfxImage image;
        ASSERT_TRUE(
            image.Create(PlainHeader(4, 1, KGfxPixelFormatIndex8), nullptr, false, nullptr, false));
        std::memset(image.GetPixels(), 3, 4);
        Bytes entries(count * 4);
        for (size_t i = 0; i < entries.size(); ++i)
        {
            // The product wraps at 256, and as 7 is odd the bytes repeat only after 256 of them,
            // so a shifted palette would show.
            entries[i] = static_cast<uint8_t>(i * 7);
        }
        image.SetPalette(count, entries.data(), true);
        Bytes written = Written(image);
        written.push_back(0xAB); // whatever follows stays unread
        const LoadResult loaded = Load(written);
        ASSERT_EQ(loaded.code, 0) << count;
        std::unique_ptr<KGfxImage> back(loaded.image);
        // All but the one extra byte was read.
        EXPECT_EQ(loaded.position, static_cast<int32_t>(written.size() - 1)) << count;
        EXPECT_EQ(back->GetHeader().paletteCount, count);
        EXPECT_TRUE(back->OwnsPalette());
        EXPECT_EQ(Bytes(back->GetPalette(), back->GetPalette() + count * 4), entries) << count;
    }
}

TEST_F(GfxImagesKimg, PaletteCountAbove256KeepsItsLowByte)
{
    KGfxImageHeader header = PlainHeader(4, 1, KGfxPixelFormatIndex8);
    // 0x0110 is 272 and its low byte 0x10 is 16. The data holds just 16 entries, so a loader that
    // took 272 would run out of bytes.
    header.paletteCount = 0x0110;
    Bytes data(4, 1);
    Append(data, Bytes(16 * 4, 9));
    const LoadResult loaded = Load(Kimg("KGfxImage", header, data));
    ASSERT_EQ(loaded.code, 0);
    std::unique_ptr<KGfxImage> image(loaded.image);
    EXPECT_EQ(image->GetHeader().paletteCount, 16);
}

// An image followed by another in one stream, as in an animation file: whatever palette the
// first carries, the second must read back.
TEST_F(GfxImagesKimg, WrittenPalettesKeepTheStreamInStep)
{
    struct Case
    {
        const char* what;
        uint16_t count;
        bool withEntries;
        // The count after loading, which differs from the count set when the writer had to correct
        // it.
        uint16_t readBack;
    };
    // The loader keeps the low byte of a count above 256. A stored 300 would be read as 44
    // entries, and the other 256, 1024 bytes, would be taken for the next image, hence 256 is
    // written. A stored 5 without entries would make the loader eat 20 bytes of the second image,
    // hence 0.
    const Case cases[] = {
        {"more than 256 entries", 300, true, 256},
        {"a count without a palette", 5, false, 0},
        {"256 entries", 256, true, 256},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        KGfxImage first;
        ASSERT_TRUE(
            first.Create(PlainHeader(4, 1, KGfxPixelFormatIndex8), nullptr, false, nullptr, false));
        std::memset(first.GetPixels(), 2, 4);
        Bytes entries(c.count * 4u);
        for (size_t i = 0; i < entries.size(); ++i)
        {
            entries[i] = static_cast<uint8_t>(i * 3);
        }
        first.SetPalette(c.count, c.withEntries ? entries.data() : nullptr, false);
        KGfxImage second;
        ASSERT_TRUE(second.Create(PlainHeader(2, 1, KGfxPixelFormat565), nullptr, false, nullptr,
                                  false));
        std::memset(second.GetPixels(), 0x5A, 4);

        KSysMemFile stream(1024);
        ASSERT_EQ(KGfxImage::Write(&first, &stream), 0);
        ASSERT_EQ(KGfxImage::Write(&second, &stream), 0);
        EXPECT_EQ(first.GetHeader().paletteCount, c.count); // the image keeps its own count
        stream.Seek(0, 0);
        KGfxImage* firstBack = nullptr;
        KGfxImage* secondBack = nullptr;
        ASSERT_EQ(KGfxImage::Load(&stream, firstBack, 2), 0);
        // Owned at once, so that a failing assertion further down does not leak it.
        std::unique_ptr<KGfxImage> ownFirst(firstBack);
        EXPECT_EQ(firstBack->GetHeader().paletteCount, c.readBack);
        // With no entries there may be no palette to point into.
        if (c.readBack != 0)
        {
            // Of 300 entries the first 256 survive, unchanged.
            EXPECT_EQ(Bytes(firstBack->GetPalette(), firstBack->GetPalette() + c.readBack * 4),
                      Bytes(entries.begin(), entries.begin() + c.readBack * 4));
        }
        ASSERT_EQ(KGfxImage::Load(&stream, secondBack, 2), 0);
        std::unique_ptr<KGfxImage> ownSecond(secondBack);
        EXPECT_EQ(secondBack->GetHeader().width, 2);
        EXPECT_EQ(secondBack->GetPixels()[3], 0x5A);
        // Ending exactly at the end shows that neither load read too much or too little.
        EXPECT_EQ(stream.GetPosition(), stream.GetLength());
    }
}

TEST_F(GfxImagesKimg, EveryCutShortFileFailsWithoutAnImage)
{
    KGfxImage image;
    ASSERT_TRUE(
        image.Create(PlainHeader(2, 2, KGfxPixelFormatIndex8), nullptr, false, nullptr, false));
    // Rows of 2 one-byte pixels are padded to 4 bytes, which makes 8 for both rows.
    std::memset(image.GetPixels(), 1, 8);
    uint8_t entries[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    image.SetPalette(2, entries, true);
    const Bytes whole = Written(image);
    const size_t headerEnd = 9 + std::strlen("KGfxImage") + KGfxImageHeader::StoredSize;
    // Starts with the empty file and stops one byte short of the whole one.
    for (size_t length = 0; length < whole.size(); ++length)
    {
        const LoadResult loaded = Load(Bytes(whole.begin(), whole.begin() + length));
        // A cut within the magic, name or header gives -3. From headerEnd on the header is
        // complete, and a cut in the pixels or the palette gives -2.
        EXPECT_EQ(loaded.code, length < headerEnd ? -3 : -2) << length;
        EXPECT_EQ(loaded.image, nullptr);
    }
}

TEST_F(GfxImagesKimg, HeadersThatDoNotFitTheirDataAreRefused)
{
    struct Case
    {
        const char* name;
        const char* className;
        KGfxImageHeader header;
        Bytes data;
    };
    KGfxImageHeader narrowPitch = PlainHeader(4, 1, KGfxPixelFormat565);
    // Four 16-bit pixels need 8 bytes. The data size is large enough, so the pitch alone is at
    // fault.
    narrowPitch.pitch = 6;
    narrowPitch.dataSize = 8;
    KGfxImageHeader shortData = PlainHeader(4, 2, KGfxPixelFormat565);
    shortData.pitch = 8;
    // Two rows of 8 bytes need 16.
    shortData.dataSize = 12;
    KGfxImageHeader unknownFormat = PlainHeader(1, 1, 200);
    // 65535 x 65535 x 4 is over 17 billion bytes, more than 32 bits can hold. The case has no
    // data, so the expected -3 and not -2 shows that the size is refused before any pixels are
    // read.
    KGfxImageHeader huge = PlainHeader(0xFFFF, 0xFFFF, KGfxPixelFormatARGB32);
    // One byte above 64 MiB.
    KGfxImageHeader hugeRuns = RunHeader(8, 8, KGfxPixelFormat565, (64u << 20) + 1);
    // 0x85 skips 5 pixels and 0x02 adds 2 literal ones. The same 7 bytes load further down with a
    // width of 7.
    const Bytes wideRow = {0x85, 0x02, 1, 1, 2, 2, 0x80}; // 7 pixels in a row of 6
    // Two pixels need 4 bytes, but only 3 are left.
    const Bytes rowCutShort = {0x02, 1, 1, 2};
    const Bytes oneRow = {0x80};
    // One pixel, 0x3412, for the run class. The alpha class expects a weight before the pixel: it
    // takes 0x12 as the weight and 0x34, 0x80 as the pixel, which leaves no row end.
    const Bytes noWeight = {0x01, 0x12, 0x34, 0x80};
    const Case cases[] = {
        {"pitch below the row", "KGfxImage", narrowPitch, Bytes(8, 0)},
        {"data below height rows", "KGfxImage", shortData, Bytes(12, 0)},
        {"unknown pixel format", "KGfxImage", unknownFormat, Bytes(4, 0)},
        {"over the size cap", "KGfxImage", huge, {}},
        {"rows over the size cap", "KGfxImageTE", hugeRuns, {}},
        {"row wider than the image", "KGfxImageTE", RunHeader(6, 1, KGfxPixelFormat565, 7),
         wideRow},
        {"row cut inside a run", "KGfxImageTE", RunHeader(6, 1, KGfxPixelFormat565, 4),
         rowCutShort},
        {"fewer rows than the height", "KGfxImageTE", RunHeader(6, 2, KGfxPixelFormat565, 1),
         oneRow},
        {"no rows at all", "KGfxImageTE", RunHeader(6, 2, KGfxPixelFormat565, 0), {}},
        {"alpha run without room for its weight", "KGfxImageAlphaTE",
         RunHeader(2, 1, KGfxPixelFormat565, 4), noWeight},
        {"plain class given rows", "KGfxImage", RunHeader(2, 1, KGfxPixelFormat565, 4), noWeight},
    };
    for (const Case& c : cases)
    {
        const LoadResult loaded = Load(Kimg(c.className, c.header, c.data));
        EXPECT_EQ(loaded.code, -3) << c.name;
        EXPECT_EQ(loaded.image, nullptr) << c.name;
    }
    // The same rows pass when they fit.
    const LoadResult fits =
        Load(Kimg("KGfxImageTE", RunHeader(7, 1, KGfxPixelFormat565, 7), wideRow));
    EXPECT_EQ(fits.code, 0);
    delete fits.image;
    const LoadResult alpha = Load(
        Kimg("KGfxImageAlphaTE", RunHeader(1, 1, KGfxPixelFormat565, 5), {0x01, 8, 1, 2, 0x80}));
    EXPECT_EQ(alpha.code, 0);
    delete alpha.image;
}

TEST_F(GfxImagesKimg, ByteSwappedPixelsAreSwappedOnRead)
{
    KGfxImageHeader header = PlainHeader(2, 1, KGfxPixelFormat565);
    header.flags |= KGfxImageHeader::FlagByteSwapped;
    header.pitch = 4;
    header.dataSize = 4;
    const LoadResult loaded = Load(Kimg("KGfxImage", header, {0x12, 0x34, 0x56, 0x78}));
    ASSERT_EQ(loaded.code, 0);
    std::unique_ptr<KGfxImage> image(loaded.image);
    // The stored 0x12, 0x34 becomes 0x34, 0x12 in memory, which reads as 0x1234; unswapped it
    // would read 0x3412.
    EXPECT_EQ(Get16(image->GetPixels()), 0x1234);
    // The flag has to go once the pixels are swapped, or the header would no longer describe them.
    EXPECT_EQ(image->GetHeader().flags, KGfxImageHeader::FlagPlain);
}

TEST_F(GfxImagesKimg, ImagesFollowEachOtherInOneStream)
{
    KGfxImage first;
    ASSERT_TRUE(
        first.Create(PlainHeader(1, 1, KGfxPixelFormat565), nullptr, false, nullptr, false));
    std::memset(first.GetPixels(), 0x11, 4);
    KGfxImageTE second;
    ASSERT_TRUE(
        second.Create(RunHeader(3, 1, KGfxPixelFormatIndex8, 3), nullptr, false, nullptr, false));
    // One literal pixel, 0x7F, then the row end. A row may stop before the width of 3; only one
    // that is too wide is refused.
    const uint8_t rows[3] = {0x01, 0x7F, 0x80};
    std::memcpy(second.GetPixels(), rows, 3);
    Bytes both = Written(first);
    Append(both, Written(second));
    ByteFile file(both);
    KGfxImage* a = nullptr;
    KGfxImage* b = nullptr;
    ASSERT_EQ(KGfxImage::Load(file.get(), a, 2), 0);
    ASSERT_EQ(KGfxImage::Load(file.get(), b, 2), 0);
    std::unique_ptr<KGfxImage> ownA(a);
    std::unique_ptr<KGfxImage> ownB(b);
    EXPECT_EQ(b->GetClass(), KSYS_CLASS(KGfxImageTE));
    EXPECT_EQ(b->GetPixels()[1], 0x7F);
    // The second load began where the first stopped, and together they used up the stream.
    EXPECT_EQ(file->GetPosition(), static_cast<int32_t>(both.size()));
}

TEST_F(GfxImagesKimg, EmptyImagesCarryNoPalette)
{
    KGfxImage image;
    KGfxImageHeader header = RunHeader(0, 0, KGfxPixelFormatIndex8, 0);
    ASSERT_TRUE(image.Create(header, nullptr, false, nullptr, false));
    uint8_t entries[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    image.SetPalette(2, entries, true);
    const Bytes written = Written(image);
    // Nothing follows the header, although the image was given two entries.
    EXPECT_EQ(written.size(), 9 + std::strlen("KGfxImage") + KGfxImageHeader::StoredSize);
    const LoadResult loaded = Load(written);
    ASSERT_EQ(loaded.code, 0);
    std::unique_ptr<KGfxImage> back(loaded.image);
    // The stored count is 0 as well, so the loader does not look for entries that were not
    // written.
    EXPECT_EQ(back->GetHeader().paletteCount, 0);
    EXPECT_EQ(back->GetPalette(), nullptr);
}

// The old empty skips vanish from the rows wherever they stand, so that no row holds a 0x00
// control byte, which the blitter library takes for a row end.
TEST_F(GfxImagesKimg, Version256EmptySkipsAreLeftOutOfTheRows)
{
    Bytes header;
    Put16(header, 3);
    Put16(header, 2);
    Append(header, {16, 0, 0, 0, KGfxImageHeader::FlagRunEncoded});
    header.resize(24, 0);
    // Zero offsets, logical size and colour key, 4 bytes each; with the data size the header comes
    // to 40 bytes.
    Append(header, Bytes(12, 0));
    // An 0x80 standing as a control byte is dropped, four in all, and each 0x00 row end becomes
    // 0x80: 13 bytes shrink to 9. The 0x00, 0x80 after the first 0x01 are a pixel, 0x8000, and
    // must stay, so the rewrite has to follow the runs and not just replace bytes.
    const Bytes rows = {0x80, 0x01, 0x00, 0x80, 0x80, 0x80, 0x81, 0x01, 0x34, 0x12, 0x00,
                        0x80, 0x00};
    Put32(header, static_cast<uint32_t>(rows.size()));
    const LoadResult loaded = Load(OldKimg(256, header, rows));
    ASSERT_EQ(loaded.code, 0);
    std::unique_ptr<KGfxImage> image(loaded.image);
    const Bytes expected = {0x01, 0x00, 0x80, 0x81, 0x01, 0x34, 0x12, 0x80, 0x80};
    EXPECT_EQ(image->GetHeader().dataSize, expected.size());
    EXPECT_EQ(Bytes(image->GetPixels(), image->GetPixels() + image->GetHeader().dataSize),
              expected);
    auto surface = MakeSurface(3, 2, KGfxPixelFormat565);
    image->Draw(surface.get(), 0, 0, -1, -1, 0, 0, 0, 0);
    // Pixel 0 is the literal, pixel 1 is skipped and keeps the canary, pixel 2 is the second
    // literal. The second row is empty and leaves the surface alone.
    EXPECT_EQ(Pixel16(*surface, 0, 0), 0x8000);
    EXPECT_EQ(Pixel16(*surface, 1, 0), 0xEEEE);
    EXPECT_EQ(Pixel16(*surface, 2, 0), 0x1234);
    EXPECT_EQ(Pixel16(*surface, 0, 1), 0xEEEE);
}

TEST_F(GfxImagesKimg, Version256RowsAreCheckedAfterTheirRewrite)
{
    Bytes header;
    Put16(header, 4);
    Put16(header, 2);
    Append(header, {16, 0, 0, 0, KGfxImageHeader::FlagRunEncoded});
    header.resize(24, 0);
    Append(header, Bytes(12, 0));
    // The second row's literal runs past the data, and the rows never end twice.
    const Bytes rows = {0x01, 0x11, 0x22, 0x00, 0x03, 0x00};
    Put32(header, static_cast<uint32_t>(rows.size()));
    // The 0x03 asks for 6 bytes of pixels and one is left, so the rewrite itself meets the broken
    // run and must not read past the data.
    const LoadResult loaded = Load(OldKimg(256, header, rows));
    EXPECT_EQ(loaded.code, -3);
    EXPECT_EQ(loaded.image, nullptr);
}

TEST_F(GfxImagesKimg, ClassesWithoutACreateFunctionAreRefused)
{
    // Static, because nothing takes the registration back and the record should outlive the test.
    static const KSysClassRecord abstractImage = {"AbstractImage", KSYS_CLASS(KGfxImage), nullptr};
    KGfxImage::RegisterClass(&abstractImage);
    const LoadResult loaded =
        Load(Kimg("AbstractImage", PlainHeader(1, 1, KGfxPixelFormat565), Bytes(4, 0)));
    // The name is found, so the code is not the -5 of an unknown class.
    EXPECT_EQ(loaded.code, -7);
    EXPECT_EQ(loaded.image, nullptr);
}
