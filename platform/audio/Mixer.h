#pragma once

// The mixer of one output: it needs no device. Render mixes every playing voice into the output's
// format (resampled to its rate, summed with saturation) and raises the end and buffer-end events
// that the sound thread delivers; it never calls back and never allocates.
//
// Gain law: gain = volume/127 × master/127; pan 64 is the centre with both sides at full gain;
// left = min(1, (127 − pan)/63), right = min(1, pan/64). A stereo voice is weighted the same way,
// side by side; a mono output takes the mean of a stereo voice's two sides, at the gain alone.

#include "platform/audio/Audio.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform::audio
{

struct Voice;

// Q16 gains of a voice (65536 is full gain).
struct Gains
{
    int32_t left = 0;
    int32_t right = 0;
    int32_t mono = 0;
};

Gains GainsOf(int volume, int pan, int masterVolume);

class Mixer
{
public:
    Mixer(const OutputFormat& format, int reservedVoices);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Writes frames of the output's format to out (16-bit signed or 8-bit unsigned, interleaved).
    void Render(void* out, int frames);

    const OutputFormat& Format() const { return m_format; }

    // The mutex guards everything below and every voice's mixing state.
    std::mutex& Mutex() const { return m_mutex; }
    // Signalled when an event is raised (and when the sound thread is to stop).
    std::condition_variable& EventSignal() const { return m_eventSignal; }
    // Signalled when a callback has returned.
    std::condition_variable& DeliveredSignal() const { return m_deliveredSignal; }

    void Add(Voice* voice);
    void Remove(Voice* voice);
    const std::vector<Voice*>& Voices() const { return m_voices; }

    int masterVolume = 127;
    bool released = false;

private:
    void MixChunk(int32_t* mix, int frames, bool& raised);

    const OutputFormat m_format;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_eventSignal;
    mutable std::condition_variable m_deliveredSignal;
    std::vector<Voice*> m_voices;
};

// Frames a voice's rate advances at every output frame, in 32.32 fixed point.
uint64_t StepOf(int voiceRate, int outputRate);

// Mixes up to frames output frames of one playing voice into mix (interleaved at the output's
// channel count), moving its cursor; raises its events. True when it raised one.
bool MixVoice(Voice& voice, int32_t* mix, int frames, const OutputFormat& format, int masterVolume);

} // namespace platform::audio

namespace platform::audio
{

// Byte positions of a WAV file in memory and its frames, both ways (ADPCM by whole blocks).
uint32_t FrameOfBytePosition(const Voice& voice, uint32_t bytes);
uint32_t BytePositionOfFrame(const Voice& voice, uint32_t frame);

} // namespace platform::audio
