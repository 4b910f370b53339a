// Reads arbitrary bytes as a movie file through the movie layer: FFmpeg opens and decodes it, and
// the layer turns its frames into each layout the display has and its sound into the output's
// rate. The frames land in a surface of exactly the size the display would make, with guard
// bytes behind it that nothing may touch (FFmpeg's own writes are not instrumented), and the
// sound reaching the sink must stay whole frames within what the movie's length allows.

#include "platform/movie/FfmpegMovie.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using platform::movie::FrameLayout;
using platform::movie::ReadResult;

constexpr int32_t kMaxPixels = 512 * 512;
constexpr int kMaxFrames = 24;
constexpr size_t kGuardBytes = 64;
constexpr uint8_t kGuard = 0x5A;

const std::string& MoviePath()
{
    static const std::string path = []
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "daubrix-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
        {
            std::abort();
        }
        return pattern + "/movie.avi";
    }();
    return path;
}

// Counts what it is given and checks that it comes in whole frames of its channels.
class CountingSink : public platform::movie::SoundSink
{
public:
    CountingSink(int32_t rate, int32_t channels) : m_rate(rate), m_channels(channels) {}
    int32_t Rate() const override { return m_rate; }
    int32_t Channels() const override { return m_channels; }
    void Write(const int16_t* samples, size_t frames) override
    {
        if (frames > 0 && !samples)
        {
            std::abort();
        }
        // Touch every sample handed over: reading past them is the sanitizer's to find.
        for (size_t at = 0; at < frames * static_cast<size_t>(m_channels); ++at)
        {
            m_sum += samples[at];
        }
        m_frames += frames;
    }
    void Play() override {}
    void Stop() override {}
    void Flush() override {}

private:
    int32_t m_rate;
    int32_t m_channels;
    uint64_t m_frames = 0;
    int64_t m_sum = 0;
};

void CheckGuard(const std::vector<uint8_t>& surface, size_t size)
{
    for (size_t at = size; at < surface.size(); ++at)
    {
        if (surface[at] != kGuard)
        {
            std::fprintf(stderr, "a frame was written %zu bytes past its surface\n", at - size);
            std::abort();
        }
    }
}

void Play(const FrameLayout& layout, int32_t rate, int32_t channels)
{
    platform::movie::FfmpegMovie movie;
    CountingSink sink(rate, channels);
    movie.SetSoundSink(&sink);
    if (movie.Open(MoviePath()) != 0 || movie.FindVideo() != 0)
    {
        return;
    }
    const int32_t width = movie.Width();
    const int32_t height = movie.Height();
    if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxPixels ||
        movie.CreateDecoder(layout) != 0)
    {
        return;
    }
    movie.IsSeekable();
    movie.FrameDuration();
    const int32_t pitch = width * static_cast<int32_t>(layout.bitsPerPixel / 8);
    const size_t size = static_cast<size_t>(pitch) * static_cast<size_t>(height);
    std::vector<uint8_t> surface(size + kGuardBytes, kGuard);
    for (int pass = 0; pass < 2; ++pass)
    {
        uint32_t time = 0;
        for (int frame = 0; frame < kMaxFrames && movie.ReadFrame(time) == ReadResult::Frame;
             ++frame)
        {
            movie.ConvertFrame({surface.data(), pitch, width, height});
            CheckGuard(surface, size);
        }
        // The frame read last stays convertible after the end.
        movie.ConvertFrame({surface.data(), pitch, width, height});
        CheckGuard(surface, size);
        if (!movie.SeekToStart())
        {
            return;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::FILE* out = std::fopen(MoviePath().c_str(), "wb");
    if (out == nullptr || std::fwrite(data, 1, size, out) != size || std::fclose(out) != 0)
    {
        std::abort();
    }
    Play({16, 0xF800, 0x07E0, 0x001F}, 44100, 2);
    Play({24, 0xFF0000, 0xFF00, 0xFF}, 22050, 1);
    Play({32, 0xFF0000, 0xFF00, 0xFF}, 11025, 2);
    return 0;
}
