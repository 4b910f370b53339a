#pragma once

// A movie's sound on a movie voice of an audio output (the output's release leaves it playing):
// 16-bit samples at the output's rate and channels, streamed through the voice's two buffers as
// they are written.

#include "platform/audio/Audio.h"
#include "platform/movie/Movie.h"

#include <deque>
#include <memory>

namespace platform::movie
{

class MovieVoice : public SoundSink
{
public:
    // Each buffer holds this much sound.
    static constexpr int32_t kBufferMilliseconds = 100;

    // Null when there is no output or it makes no voice.
    static std::unique_ptr<MovieVoice> Create(audio::Output* output);
    ~MovieVoice() override;
    MovieVoice(const MovieVoice&) = delete;
    MovieVoice& operator=(const MovieVoice&) = delete;

    int32_t Rate() const override { return m_rate; }
    int32_t Channels() const override { return m_channels; }
    // Queues the sound and loads every buffer the voice has free, a whole buffer at a time. The
    // first buffer starts the voice.
    void Write(const int16_t* samples, size_t frames) override;
    void Play() override;
    void Stop() override;
    void Flush() override;

    audio::Voice* GetVoice() const { return m_voice; }

private:
    MovieVoice(audio::Voice* voice, int32_t rate, int32_t channels);
    void StartStream();
    void LoadReadyBuffers();

    audio::Voice* m_voice;
    int32_t m_rate;
    int32_t m_channels;
    size_t m_bufferSamples;
    std::deque<int16_t> m_queued;
    bool m_stopped = false;
};

} // namespace platform::movie
