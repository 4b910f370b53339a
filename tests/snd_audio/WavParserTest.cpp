/*
 * Checks the WAV header parser by building files in memory and comparing the record it fills with
 * hand-counted values. A file goes through Parse to the form of ParseWav that takes a pointer and
 * a size, while one test drives the form that pulls bytes through a callback. The rest covers
 * chunk walking, sizes that disagree with the file, refusals and ADPCM frame counts. Tables of
 * cases carry most of it, with a fresh WavInfo for each row so that nothing is left over from the
 * row before.
 */
#include "platform/audio/Wav.h"

#include "WavFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace platform::audio;

namespace
{

// The size is passed on its own, so zero bytes inside the file do not end it early.
bool Parse(const std::string& file, WavInfo& info)
{
    return ParseWav(file.data(), uint32_t(file.size()), info);
}

// The expected record is filled by position, in the order format, channels, bits, blockSize, rate,
// dataOffset, dataLength, sampleCount. A new member in the middle of WavInfo would shift every row
// of the table.
struct KindCase
{
    const char* name;
    std::string file;
    WavInfo expected;
};

// sampleCount is in frames, not in single samples: 16-bit stereo has 400 bytes of data at 4 bytes
// a frame, which gives 100.
TEST(WavParser, ReadsEveryKindItPlays)
{
    const std::vector<int16_t> mono = wav::Sine(100, 1, 0.01, 1000);
    const std::vector<int16_t> stereo = wav::Sine(100, 2, 0.01, 1000);
    // The ADPCM rows take their lengths from the fixture. Its twin holds the samples of both
    // channels, so the stereo row halves the size to get frames.
    const wav::AdpcmFixture adpcmMono = wav::EncodeAdpcm(wav::Sine(2000, 1, 0.01, 1000), 1, 256);
    const wav::AdpcmFixture adpcmStereo = wav::EncodeAdpcm(wav::Sine(1500, 2, 0.01, 1000), 2, 512);
    // 44 = 12 of RIFF, 8 + 16 of "fmt ", 8 of the data header; ADPCM's "fmt " is 20 bytes.
    const KindCase cases[] = {
        {"8-bit mono", wav::PcmWav(8, 1, 11025, mono), {1, 1, 8, 1, 11025, 44, 100, 100}},
        {"16-bit mono", wav::PcmWav(16, 1, 22050, mono), {1, 1, 16, 2, 22050, 44, 200, 100}},
        {"8-bit stereo", wav::PcmWav(8, 2, 44100, stereo), {1, 2, 8, 2, 44100, 44, 200, 100}},
        {"16-bit stereo", wav::PcmWav(16, 2, 44100, stereo), {1, 2, 16, 4, 44100, 44, 400, 100}},
        {"ADPCM mono",
         wav::AdpcmWav(adpcmMono, 1, 22050),
         {0x11, 1, 4, 256, 22050, 48, uint32_t(adpcmMono.data.size()),
          uint32_t(adpcmMono.twin.size())}},
        {"ADPCM stereo",
         wav::AdpcmWav(adpcmStereo, 2, 22050),
         {0x11, 2, 4, 512, 22050, 48, uint32_t(adpcmStereo.data.size()),
          uint32_t(adpcmStereo.twin.size() / 2)}},
    };
    for (const KindCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        WavInfo info;
        // Without a parsed record the comparisons below would mean nothing, so a refusal ends the
        // test here.
        ASSERT_TRUE(Parse(test.file, info));
        EXPECT_EQ(info.format, test.expected.format);
        EXPECT_EQ(info.channels, test.expected.channels);
        EXPECT_EQ(info.bits, test.expected.bits);
        EXPECT_EQ(info.blockSize, test.expected.blockSize);
        EXPECT_EQ(info.rate, test.expected.rate);
        EXPECT_EQ(info.dataOffset, test.expected.dataOffset);
        EXPECT_EQ(info.dataLength, test.expected.dataLength);
        EXPECT_EQ(info.sampleCount, test.expected.sampleCount);
    }
}

TEST(WavParser, WalksOverOtherChunksAndTheirPadding)
{
    // Ten mono frames of 16 bits are the 20 bytes that every case below expects as its data
    // length.
    const std::string pcm = wav::PcmBytes(wav::Sine(10, 1, 0.1, 500), 16);
    struct Case
    {
        const char* name;
        std::vector<wav::Chunk> chunks;
        uint32_t dataOffset;
    };
    const std::string fmt = wav::FmtBody(1, 1, 8000, 16, 2);
    // Each offset is the sum of what comes before the data. The 3-byte LIST takes 8 + 4 with its
    // padding byte, so the first case is 12 + 12 + 24 + 8 = 56. The long "fmt " has 22 bytes of
    // body and takes 30 with its header. With the data first, only the RIFF header and the chunk's
    // own header precede it.
    const Case cases[] = {
        // An odd chunk is padded to an even size.
        {"odd chunk first", {{"LIST", "abc"}, {"fmt ", fmt}, {"data", pcm}}, 12 + 12 + 24 + 8},
        {"data before fmt", {{"data", pcm}, {"fmt ", fmt}}, 20},
        {"long fmt", {{"fmt ", fmt + std::string(6, 'x')}, {"data", pcm}}, 12 + 30 + 8},
        {"second data ignored", {{"fmt ", fmt}, {"data", pcm}, {"data", "zz"}}, 44},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        WavInfo info;
        ASSERT_TRUE(Parse(wav::Riff(test.chunks), info));
        EXPECT_EQ(info.dataOffset, test.dataOffset);
        EXPECT_EQ(info.dataLength, 20u);
        EXPECT_EQ(info.rate, 8000u);
    }
}

// A frame is 4 bytes here, so 11 bytes hold two frames and the last 3 bytes are dropped from the
// length as well as from the count.
TEST(WavParser, KeepsWholeFramesOfPcm)
{
    const std::string fmt = wav::FmtBody(1, 2, 8000, 16, 4);
    WavInfo info;
    ASSERT_TRUE(Parse(wav::Riff({{"fmt ", fmt}, {"data", std::string(11, '\1')}}), info));
    EXPECT_EQ(info.dataLength, 8u);
    EXPECT_EQ(info.sampleCount, 2u);
}

TEST(WavParser, RefusesWhatItCannotPlay)
{
    const std::string pcm(20, '\0');
    const std::string fmt = wav::FmtBody(1, 1, 8000, 16, 2);
    std::string notWave = wav::Riff({{"fmt ", fmt}, {"data", pcm}});
    // Bytes 8 to 11 hold the form type, after the RIFF tag and its size, so only that check can
    // refuse this file.
    std::memcpy(&notWave[8], "AVI ", 4);
    std::string notRiff = wav::Riff({{"fmt ", fmt}, {"data", pcm}});
    std::memcpy(&notRiff[0], "RIFX", 4);
    struct Case
    {
        const char* name;
        std::string file;
    };
    // A chunk's third value replaces its declared size, and the second argument of Riff replaces
    // the declared RIFF size. Data declared as 21 bytes has only 20 behind it. A RIFF size of 40
    // ends at byte 48, while the data runs to byte 64. The huge LIST has its body at byte 20, and
    // 20 + 0xffffffff wraps to 19 in 32 bits, so a plain sum would look in range. A stereo ADPCM
    // block of 260 leaves 252 bytes after its 8-byte header, which is 31.5 groups of 8.
    const Case cases[] = {
        {"empty", ""},
        {"shorter than the RIFF header", "RIFF\4\0\0\0WAV"},
        {"not RIFF", notRiff},
        {"not WAVE", notWave},
        {"no fmt", wav::Riff({{"data", pcm}})},
        {"no data", wav::Riff({{"fmt ", fmt}})},
        {"fmt cut short", wav::Riff({{"fmt ", fmt.substr(0, 14)}, {"data", pcm}})},
        {"data past the end of the file", wav::Riff({{"fmt ", fmt}, {"data", pcm, 21}})},
        {"chunk past the end of RIFF", wav::Riff({{"fmt ", fmt}, {"data", pcm}}, 40)},
        {"huge chunk size", wav::Riff({{"LIST", "", 0xffffffff}, {"fmt ", fmt}, {"data", pcm}})},
        {"float format", wav::Riff({{"fmt ", wav::FmtBody(3, 1, 8000, 32, 4)}, {"data", pcm}})},
        {"24-bit PCM", wav::Riff({{"fmt ", wav::FmtBody(1, 1, 8000, 24, 3)}, {"data", pcm}})},
        {"three channels", wav::Riff({{"fmt ", wav::FmtBody(1, 3, 8000, 16, 6)}, {"data", pcm}})},
        {"no channels", wav::Riff({{"fmt ", wav::FmtBody(1, 0, 8000, 16, 0)}, {"data", pcm}})},
        {"rate 0", wav::Riff({{"fmt ", wav::FmtBody(1, 1, 0, 16, 2)}, {"data", pcm}})},
        {"block align not a frame",
         wav::Riff({{"fmt ", wav::FmtBody(1, 2, 8000, 16, 2)}, {"data", pcm}})},
        {"ADPCM block not whole groups",
         wav::Riff({{"fmt ", wav::FmtBody(0x11, 2, 8000, 4, 260)}, {"data", pcm}})},
        {"ADPCM block shorter than its header",
         wav::Riff({{"fmt ", wav::FmtBody(0x11, 1, 8000, 4, 0)}, {"data", pcm}})},
        {"ADPCM of 8 bits",
         wav::Riff({{"fmt ", wav::FmtBody(0x11, 1, 8000, 8, 256)}, {"data", pcm}})},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        WavInfo info;
        // A mark that no case contains, to show that the parser writes to the record only once the
        // whole file has been accepted.
        info.rate = 1234;
        EXPECT_FALSE(Parse(test.file, info));
        EXPECT_EQ(info.rate, 1234u) << "a refused file leaves the record alone";
    }
    WavInfo info;
    // nullptr picks the pointer form, and the claimed 100 bytes must not be read from it.
    EXPECT_FALSE(ParseWav(nullptr, 100, info));
}

// The file is 64 bytes but claims 100000. A size that is too large is cut to the file's end,
// whereas one too small for its chunks is refused above.
TEST(WavParser, ARiffSizeBeyondTheFileCountsToItsEnd)
{
    const std::string pcm(20, '\0');
    const std::string file =
        wav::Riff({{"fmt ", wav::FmtBody(1, 1, 8000, 16, 2)}, {"data", pcm}}, 100000);
    WavInfo info;
    ASSERT_TRUE(Parse(file, info));
    EXPECT_EQ(info.dataLength, 20u);
}

// The reader form finds a data chunk far into the file, reading only chunk headers and "fmt ".
TEST(WavParser, ReaderFindsDataBeyondTheFirstPages)
{
    const std::string file = wav::Riff({{"fmt ", wav::FmtBody(1, 1, 8000, 16, 2)},
                                        {"LIST", std::string(10000, 'x')},
                                        {"data", std::string(64, '\2')}});
    uint32_t bytesRead = 0;
    // Behaves like a file read: it delivers what is there, fewer bytes near the end and none
    // beyond it.
    const WavReader read = [&](uint32_t offset, void* bytes, uint32_t count) -> uint32_t
    {
        // The offset is compared first because the subtraction is unsigned and would wrap for an
        // offset past the end.
        const uint32_t delivered =
            offset >= file.size() ? 0 : std::min<uint32_t>(count, uint32_t(file.size()) - offset);
        std::memcpy(bytes, file.data() + offset, delivered);
        bytesRead += delivered;
        return delivered;
    };
    WavInfo info;
    ASSERT_TRUE(ParseWav(read, uint32_t(file.size()), info));
    EXPECT_EQ(info.dataOffset, 12u + 24 + 8 + 10000 + 8);
    EXPECT_EQ(info.dataLength, 64u);
    // The RIFF header, three chunk headers and the "fmt " body come to 12 + 24 + 16 = 52 bytes, so
    // the limit leaves some room but none for reading through the LIST body.
    EXPECT_LT(bytesRead, 100u);
}

// A block opens with 4 bytes per channel that give one frame, and each further byte holds two
// samples. A short last block counts for what it holds: 512 + 4 + 3 bytes in mono are 2 × 505 + 1
// + 6 = 1017. In stereo only whole groups of 8 bytes count, so 512 + 8 + 12 gives 505 + 1 + 8 =
// 514 and 4 bytes are left over. A stereo block of 8 bytes is all header and gives one frame.
TEST(WavParser, CountsAdpcmFrames)
{
    struct Case
    {
        uint32_t channels;
        uint32_t blockSize;
        uint32_t length;
        uint32_t frames;
    };
    const Case cases[] = {
        {1, 256, 256, 505},          // 1 + 252 × 2
        {1, 256, 512 + 4 + 3, 1017}, // two blocks, then a header and three bytes
        {1, 256, 256 + 3, 505},      // a header cut short holds nothing
        {2, 512, 512, 505},          // 1 + (512 − 8)
        {2, 512, 512 + 8 + 12, 514}, // a header and one whole group of 8 bytes
        {2, 8, 16, 2},
    };
    for (const Case& test : cases)
    {
        EXPECT_EQ(AdpcmFrameCount(test.channels, test.blockSize, test.length), test.frames)
            << test.channels << " channels, block " << test.blockSize << ", " << test.length;
    }
    EXPECT_EQ(AdpcmFramesPerBlock(1, 256), 505u);
}

} // namespace
