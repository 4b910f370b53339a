/*
 * Helpers that let movie tests run without real sound or real time and then inspect what happened.
 * SoundRecordingMovie swaps a RecordingSink in as the movie's sound when its stream is created, so
 * samples and transport calls pile up in public vectors that a test reads through Sink().
 * TestClock and ScopedMovieBackend install their replacement on construction and undo it on
 * destruction, so they must be declared before the movie code they serve runs. AllPixels then
 * checks a drawn surface.
 */
#pragma once

// Shared by the movie tests: the clock, a sound sink that keeps what it is given, and a movie
// class whose sound goes to that sink.

#include "Gfx/KGfxDX6Movie.h"
#include "Gfx/KGfxMemSurface.h"
#include "platform/movie/Movie.h"
#include "platform/system/TestSystemBackend.h"

#include "ArtTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace ArtTest
{

class RecordingSink : public platform::movie::SoundSink
{
public:
    RecordingSink(int32_t rate, int32_t channels) : m_rate(rate), m_channels(channels) {}

    int32_t Rate() const override { return m_rate; }
    int32_t Channels() const override { return m_channels; }
    // A frame holds one sample per channel, so the end pointer is scaled by the channel count: 100
    // stereo frames append 200 samples. Writes are joined end to end, without a mark between them.
    void Write(const int16_t* samples, size_t frames) override
    {
        samples_.insert(samples_.end(), samples, samples + frames * m_channels);
    }
    void Play() override { events.push_back("Play"); }
    void Stop() override { events.push_back("Stop"); }
    void Flush() override { events.push_back("Flush"); }

    std::vector<int16_t> samples_;
    std::vector<std::string> events;

private:
    int32_t m_rate;
    int32_t m_channels;
};

// The application's movie class with its sound kept by the test.
class SoundRecordingMovie : public Karvo::KGfxDX6Movie
{
public:
    explicit SoundRecordingMovie(int32_t rate = 44100, int32_t channels = 2)
        : m_rate(rate), m_channels(channels)
    {
    }

    // The cast relies on CreateStream having put a RecordingSink into m_sound, so call this once
    // the movie has a stream.
    RecordingSink* Sink() const { return static_cast<RecordingSink*>(m_sound.get()); }

protected:
    // The base class runs first because m_stream is its result. The recording sink then replaces
    // whatever sink the base left in m_sound; without a stream m_sound stays as the base left it.
    void CreateStream(Karvo::KGfxSurface* target) override
    {
        Karvo::KGfxDX6Movie::CreateStream(target);
        if (m_stream)
        {
            m_sound = std::make_unique<RecordingSink>(m_rate, m_channels);
        }
    }

private:
    int32_t m_rate;
    int32_t m_channels;
};

// Installs the test clock for the life of the object.
class TestClock
{
public:
    TestClock() { m_backend.SetMilliseconds(10000); }

    void Advance(uint32_t milliseconds) { m_backend.AdvanceMilliseconds(milliseconds); }
    // Picks the sleeps out of all recorded system calls, in the order they were made, since the
    // last ClearRecords.
    std::vector<int64_t> Sleeps() const
    {
        std::vector<int64_t> sleeps;
        for (const platform::system::CallRecord& record : m_backend.Records())
        {
            if (record.call == platform::system::Call::Sleep)
            {
                sleeps.push_back(record.value);
            }
        }
        return sleeps;
    }
    void ClearRecords() { m_backend.ClearRecords(); }

private:
    platform::system::TestSystemBackend m_backend;
    // Declared after m_backend because it is built from it: members are destroyed in reverse, so
    // the back end outlives its installation.
    platform::system::ScopedBackend m_scoped{m_backend};
};

// Installs a movie back end for the life of the object.
class ScopedMovieBackend
{
public:
    explicit ScopedMovieBackend(platform::movie::MovieBackend* backend)
        : m_previous(platform::movie::InstallBackend(backend))
    {
    }
    // Puts back the back end that was installed before, so nested objects must end in the reverse
    // order of their creation.
    ~ScopedMovieBackend() { platform::movie::InstallBackend(m_previous); }
    // A copy would reinstall the previous back end a second time, at the wrong moment.
    ScopedMovieBackend(const ScopedMovieBackend&) = delete;
    ScopedMovieBackend& operator=(const ScopedMovieBackend&) = delete;

private:
    platform::movie::MovieBackend* m_previous;
};

// Stops at the first pixel that differs. A surface of zero width or height has nothing to compare
// and gives true.
inline bool AllPixels(const Karvo::KGfxSurface& surface, uint16_t pixel)
{
    for (uint32_t y = 0; y < surface.GetHeight(); ++y)
    {
        for (uint32_t x = 0; x < surface.GetWidth(); ++x)
        {
            if (Pixel(surface, static_cast<int32_t>(x), static_cast<int32_t>(y)) != pixel)
            {
                return false;
            }
        }
    }
    return true;
}

} // namespace ArtTest
