// FFmpeg's movie decoding of clips in the coded form the sample tree's movies take (MPEG-4
// pictures through the scaler's YUV path, PCM sound), written by the sample data tool's writer:
// what our code does with the frames and sound FFmpeg hands back.

#include "platform/movie/FfmpegMovie.h"

#include "../platform/TempFolder.h"
#include "MovieFile.h"
#include "MovieTestSupport.h"
#include "Tones.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using ArtTest::RecordingSink;
using platform::movie::FrameLayout;
using platform::movie::ReadResult;

constexpr size_t kGuardBytes = 64;
constexpr uint8_t kGuard = 0xA5;

// A clip of frames of one light colour each, and sound when given.
std::string WriteClip(const TempFolder& folder, int width, int height, int frames,
                      std::vector<int16_t> sound = {})
{
    SampleData::MovieSpec spec;
    spec.width = width;
    spec.height = height;
    spec.framesPerSecond = 10;
    spec.frameCount = frames;
    spec.drawFrame = [](SampleData::Canvas& picture, int index)
    {
        const auto level = static_cast<uint8_t>(200 + 20 * (index % 3));
        picture.FillRect(0, 0, picture.Width() - 1, picture.Height() - 1, {level, level, level});
    };
    spec.sound = std::move(sound);
    const std::string path =
        folder.Path("clip" + std::to_string(width) + "x" + std::to_string(height) + ".avi");
    EXPECT_TRUE(SampleData::WriteMovie(path, spec));
    return path;
}

// The display's sample surface is exactly pitch x height bytes: the rows of a frame land in it
// and nothing beyond its last row, whatever the width, in every layout the display has.
TEST(FfmpegCodedClip, FramesOfEveryWidthConvertInsideTheirSurface)
{
    TempFolder folder;
    const struct
    {
        const char* name;
        FrameLayout layout;
    } layouts[] = {
        {"5-6-5", {16, 0xF800, 0x07E0, 0x001F}},
        {"24-bit", {24, 0xFF0000, 0xFF00, 0xFF}},
        {"32-bit", {32, 0xFF0000, 0xFF00, 0xFF}},
    };
    for (const int width : {24, 330, 8, 50})
    {
        const std::string path = WriteClip(folder, width, 6, 3);
        for (const auto& test : layouts)
        {
            SCOPED_TRACE(std::to_string(width) + " " + test.name);
            platform::movie::FfmpegMovie movie;
            ASSERT_EQ(movie.Open(path), 0);
            ASSERT_EQ(movie.FindVideo(), 0);
            ASSERT_EQ(movie.Width(), width);
            ASSERT_EQ(movie.CreateDecoder(test.layout), 0);
            const int32_t bytes = static_cast<int32_t>(test.layout.bitsPerPixel / 8);
            const int32_t pitch = width * bytes;
            const size_t size = static_cast<size_t>(pitch) * 6;
            std::vector<uint8_t> surface(size + kGuardBytes, kGuard);
            int frames = 0;
            uint32_t time = 0;
            while (movie.ReadFrame(time) == ReadResult::Frame)
            {
                std::memset(surface.data(), 0, size);
                movie.ConvertFrame({surface.data(), pitch, width, 6});
                ++frames;
                for (size_t at = size; at < surface.size(); ++at)
                {
                    ASSERT_EQ(surface[at], kGuard) << "written " << at - size << " past the end";
                }
                // The last pixel of the last row was written: a light grey, no byte left 0.
                for (int32_t at = 0; at < bytes; ++at)
                {
                    EXPECT_NE(surface[size - static_cast<size_t>(bytes) + at], 0) << at;
                }
            }
            EXPECT_EQ(frames, 3);
        }
    }
}

// A track of another rate than the output's is resampled, and the resampler's last samples reach
// the sink at the end of the input: one second of sound at 22050 Hz is one second at 44100 Hz.
TEST(FfmpegCodedClip, AResampledTrackGivesAllOfItsSound)
{
    TempFolder folder;
    std::vector<int16_t> sound(SampleData::kSoundRate);
    for (size_t at = 0; at < sound.size(); ++at)
    {
        sound[at] = static_cast<int16_t>(at % 100 < 50 ? 4000 : -4000);
    }
    const std::string path = WriteClip(folder, 16, 16, 10, sound);
    for (const auto& [rate, channels] : {std::pair{44100, 2}, {44100, 1}, {11025, 2}})
    {
        SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(channels) + " channels");
        platform::movie::FfmpegMovie movie;
        RecordingSink sink(rate, channels);
        movie.SetSoundSink(&sink);
        ASSERT_EQ(movie.Open(path), 0);
        ASSERT_EQ(movie.FindVideo(), 0);
        ASSERT_EQ(movie.CreateDecoder({16, 0xF800, 0x07E0, 0x001F}), 0);
        uint32_t time = 0;
        int frames = 0;
        while (movie.ReadFrame(time) == ReadResult::Frame)
        {
            ++frames;
        }
        EXPECT_EQ(frames, 10);
        EXPECT_EQ(sink.samples_.size() / static_cast<size_t>(channels), static_cast<size_t>(rate));
    }
}

} // namespace
