/*
 * These functions are the caller's side of a voice: they create it, give it a source, steer its
 * play and report on it. Each takes the mutex of the output's mixer, changes or reads the shared
 * state of the voice and returns; the mixer raises the events that follow. A source comes either
 * from SetVoiceFile or from SetVoiceType, SetVoiceAdpcmBlockSize and SetVoiceStream in that order,
 * followed by LoadVoiceBuffer for each refill. Where the load mutex is needed as well, it is taken
 * first. A null voice is accepted throughout and does nothing or yields a fixed answer.
 */
#include "platform/audio/Audio.h"

#include "platform/audio/Output.h"
#include "platform/audio/Voice.h"
#include "platform/audio/Wav.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace platform::audio
{

namespace
{

constexpr int kMaximumRate = 1000000;
constexpr int kDefaultRate = 22050;

using Guard = std::lock_guard<std::mutex>;

// The output pointer is const for the life of a voice, so it can be read here before the lock is
// held.
std::mutex& MutexOf(const Voice* voice)
{
    return voice->output->mixer.Mutex();
}

// Drops the events of the play that ends here and begins a new one.
void BeginPlay(Voice& voice)
{
    // LoadVoiceBuffer decodes without the mixer's mutex and compares this number afterwards to
    // find out whether its play is still the current one. The status and the remaining passes are
    // left to the caller.
    ++voice.play;
    voice.pendingBufferEnds = 0;
    voice.pendingEnd = false;
    voice.finishing = false;
    voice.cursor = 0;
}

// The PCM memory of the slots is kept, because a later load swaps it into the staging buffer and
// uses it again.
void ClearStream(Voice& voice)
{
    for (StreamSlot& slot : voice.slots)
    {
        slot.loaded = false;
        slot.frames = 0;
        slot.count = 0;
    }
    voice.nextLoad = 0;
    voice.playSlot = 0;
    voice.streamPlayed = 0;
    voice.streamStarted = false;
}

// Drops the pointer to the PCM but leaves the decoded storage alone; a caller that replaces that
// storage does so under the same lock, so the mixer cannot see a pointer to freed samples. Rate,
// type and layout stay as they are.
void ForgetSource(Voice& voice)
{
    voice.source = VoiceSource::None;
    voice.pcm = nullptr;
    voice.frames = 0;
    voice.fileIsAdpcm = false;
    voice.fileBlockSize = 1;
    voice.fileFramesPerBlock = 1;
    ClearStream(voice);
}

// The layout of raw stream data of a voice type; ADPCM is decoded to signed 16 bits.
PcmLayout LayoutOfType(uint32_t format, uint32_t flags)
{
    PcmLayout layout;
    layout.channels = (format & kFormatStereo) ? 2 : 1;
    const bool sixteen = (format & (kFormat16Bit | kFormatAdpcm)) != 0;
    layout.bytesPerSample = sixteen ? 2 : 1;
    const bool isSigned = (format & kFormatAdpcm) || (flags & kFlagSigned);
    // The mask flips the top bit, which moves the unsigned middle to zero: 0x80 ^ 0x80 = 0 for 8
    // bits and 0x8000 ^ 0x8000 = 0 for 16 bits.
    layout.xorMask = isSigned ? 0 : sixteen ? 0x8000 : 0x80;
    return layout;
}

// A trailing part of a PCM frame is not counted: 10 bytes of 16-bit stereo are 2 frames. An ADPCM
// block size too small for its header gives 0 frames.
uint32_t StreamFrames(const Voice& voice, uint32_t bytes)
{
    if (voice.format & kFormatAdpcm)
    {
        return AdpcmFrameCount(voice.layout.channels, voice.adpcmBlockSize, bytes);
    }
    return bytes / voice.layout.FrameBytes();
}

// Adds the bytes of finished buffers to the part of the current one already played. With 4096
// bytes finished and frame 512 reached in a slot of 1024 frames and 4096 bytes, the sum is 4096 +
// 2048 = 6144; a stream of 5000 bytes then reports 1144, as the position wraps at its length. A
// length of 0 means no wrapping.
uint32_t StreamPosition(const Voice& voice)
{
    uint64_t bytes = voice.streamPlayed;
    const StreamSlot& slot = voice.slots[voice.playSlot];
    if (slot.loaded && slot.frames > 0)
    {
        // The upper 32 bits of the cursor are whole frames. The cap keeps a cursor that has run
        // past the slot from counting more bytes than were loaded.
        const uint64_t frame = std::min<uint64_t>(voice.cursor >> 32, slot.frames);
        // Scaling by the loaded byte count gives a position in the caller's own data, which for
        // ADPCM is the compressed size and not that of the PCM in the slot.
        bytes += frame * slot.count / slot.frames;
    }
    return voice.streamLength == 0 ? uint32_t(bytes) : uint32_t(bytes % voice.streamLength);
}

// 11025 frames at a rate of 22050 are 500 ms. The rate is raised to at least 1 to avoid dividing
// by zero, and long results stop at INT32_MAX instead of turning negative.
int32_t Milliseconds(uint64_t frames, int rate)
{
    return int32_t(std::min<uint64_t>(frames * 1000 / uint64_t(std::max(rate, 1)), INT32_MAX));
}

// Decodes a WAV file's ADPCM data into frames of the voice's own; false when memory runs out.
bool DecodeFile(const uint8_t* file, const WavInfo& info, PcmStorage& decoded, uint32_t& frames)
{
    try
    {
        ImaAdpcmDecoder decoder;
        decoder.Reset(info.channels, info.blockSize, info.dataLength);
        // The decoder writes without knowing the size of the vector, so room for the largest
        // possible result is made first and the vector is cut to the real frame count afterwards.
        decoded.resize(ImaAdpcmDecoder::MaxFrames(info.channels, info.dataLength) * info.channels);
        frames = uint32_t(decoder.Decode(file + info.dataOffset, info.dataLength, decoded.data()));
        decoded.resize(size_t(frames) * info.channels);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

} // namespace

// Returns null when there is no output or no back end, or when the back end refuses. The back end
// is asked last, so a call without an output is not put to it. The caller owns the voice until
// ReleaseVoice.
Voice* AllocateVoice(Output* output, VoiceKind kind)
{
    AudioBackend* backend = Backend();
    if (output == nullptr || backend == nullptr || !backend->AllowVoice())
    {
        return nullptr;
    }
    auto* voice = new Voice(output, kind);
    Guard lock(output->mixer.Mutex());
    output->mixer.Add(voice);
    return voice;
}

// Once removed from the mixer the voice gets no new events, but a callback may still be running
// with its pointer. Deletion therefore waits for that callback, and the caller must not hold a
// lock which the callback needs.
void ReleaseVoice(Voice* voice)
{
    if (voice == nullptr)
    {
        return;
    }
    Output& output = *voice->output;
    {
        std::unique_lock<std::mutex> lock(output.mixer.Mutex());
        output.mixer.Remove(voice);
        if (voice->inFlight)
        {
            // A callback that releases its own voice runs on this very thread; waiting here for it
            // to return would never end.
            if (output.thread.IsCurrentThread())
            {
                voice->released = true; // the sound thread deletes it once the callback returns
                return;
            }
            // The wait gives up the mixer's mutex while it sleeps, so the sound thread can take it
            // to mark the delivery as done.
            output.mixer.DeliveredSignal().wait(lock, [voice] { return !voice->inFlight; });
        }
    }
    delete voice;
}

void SetVoiceUserData(Voice* voice, void* data)
{
    if (voice != nullptr)
    {
        Guard lock(MutexOf(voice));
        voice->userData = data;
    }
}

void* GetVoiceUserData(const Voice* voice)
{
    if (voice == nullptr)
    {
        return nullptr;
    }
    Guard lock(MutexOf(voice));
    return voice->userData;
}

// Puts the voice back to its defaults and drops its source, while the user data and both callbacks
// survive. Undelivered events are dropped without a call.
void InitVoice(Voice* voice)
{
    if (voice == nullptr)
    {
        return;
    }
    // Declared before the guards so that it is destroyed after them: the old samples are freed
    // with neither mutex held.
    PcmStorage decoded;
    Guard load(voice->loadMutex);
    {
        Guard lock(MutexOf(voice));
        BeginPlay(*voice);
        ForgetSource(*voice);
        decoded.swap(voice->decoded);
        voice->status = VoiceStatus::Done;
        voice->volume = 127;
        voice->pan = 64;
        voice->rate = kDefaultRate;
        voice->loopCount = 1;
        voice->loopStart = 0;
        voice->loopEnd = -1;
        voice->format = 0;
        voice->flags = 0;
        voice->adpcmBlockSize = 0;
        voice->layout = PcmLayout();
        voice->streamLength = 0;
        voice->bufferSize = 0;
    }
    // The decoder belongs to the load mutex, which is still held, so the mixer's mutex need not be
    // kept for this.
    voice->decoder.Reset(1, 4, 0);
}

// Whatever the outcome, the previous source is gone and the play is over; on failure the voice is
// left without a source. PCM is played straight from the caller's bytes, which must stay in place
// while the voice uses them. ADPCM is decoded into the voice, so those bytes are not needed
// afterwards. The type stored by SetVoiceType does not change.
bool SetVoiceFile(Voice* voice, const void* bytes, uint32_t size)
{
    if (voice == nullptr)
    {
        return false;
    }
    WavInfo info;
    const bool parsed = ParseWav(bytes, size, info);
    const auto* file = static_cast<const uint8_t*>(bytes);
    const bool adpcm = parsed && info.format == kWavFormatImaAdpcm;
    PcmStorage decoded;
    uint32_t decodedFrames = 0;
    // Parsing and decoding work on locals before a lock is taken, so a long file does not hold up
    // the mixer.
    const bool playable = parsed && (!adpcm || DecodeFile(file, info, decoded, decodedFrames));

    Guard load(voice->loadMutex);
    Guard lock(MutexOf(voice));
    BeginPlay(*voice);
    voice->status = VoiceStatus::Done;
    ForgetSource(*voice);
    // The old samples move into the local and are freed after the guards. For PCM or a failed file
    // the voice is left with empty storage.
    voice->decoded.swap(decoded);
    if (!playable)
    {
        return false;
    }
    voice->source = VoiceSource::Memory;
    // The file's rate replaces the one set before, so a caller who wants another must set it after
    // the file. The parser has already limited it to 1 to 1000000.
    voice->rate = int(info.rate);
    voice->layout.channels = info.channels;
    if (adpcm)
    {
        voice->layout.bytesPerSample = 2;
        voice->layout.xorMask = 0;
        voice->pcm = BytesOf(voice->decoded);
        voice->frames = decodedFrames;
        voice->fileIsAdpcm = true;
        voice->fileBlockSize = info.blockSize;
        voice->fileFramesPerBlock = AdpcmFramesPerBlock(info.channels, info.blockSize);
    }
    else
    {
        voice->layout.bytesPerSample = info.bits / 8;
        voice->layout.xorMask = info.bits == 8 ? 0x80 : 0;
        voice->pcm = file + info.dataOffset;
        voice->frames = info.sampleCount;
    }
    return true;
}

// Only stores the words. A stream's layout is derived from them in SetVoiceStream, so the type has
// to be set before that call.
void SetVoiceType(Voice* voice, uint32_t format, uint32_t flags)
{
    if (voice != nullptr)
    {
        Guard lock(MutexOf(voice));
        voice->format = format;
        voice->flags = flags;
    }
}

void GetVoiceType(const Voice* voice, uint32_t* format, uint32_t* flags)
{
    uint32_t voiceFormat = 0;
    uint32_t voiceFlags = 0;
    if (voice != nullptr)
    {
        Guard lock(MutexOf(voice));
        voiceFormat = voice->format;
        voiceFlags = voice->flags;
    }
    if (format != nullptr)
    {
        *format = voiceFormat;
    }
    if (flags != nullptr)
    {
        *flags = voiceFlags;
    }
}

uint32_t GetVoiceAdpcmBlockSize(const Voice* voice)
{
    if (voice == nullptr)
    {
        return 0;
    }
    Guard lock(MutexOf(voice));
    return voice->adpcmBlockSize;
}

void SetVoiceAdpcmBlockSize(Voice* voice, uint32_t bytes)
{
    if (voice != nullptr)
    {
        Guard lock(MutexOf(voice));
        voice->adpcmBlockSize = bytes;
    }
}

// Prepares an empty stream; it stays Done until the first buffer is loaded or StartVoice is
// called. Both lengths are in bytes of the caller's data. The load mutex is held to the end so
// that no load can use the decoder between the new settings and its reset.
void SetVoiceStream(Voice* voice, uint32_t dataLength, uint32_t bufferSize)
{
    if (voice == nullptr)
    {
        return;
    }
    Guard load(voice->loadMutex);
    uint32_t channels;
    uint32_t blockSize;
    {
        Guard lock(MutexOf(voice));
        BeginPlay(*voice);
        ForgetSource(*voice);
        voice->status = VoiceStatus::Done;
        voice->source = VoiceSource::Stream;
        voice->layout = LayoutOfType(voice->format, voice->flags);
        voice->streamLength = dataLength;
        voice->bufferSize = bufferSize;
        channels = voice->layout.channels;
        blockSize = voice->adpcmBlockSize;
    }
    voice->decoder.Reset(channels, blockSize, dataLength);
}

// Returns the slot to be filled next, or -1 while that slot still holds sound or the voice is no
// stream. The slots are filled in turn, so the other one is not offered even if it is empty.
int GetVoiceBufferReady(const Voice* voice)
{
    if (voice == nullptr)
    {
        return -1;
    }
    Guard lock(MutexOf(voice));
    if (voice->source != VoiceSource::Stream || voice->slots[voice->nextLoad].loaded)
    {
        return -1;
    }
    return voice->nextLoad;
}

// Works in three steps: it checks the slot under the mixer's mutex, converts the data without it,
// then locks again and hands the result over. The load mutex spans all three, since ADPCM decoding
// and the staging memory serve one load at a time. A slot that is still loaded is left untouched.
void LoadVoiceBuffer(Voice* voice, int index, const void* data, uint32_t count)
{
    if (voice == nullptr || index < 0 || index > 1 || (data == nullptr && count > 0))
    {
        return;
    }
    Guard load(voice->loadMutex);
    uint32_t play;
    bool adpcm;
    PcmLayout layout;
    {
        Guard lock(MutexOf(voice));
        if (voice->source != VoiceSource::Stream || voice->slots[index].loaded)
        {
            return;
        }
        play = voice->play;
        adpcm = (voice->format & kFormatAdpcm) != 0;
        layout = voice->layout;
    }
    PcmStorage& staging = voice->staging;
    uint32_t frames;
    if (adpcm)
    {
        staging.resize(ImaAdpcmDecoder::MaxFrames(layout.channels, count) * layout.channels);
        frames = uint32_t(
            voice->decoder.Decode(static_cast<const uint8_t*>(data), count, staging.data()));
    }
    else
    {
        // Rounds up to whole 16-bit words: 5 bytes need 3 words.
        staging.resize((size_t(count) + 1) / 2);
        if (count > 0)
        {
            std::memcpy(staging.data(), data, count);
        }
        frames = count / layout.FrameBytes();
    }

    Guard lock(MutexOf(voice));
    StreamSlot& slot = voice->slots[index];
    // StartVoice and EndVoice take only the mixer's mutex and can therefore run during the
    // conversion. InitVoice, SetVoiceFile and SetVoiceStream wait for the load mutex.
    if (voice->play != play || voice->source != VoiceSource::Stream || slot.loaded)
    {
        return; // a new play began meanwhile
    }
    // The swap costs no copy under the lock and hands the slot's old memory to the next load.
    slot.pcm.swap(staging);
    slot.frames = frames;
    slot.count = count;
    slot.loaded = true;
    voice->nextLoad = index ^ 1;
    // The first buffer decides which slot is played first. Later ones must not touch the status,
    // or a refill would wake a voice that was stopped.
    if (!voice->streamStarted)
    {
        voice->streamStarted = true;
        voice->playSlot = index;
        voice->status = VoiceStatus::Playing;
    }
}

// Plays from the start of a file, or from the start of the stream slot whose turn it is; loaded
// slots are kept.
void StartVoice(Voice* voice)
{
    if (voice == nullptr)
    {
        return;
    }
    bool finished;
    {
        Guard lock(MutexOf(voice));
        BeginPlay(*voice);
        voice->passesLeft = voice->loopCount;
        voice->status = VoiceStatus::Playing;
        // With nothing to play, the voice still takes the normal way out: it is marked as
        // finishing, and the end event is left for delivery instead of being called from here.
        finished = voice->source == VoiceSource::None ||
                   (voice->source == VoiceSource::Memory && voice->frames == 0);
        if (voice->source == VoiceSource::Stream)
        {
            voice->streamStarted = true;
        }
        if (finished)
        {
            voice->finishing = true;
            voice->pendingEnd = true;
        }
    }
    if (finished)
    {
        // Signalled after the lock is gone, so the woken thread does not run straight into a held
        // mutex.
        voice->output->mixer.EventSignal().notify_all();
    }
}

// Keeps the cursor, so ResumeVoice goes on from the same frame. A finishing voice is left alone
// because its end is already under way.
void StopVoice(Voice* voice)
{
    if (voice != nullptr)
    {
        Guard lock(MutexOf(voice));
        if (voice->status == VoiceStatus::Playing && !voice->finishing)
        {
            voice->status = VoiceStatus::Stopped;
        }
    }
}

void ResumeVoice(Voice* voice)
{
    if (voice != nullptr)
    {
        Guard lock(MutexOf(voice));
        if (voice->status == VoiceStatus::Stopped)
        {
            voice->status = VoiceStatus::Playing;
        }
    }
}

// Ends the play without an end callback, as BeginPlay drops the pending events; a callback already
// running is not waited for. A file stays attached and can be started again, while a stream needs
// a new SetVoiceStream.
void EndVoice(Voice* voice)
{
    if (voice == nullptr)
    {
        return;
    }
    Guard lock(MutexOf(voice));
    BeginPlay(*voice);
    voice->status = VoiceStatus::Done;
    if (voice->source == VoiceSource::Stream)
    {
        ForgetSource(*voice); // a refill that comes late finds no stream to load into
    }
}

VoiceStatus GetVoiceStatus(const Voice* voice)
{
    if (voice == nullptr)
    {
        return VoiceStatus::Done;
    }
    Guard lock(MutexOf(voice));
    // A voice counts as playing until its callback has returned, even if EndVoice was called
    // inside that callback and has already set Done.
    if (voice->finishing || (voice->inFlight && voice->status == VoiceStatus::Done))
    {
        return VoiceStatus::Playing;
    }
    return voice->status;
}

void SetVoiceVolume(Voice* voice, int volume)
{
    if (voice != nullptr)
    {
        Guard lock(MutexOf(voice));
        voice->volume = std::clamp(volume, 0, 127);
    }
}

int GetVoiceVolume(const Voice* voice)
{
    if (voice == nullptr)
    {
        return 0;
    }
    Guard lock(MutexOf(voice));
    return voice->volume;
}

void SetVoicePan(Voice* voice, int pan)
{
    if (voice != nullptr)
    {
        Guard lock(MutexOf(voice));
        voice->pan = std::clamp(pan, 0, 127);
    }
}

int GetVoicePan(const Voice* voice)
{
    if (voice == nullptr)
    {
        return 0;
    }
    Guard lock(MutexOf(voice));
    return voice->pan;
}

void SetVoicePlaybackRate(Voice* voice, int rate)
{
    if (voice != nullptr)
    {
        Guard lock(MutexOf(voice));
        voice->rate = std::clamp(rate, 1, kMaximumRate);
    }
}

int GetVoicePlaybackRate(const Voice* voice)
{
    if (voice == nullptr)
    {
        return 0;
    }
    Guard lock(MutexOf(voice));
    return voice->rate;
}

void SetVoiceLoopCount(Voice* voice, int count)
{
    if (voice != nullptr)
    {
        Guard lock(MutexOf(voice));
        // A negative count becomes 1 and 0 is stored as given. The remaining passes are set too,
        // so a change during a play starts the count afresh.
        voice->loopCount = count < 0 ? 1 : count;
        voice->passesLeft = voice->loopCount;
    }
}

int GetVoiceLoopCount(const Voice* voice)
{
    if (voice == nullptr)
    {
        return 0;
    }
    Guard lock(MutexOf(voice));
    return voice->loopCount;
}

// The bounds are stored unchecked and outlast a change of source; InitVoice sets them back to 0
// and -1.
void SetVoiceLoopBlock(Voice* voice, int32_t start, int32_t end)
{
    if (voice != nullptr)
    {
        Guard lock(MutexOf(voice));
        voice->loopStart = start;
        voice->loopEnd = end;
    }
}

uint32_t GetVoicePosition(const Voice* voice)
{
    if (voice == nullptr)
    {
        return 0;
    }
    Guard lock(MutexOf(voice));
    switch (voice->source)
    {
    case VoiceSource::Memory:
        // The cursor is capped at the end of the file before it is turned into a byte position of
        // the file's own data.
        return BytePositionOfFrame(*voice, std::min(uint32_t(voice->cursor >> 32), voice->frames));
    case VoiceSource::Stream:
        return StreamPosition(*voice);
    case VoiceSource::None:
        break;
    }
    return 0;
}

// Moves only a file in memory; for a stream the call has no effect. The shift clears the fraction,
// so play goes on at an exact frame.
void SetVoicePosition(Voice* voice, uint32_t bytes)
{
    if (voice != nullptr)
    {
        Guard lock(MutexOf(voice));
        if (voice->source == VoiceSource::Memory)
        {
            voice->cursor = uint64_t(FrameOfBytePosition(*voice, bytes)) << 32;
        }
    }
}

// Both times are taken under one lock and use the current playback rate, so changing the rate
// changes them: 44100 frames are 2000 ms at 22050 and 1000 ms at 44100.
void GetVoicePositionMs(const Voice* voice, int32_t* total, int32_t* current)
{
    uint64_t totalFrames = 0;
    uint64_t currentFrames = 0;
    int rate = 1;
    if (voice != nullptr)
    {
        Guard lock(MutexOf(voice));
        rate = voice->rate;
        if (voice->source == VoiceSource::Memory)
        {
            totalFrames = voice->frames;
            currentFrames = std::min<uint64_t>(voice->cursor >> 32, voice->frames);
        }
        else if (voice->source == VoiceSource::Stream)
        {
            totalFrames = StreamFrames(*voice, voice->streamLength);
            currentFrames = StreamFrames(*voice, StreamPosition(*voice));
        }
    }
    if (total != nullptr)
    {
        *total = Milliseconds(totalFrames, rate);
    }
    if (current != nullptr)
    {
        *current = Milliseconds(currentFrames, rate);
    }
}

void SetVoicePositionMs(Voice* voice, int32_t milliseconds)
{
    if (voice != nullptr)
    {
        Guard lock(MutexOf(voice));
        if (voice->source == VoiceSource::Memory)
        {
            // At a rate of 22050, 500 ms is frame 11025. Negative times go to the start and times
            // past the end to the end.
            const uint64_t frame =
                uint64_t(std::max(milliseconds, int32_t(0))) * uint64_t(voice->rate) / 1000;
            voice->cursor = std::min<uint64_t>(frame, voice->frames) << 32;
        }
    }
}

// The smallest step of a byte position: a block for ADPCM, a frame for PCM. It is at least 1 for
// an existing voice, even if a stream's block size was never set.
uint32_t GetVoiceGranularity(const Voice* voice)
{
    if (voice == nullptr)
    {
        return 0;
    }
    Guard lock(MutexOf(voice));
    if (voice->source == VoiceSource::Memory && voice->fileIsAdpcm)
    {
        return voice->fileBlockSize;
    }
    if (voice->source == VoiceSource::Stream && (voice->format & kFormatAdpcm))
    {
        return std::max(voice->adpcmBlockSize, 1u);
    }
    return voice->layout.FrameBytes();
}

void SetVoiceEndCallback(Voice* voice, VoiceCallback callback)
{
    if (voice != nullptr)
    {
        Guard lock(MutexOf(voice));
        voice->endCallback = callback;
    }
}

void SetVoiceBufferEndCallback(Voice* voice, VoiceCallback callback)
{
    if (voice != nullptr)
    {
        Guard lock(MutexOf(voice));
        voice->bufferEndCallback = callback;
    }
}

} // namespace platform::audio
