/*
 * Sums voices into 32-bit chunks and narrows them to the output's samples. Under the mutex, Render
 * has MixChunk pass the voices that may sound to MixVoice, which alternates between CurrentRun, to
 * find the PCM to play, and a MixRun instance chosen for the formats. Both work on the voice's
 * 32.32 cursor: MixRun advances it, while CurrentRun loops it, carries it into the next stream
 * buffer or finishes the voice. Events are only marked on the voice here; Render signals them once
 * the mutex is free.
 */
#include "platform/audio/Mixer.h"

#include "platform/audio/Voice.h"

#include <algorithm>

namespace platform::audio
{

namespace
{

constexpr int kChunkFrames = 256;
constexpr int64_t kFullVolume = 127;

template <uint32_t Bytes> inline int32_t Fetch(const uint8_t* at, uint32_t xorMask)
{
    if constexpr (Bytes == 1)
    {
        // The mask is applied before the sign is read, and 8-bit samples are scaled to the 16-bit
        // range: byte 200 with mask 0x80 becomes 72, then 18432.
        return int32_t(int8_t(uint8_t(at[0] ^ xorMask))) * 256;
    }
    else
    {
        return int32_t(int16_t(uint16_t((at[0] | at[1] << 8) ^ xorMask)));
    }
}

using RunMixer = void (*)(const uint8_t* pcm, uint32_t frames, uint32_t xorMask, uint64_t& cursor,
                          uint64_t step, int count, const Gains& gains, int32_t* mix);

// Mixes count output frames from the PCM run, which the cursor does not leave.
template <uint32_t Bytes, uint32_t SourceChannels, uint32_t OutputChannels, bool Resample>
void MixRun(const uint8_t* pcm, uint32_t frames, uint32_t xorMask, uint64_t& cursor, uint64_t step,
            int count, const Gains& gains, int32_t* mix)
{
    constexpr uint32_t kFrameBytes = Bytes * SourceChannels;
    for (int frame = 0; frame < count; ++frame)
    {
        const uint32_t index = uint32_t(cursor >> 32);
        // The offset is computed in size_t, so a large frame index does not overflow 32 bits.
        const uint8_t* at = pcm + size_t(index) * kFrameBytes;
        int32_t left = Fetch<Bytes>(at, xorMask);
        int32_t right = SourceChannels == 2 ? Fetch<Bytes>(at + Bytes, xorMask) : left;
        if constexpr (Resample)
        {
            // Linear between this frame and the next, with a 15-bit fraction.
            const int32_t fraction = int32_t(uint32_t(cursor) >> 17);
            // The limit is the buffer's length, not the run's end, so the last frame before a loop
            // end still leans towards the frame after it. The buffer's last frame has no neighbour
            // and is used as it is.
            if (fraction != 0 && index + 1 < frames)
            {
                const uint8_t* next = at + kFrameBytes;
                const int32_t nextLeft = Fetch<Bytes>(next, xorMask);
                const int32_t nextRight =
                    SourceChannels == 2 ? Fetch<Bytes>(next + Bytes, xorMask) : nextLeft;
                // The widest difference, 65535, times the largest fraction, 32767, still fits in
                // 32 bits. From 1000 to 2000 at fraction 16384 this adds 500.
                left += ((nextLeft - left) * fraction) >> 15;
                right += ((nextRight - right) * fraction) >> 15;
            }
        }
        if constexpr (OutputChannels == 2)
        {
            // At full gain, 65536, even a sample of -32768 gives a product that just fits in 32
            // bits.
            mix[2 * frame] += (left * gains.left) >> 16;
            mix[2 * frame + 1] += (right * gains.right) >> 16;
        }
        else
        {
            mix[frame] += (((left + right) >> 1) * gains.mono) >> 16;
        }
        cursor += step;
    }
}

template <uint32_t Bytes, uint32_t SourceChannels, uint32_t OutputChannels>
RunMixer PickResample(bool resample)
{
    return resample ? &MixRun<Bytes, SourceChannels, OutputChannels, true>
                    : &MixRun<Bytes, SourceChannels, OutputChannels, false>;
}

template <uint32_t Bytes, uint32_t SourceChannels>
RunMixer PickOutput(uint32_t outputChannels, bool resample)
{
    return outputChannels == 2 ? PickResample<Bytes, SourceChannels, 2>(resample)
                               : PickResample<Bytes, SourceChannels, 1>(resample);
}

template <uint32_t Bytes>
RunMixer PickSource(uint32_t sourceChannels, uint32_t outputChannels, bool resample)
{
    return sourceChannels == 2 ? PickOutput<Bytes, 2>(outputChannels, resample)
                               : PickOutput<Bytes, 1>(outputChannels, resample);
}

// PickSource, PickOutput and PickResample each turn one run-time property into a template
// argument, so the loop in MixRun does not test the format for every frame. A sample size other
// than 2 bytes is taken as 1, and a channel count other than 2 as mono.
RunMixer PickRunMixer(const PcmLayout& layout, uint32_t outputChannels, bool resample)
{
    return layout.bytesPerSample == 2 ? PickSource<2>(layout.channels, outputChannels, resample)
                                      : PickSource<1>(layout.channels, outputChannels, resample);
}

// The voice is no longer mixed from here on, but its status stays as it is until the sound thread
// has delivered the end.
void Finish(Voice& voice)
{
    voice.finishing = true;
    voice.pendingEnd = true;
}

// With at least one frame in the voice, start comes out below end, so CurrentRun has something to
// play after each jump back. A negative loopEnd means the end of the data. At 2 bytes a frame and
// 100 frames, loopStart 80 and loopEnd 40 give 40 and 20, and the end then becomes 100.
void LoopFrames(const Voice& voice, uint32_t& start, uint32_t& end)
{
    start = FrameOfBytePosition(voice, uint32_t(std::max(voice.loopStart, int32_t(0))));
    end = voice.loopEnd < 0 ? voice.frames : FrameOfBytePosition(voice, uint32_t(voice.loopEnd));
    if (end <= start)
    {
        end = voice.frames;
    }
    if (start >= end)
    {
        start = 0;
    }
}

uint32_t WrapWithin(uint64_t bytes, uint32_t length)
{
    // A length of 0 would otherwise divide by zero.
    return length == 0 ? 0 : uint32_t(bytes % length);
}

// The PCM run the voice plays now and the frame where it stops, moving the voice to its next
// pass or buffer (or finishing it) when it has reached the end. False when nothing is to be
// played now.
bool CurrentRun(Voice& voice, const uint8_t*& pcm, uint32_t& frames, uint32_t& end, bool& raised)
{
    while (!voice.finishing)
    {
        const uint32_t at = uint32_t(voice.cursor >> 32);
        if (voice.source == VoiceSource::Memory && voice.frames > 0)
        {
            uint32_t loopStart;
            uint32_t loopEnd;
            LoopFrames(voice, loopStart, loopEnd);
            // A loopCount of 0 repeats without limit. Otherwise the last pass ignores loopEnd and
            // plays on to the end of the data: with passesLeft at 3 there are two jumps back
            // before that pass.
            const bool lastPass = voice.loopCount != 0 && voice.passesLeft <= 1;
            end = lastPass ? voice.frames : loopEnd;
            if (at < end)
            {
                pcm = voice.pcm;
                frames = voice.frames;
                return true;
            }
            if (lastPass)
            {
                break;
            }
            if (voice.loopCount != 0)
            {
                --voice.passesLeft;
            }
            // The jump lands exactly on the loop's first frame; a fraction or overshoot past the
            // end is dropped.
            voice.cursor = uint64_t(loopStart) << 32;
        }
        else if (voice.source == VoiceSource::Stream)
        {
            StreamSlot& slot = voice.slots[voice.playSlot];
            if (!slot.loaded)
            {
                return false; // silence until a buffer comes
            }
            if (at < slot.frames)
            {
                pcm = BytesOf(slot.pcm);
                frames = end = slot.frames;
                return true;
            }
            // A buffer that is not full marks the end of the stream. It raises the voice's end and
            // no buffer end of its own.
            const bool last = slot.count < voice.bufferSize;
            voice.streamPlayed =
                WrapWithin(uint64_t(voice.streamPlayed) + slot.count, voice.streamLength);
            // Keeps the overshoot, so resampling runs on evenly across buffers: a cursor at 100.5
            // in a buffer of 100 frames starts the next at 0.5.
            voice.cursor -= uint64_t(slot.frames) << 32;
            slot.loaded = false;
            voice.playSlot ^= 1;
            if (last)
            {
                break;
            }
            // Counted, not flagged, since one render can use up both buffers and each end gets its
            // own callback.
            ++voice.pendingBufferEnds;
            raised = true;
        }
        else
        {
            // A memory voice without frames ends at once.
            break;
        }
    }
    // Skipped for a voice that was already finishing, so its end is not raised twice.
    if (!voice.finishing)
    {
        Finish(voice);
        raised = true;
    }
    return false;
}

} // namespace

// The products need 64 bits, and half of each divisor is added to round to the nearest. At volume
// and master 127, pan 96 gives left 65536 * 31 / 63 = 32248 and right 65536.
Gains GainsOf(int volume, int pan, int masterVolume)
{
    const int64_t base = int64_t(volume) * masterVolume * 65536;
    const int64_t full = kFullVolume * kFullVolume;
    Gains gains;
    gains.mono = int32_t((base + full / 2) / full);
    gains.left = int32_t((base * std::min(63, 127 - pan) + full * 63 / 2) / (full * 63));
    gains.right = int32_t((base * std::min(64, pan) + full * 64 / 2) / (full * 64));
    return gains;
}

// Rates below 1 count as 1, so the division is defined and the step is never 0, which MixVoice
// relies on when it divides by it. 22050 into 44100 gives half a frame, 2^31.
uint64_t StepOf(int voiceRate, int outputRate)
{
    return (uint64_t(std::max(voiceRate, 1)) << 32) / uint64_t(std::max(outputRate, 1));
}

uint32_t FrameOfBytePosition(const Voice& voice, uint32_t bytes)
{
    const uint32_t frame =
        voice.fileIsAdpcm
            ? uint32_t(std::min<uint64_t>(
                  uint64_t(bytes / voice.fileBlockSize) * voice.fileFramesPerBlock, UINT32_MAX))
            : bytes / voice.layout.FrameBytes();
    return std::min(frame, voice.frames);
}

uint32_t BytePositionOfFrame(const Voice& voice, uint32_t frame)
{
    if (!voice.fileIsAdpcm)
    {
        return frame * voice.layout.FrameBytes();
    }
    const uint32_t block = frame / voice.fileFramesPerBlock;
    const uint32_t within = frame % voice.fileFramesPerBlock;
    const uint32_t channels = voice.layout.channels;
    // The block's first frame lies in its header; the later ones take half a byte a channel. Frame
    // 9 of a stereo block gives 8 + 8 * 2 / 2 = 16.
    const uint32_t inBlock = within == 0 ? 0 : 4 * channels + (within - 1) * channels / 2;
    return block * voice.fileBlockSize + inBlock;
}

bool MixVoice(Voice& voice, int32_t* mix, int frames, const OutputFormat& format, int masterVolume)
{
    const Gains gains = GainsOf(voice.volume, voice.pan, masterVolume);
    const uint64_t step = StepOf(voice.rate, format.rate);
    const uint32_t outputChannels = uint32_t(format.channels);
    const RunMixer mixRun = PickRunMixer(voice.layout, outputChannels, step != (uint64_t(1) << 32));
    bool raised = false;
    int done = 0;
    // The run is looked at once more after the last frame, so that an end is raised as soon as
    // it is reached.
    for (;;)
    {
        const uint8_t* pcm = nullptr;
        uint32_t runFrames = 0;
        uint32_t end = 0;
        // CurrentRun stands first in the test because its side effects are needed even when no
        // output frames remain.
        if (!CurrentRun(voice, pcm, runFrames, end, raised) || done == frames)
        {
            break;
        }
        // CurrentRun has just found the cursor before the end, so left is at least 1 and left - 1
        // cannot wrap.
        const uint64_t left = (uint64_t(end) << 32) - voice.cursor;
        // Rounds up to the output frames that start before the end: 3 source frames at a step of 2
        // give 2. The minimum is taken in 64 bits, before the narrowing to int.
        const int count = int(std::min<uint64_t>((left - 1) / step + 1, uint64_t(frames - done)));
        mixRun(pcm, runFrames, voice.layout.xorMask, voice.cursor, step, count, gains,
               mix + size_t(done) * outputChannels);
        done += count;
    }
    return raised;
}

Mixer::Mixer(const OutputFormat& format, int reservedVoices) : m_format(format)
{
    // Add allocates nothing until this many voices are present.
    m_voices.reserve(size_t(std::max(reservedVoices, 0)));
}

void Mixer::Add(Voice* voice)
{
    m_voices.push_back(voice);
}

// Only drops the pointer and does not delete the voice; one that is not in the list changes
// nothing.
void Mixer::Remove(Voice* voice)
{
    m_voices.erase(std::remove(m_voices.begin(), m_voices.end(), voice), m_voices.end());
}

void Mixer::MixChunk(int32_t* mix, int frames, bool& raised)
{
    for (Voice* voice : m_voices)
    {
        // A voice held back here is not mixed at all, so its cursor stays put and it goes on from
        // the same frame later.
        const bool paused = released && voice->kind != VoiceKind::Movie;
        if (voice->status == VoiceStatus::Playing && !voice->finishing && !paused)
        {
            raised |= MixVoice(*voice, mix, frames, m_format, masterVolume);
        }
    }
}

void Mixer::Render(void* out, int frames)
{
    const int channels = m_format.channels;
    bool raised = false;
    {
        // Held over all chunks, so voices cannot be changed between two chunks of one call.
        std::lock_guard<std::mutex> lock(m_mutex);
        int32_t mix[kChunkFrames * 2];
        for (int done = 0; done < frames;)
        {
            const int count = std::min(kChunkFrames, frames - done);
            const int samples = count * channels;
            std::fill_n(mix, samples, 0);
            // Clamping waits until all voices are summed, so loud voices of opposite sign can
            // still cancel.
            MixChunk(mix, count, raised);
            const size_t first = size_t(done) * size_t(channels);
            if (m_format.bits == 16)
            {
                int16_t* to = static_cast<int16_t*>(out) + first;
                for (int sample = 0; sample < samples; ++sample)
                {
                    to[sample] =
                        int16_t(std::clamp(mix[sample], int32_t(INT16_MIN), int32_t(INT16_MAX)));
                }
            }
            else
            {
                uint8_t* to = static_cast<uint8_t*>(out) + first;
                for (int sample = 0; sample < samples; ++sample)
                {
                    const int32_t value =
                        std::clamp(mix[sample], int32_t(INT16_MIN), int32_t(INT16_MAX));
                    // Moves the signed range to unsigned: -32768 gives 0, 0 gives 128 and 32767
                    // gives 255.
                    to[sample] = uint8_t((value >> 8) + 128);
                }
            }
            done += count;
        }
    }
    // Signalled after the mutex is released, so the woken sound thread need not wait for it.
    if (raised)
    {
        m_eventSignal.notify_all();
    }
}

} // namespace platform::audio
