/*
 * Stands in for a real movie back end by playing a script held in the backend object. Each
 * TestMovie reads that script afresh on every call, so a change takes effect at once, and it logs
 * its main calls in the backend's list in the order they arrive. ReadFrame steps through the
 * scripted frames and ConvertFrame fills the target with the current one's colour.
 */
#include "platform/movie/TestMovieBackend.h"

#include <bit>
#include <cstring>

namespace platform::movie
{

namespace
{

// Fits an 8-bit value into a mask by dropping its low bits: 0xFF for 0xF800 is shifted right by 3
// to 0x1F, then left by 11 to 0xF800. The mask's bits must be contiguous.
uint32_t Place(uint32_t value, uint32_t mask)
{
    if (mask == 0)
    {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    return ((value >> (8 - std::min(bits, 8))) << shift) & mask;
}

// Holds a reference to its backend and counts itself there, so the backend must outlive it.
class TestMovie : public Movie
{
public:
    explicit TestMovie(TestMovieBackend& backend) : m_backend(backend) { ++m_backend.moviesAlive; }
    ~TestMovie() override { --m_backend.moviesAlive; }

    int32_t Open(const std::string& hostPath) override
    {
        Note("Open " + hostPath);
        return Script().openResult;
    }
    int32_t FindVideo() override
    {
        Note("FindVideo");
        return Script().findVideoResult;
    }
    bool IsSeekable() const override { return Script().seekable; }
    int32_t Width() const override { return Script().width; }
    int32_t Height() const override { return Script().height; }
    uint32_t FrameDuration() const override { return Script().frameDuration; }
    int32_t CreateDecoder(const FrameLayout& layout) override
    {
        Note("CreateDecoder " + std::to_string(layout.bitsPerPixel));
        m_layout = layout;
        return Script().decoderResult;
    }
    bool SeekToStart() override
    {
        Note("SeekToStart");
        if (Script().seekFails)
        {
            return false;
        }
        m_next = 0;
        return true;
    }
    ReadResult ReadFrame(uint32_t& time) override
    {
        Note("ReadFrame");
        // Tested before the end, so an error can also be scripted just after the last frame.
        // m_next does not advance, so the error repeats until a rewind or a changed script.
        if (static_cast<int32_t>(m_next) == Script().errorAtFrame)
        {
            return ReadResult::Error;
        }
        if (m_next >= Script().frames.size())
        {
            return ReadResult::End;
        }
        m_current = Script().frames[m_next];
        time = m_current.time;
        ++m_next;
        if (m_sink && Script().soundPerFrame > 0)
        {
            const size_t samples = Script().soundPerFrame * m_sink->Channels();
            // m_next has already moved on, so the first frame's samples are all 1, the second's
            // all 2, which ties sound to its frame.
            std::vector<int16_t> sound(samples, static_cast<int16_t>(m_next));
            m_sink->Write(sound.data(), Script().soundPerFrame);
        }
        return ReadResult::Frame;
    }
    void ConvertFrame(const FrameBuffer& target) override
    {
        Note("ConvertFrame");
        const uint32_t colour = m_current.colour;
        // The colour keeps red in its low byte, so 0x0000FF in a 16-bit layout with red mask
        // 0xF800 becomes the pixel 0xF800.
        const uint32_t pixel = Place(colour & 0xFF, m_layout.redMask) |
                               Place((colour >> 8) & 0xFF, m_layout.greenMask) |
                               Place((colour >> 16) & 0xFF, m_layout.blueMask);
        const uint32_t bytes = m_layout.bitsPerPixel / 8;
        for (int32_t y = 0; y < target.height; ++y)
        {
            uint8_t* row = target.pixels + static_cast<ptrdiff_t>(y) * target.pitch;
            for (int32_t x = 0; x < target.width; ++x)
            {
                std::memcpy(row + x * bytes, &pixel, bytes);
            }
        }
    }
    void SetSoundSink(SoundSink* sink) override { m_sink = sink; }

private:
    const TestMovieScript& Script() const { return m_backend.script; }
    void Note(const std::string& call) { m_backend.calls.push_back(call); }

    TestMovieBackend& m_backend;
    FrameLayout m_layout{};
    size_t m_next = 0;
    TestFrame m_current{};
    SoundSink* m_sink = nullptr;
};

} // namespace

std::unique_ptr<Movie> TestMovieBackend::CreateMovie()
{
    if (script.refuseCreate)
    {
        return nullptr;
    }
    return std::make_unique<TestMovie>(*this);
}

} // namespace platform::movie
