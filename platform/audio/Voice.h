#pragma once

// The state of one voice. Everything but the loader part is guarded by the mutex of the output's
// mixer; the loader part (the ADPCM decoder of a stream and its staging memory) by the voice's own
// load mutex, which is taken before the mixer's when both are needed.

#include "platform/audio/Audio.h"
#include "platform/audio/ImaAdpcm.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace platform::audio
{

// PCM as the mixer reads it.
struct PcmLayout
{
    uint32_t bytesPerSample = 1; // 1 or 2
    uint32_t channels = 1;
    uint32_t xorMask = 0x80; // turns unsigned samples into signed ones (0 for signed data)

    uint32_t FrameBytes() const { return bytesPerSample * channels; }
};

// PCM bytes kept in 16-bit words, so that decoded ADPCM is written as samples and any PCM is read
// as bytes.
using PcmStorage = std::vector<int16_t>;

inline const uint8_t* BytesOf(const PcmStorage& storage)
{
    return reinterpret_cast<const uint8_t*>(storage.data());
}

// One of a stream's two buffers, held as PCM (ADPCM is decoded when it is loaded).
struct StreamSlot
{
    PcmStorage pcm;
    uint32_t frames = 0;
    uint32_t count = 0; // bytes the caller loaded
    bool loaded = false;
};

enum class VoiceSource
{
    None,
    Memory,
    Stream,
};

struct Voice
{
    Voice(Output* owner, VoiceKind voiceKind) : output(owner), kind(voiceKind) {}

    Output* const output;
    const VoiceKind kind;
    void* userData = nullptr;
    VoiceCallback endCallback = nullptr;
    VoiceCallback bufferEndCallback = nullptr;

    // The play: a new one begins at every init, start and end; events of an earlier one are
    // dropped. A voice that finished by itself is "finishing" until its end callback returned.
    uint32_t play = 0;
    VoiceStatus status = VoiceStatus::Done;
    bool finishing = false;

    int volume = 127;
    int pan = 64;
    int rate = 22050;
    int loopCount = 1;
    int32_t loopStart = 0;
    int32_t loopEnd = -1;
    uint32_t format = 0;
    uint32_t flags = 0;
    uint32_t adpcmBlockSize = 0;

    VoiceSource source = VoiceSource::None;
    PcmLayout layout;
    // A WAV file in memory: its PCM (the caller's bytes, or the decoded ADPCM below).
    const uint8_t* pcm = nullptr;
    uint32_t frames = 0;
    PcmStorage decoded;
    // Byte positions of a file in memory count in its own data: frames, or ADPCM blocks.
    bool fileIsAdpcm = false;
    uint32_t fileBlockSize = 1;
    uint32_t fileFramesPerBlock = 1;

    StreamSlot slots[2];
    int nextLoad = 0;
    int playSlot = 0;
    uint32_t streamLength = 0;
    uint32_t bufferSize = 0;
    uint32_t streamPlayed = 0;  // bytes of finished buffers, within the stream's length
    bool streamStarted = false; // the first buffer loaded starts the stream

    // Frames in 32.32 fixed point.
    uint64_t cursor = 0;
    int passesLeft = 1;

    // Events raised by the mixer and not yet delivered, and the one being delivered.
    int pendingBufferEnds = 0;
    bool pendingEnd = false;
    bool inFlight = false;
    // Released while its callback ran on the sound thread: deleted once the callback returns.
    bool released = false;

    std::mutex loadMutex;
    ImaAdpcmDecoder decoder;
    PcmStorage staging;
};

} // namespace platform::audio
