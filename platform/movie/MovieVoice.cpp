/*
 * Feeds a movie's sound to an audio voice in buffers of fixed size. Write appends to m_queued, and
 * LoadReadyBuffers moves whole buffers from there to the voice as it frees them. m_stopped
 * remembers the caller's wish across loads and flushes, since both restart the voice.
 */
#include "platform/movie/MovieVoice.h"

#include <algorithm>
#include <vector>

namespace platform::movie
{

namespace
{

// A stream that never wraps: the movie's sound is as long as the movie.
constexpr uint32_t kStreamLength = 0xFFFFFFFFu;

} // namespace

std::unique_ptr<MovieVoice> MovieVoice::Create(audio::Output* output)
{
    if (!output)
    {
        return nullptr;
    }
    const audio::OutputFormat format = audio::GetOutputFormat(output);
    audio::Voice* voice = audio::AllocateVoice(output, audio::VoiceKind::Movie);
    if (!voice || format.rate <= 0 || format.channels <= 0)
    {
        audio::ReleaseVoice(voice);
        return nullptr;
    }
    return std::unique_ptr<MovieVoice>(new MovieVoice(voice, format.rate, format.channels));
}

// At 48000 Hz in stereo, 100 ms is 4800 frames or 9600 samples. Multiplying by the channels last
// keeps whole frames: 11025 Hz gives 1102 frames, then 2204 samples. StartStream needs this size
// already set.
MovieVoice::MovieVoice(audio::Voice* voice, int32_t rate, int32_t channels)
    : m_voice(voice), m_rate(rate), m_channels(channels),
      m_bufferSamples(static_cast<size_t>(rate) * kBufferMilliseconds / 1000 *
                      static_cast<size_t>(channels))
{
    StartStream();
}

MovieVoice::~MovieVoice()
{
    audio::EndVoice(m_voice);
    audio::ReleaseVoice(m_voice);
}

void MovieVoice::StartStream()
{
    audio::InitVoice(m_voice);
    audio::SetVoiceType(m_voice, audio::kFormat16Bit | (m_channels == 2 ? audio::kFormatStereo : 0),
                        audio::kFlagSigned);
    audio::SetVoicePlaybackRate(m_voice, m_rate);
    audio::SetVoiceStream(m_voice, kStreamLength,
                          static_cast<uint32_t>(m_bufferSamples * sizeof(int16_t)));
}

void MovieVoice::Write(const int16_t* samples, size_t frames)
{
    m_queued.insert(m_queued.end(), samples, samples + frames * static_cast<size_t>(m_channels));
    LoadReadyBuffers();
}

void MovieVoice::LoadReadyBuffers()
{
    std::vector<int16_t> buffer(m_bufferSamples);
    // The voice is asked again after each load, and a negative index means no buffer is free. A
    // remainder shorter than a buffer waits in the queue for more sound.
    for (int index = audio::GetVoiceBufferReady(m_voice);
         index >= 0 && m_queued.size() >= m_bufferSamples;
         index = audio::GetVoiceBufferReady(m_voice))
    {
        std::copy_n(m_queued.begin(), m_bufferSamples, buffer.begin());
        m_queued.erase(m_queued.begin(),
                       m_queued.begin() + static_cast<ptrdiff_t>(m_bufferSamples));
        audio::LoadVoiceBuffer(m_voice, index, buffer.data(),
                               static_cast<uint32_t>(buffer.size() * sizeof(int16_t)));
        // The first buffer starts the voice, also one that was stopped before it began.
        if (m_stopped)
        {
            audio::StopVoice(m_voice);
        }
    }
}

void MovieVoice::Play()
{
    m_stopped = false;
    audio::ResumeVoice(m_voice);
}

void MovieVoice::Stop()
{
    m_stopped = true;
    audio::StopVoice(m_voice);
}

// Ending the voice discards what it had loaded, so the stream is set up anew, and a stopped voice
// is stopped again.
void MovieVoice::Flush()
{
    m_queued.clear();
    audio::EndVoice(m_voice);
    StartStream();
    if (m_stopped)
    {
        audio::StopVoice(m_voice);
    }
}

} // namespace platform::movie
