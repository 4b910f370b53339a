#pragma once

// The sound library the engine plays through: a digital output opened for a rate, sample size and
// channel count, voices that play a WAV file held in memory or a stream fed through two buffers,
// and the master volume. The sound is made by our own mixer; where it goes (a sound device, or a
// buffer a test reads) is the installed back end's business (AudioBackend.h).
//
// Threads: every call may be made from any thread. Callbacks run on the output's sound thread,
// with no lock of this layer held, so a callback may call anything here (end a voice, start one,
// load a stream buffer). No call waits for the sound thread, except releasing a voice and closing
// the output, which wait for a callback of that voice that is running at that moment (so nobody
// may hold, around those two calls, a lock that such a callback takes).
//
// A null output or voice is accepted everywhere and answers with nothing: no sound, status done,
// zero values.

#include <cstdint>
#include <string>

namespace platform::audio
{

struct Output;
struct Voice;

// Library life. Outputs open only between Startup and the matching Shutdown; both nest.
void Startup();
void Shutdown();

// Preferences, read when an output opens.
enum class Preference
{
    // Voices the output makes room for up front, so that allocating that many never grows its
    // tables while it plays (more may still be allocated).
    VoiceCount = 1,
    // The kind of driver an output opens: a DriverKind.
    DriverKind = 15,
    // Frames of the device's own buffer; 0 takes the default (1024).
    DeviceBufferFrames = 18,
};
// Returns the previous value.
int32_t SetPreference(Preference preference, int32_t value);
int32_t GetPreference(Preference preference);

// Two driver kinds, for callers that try one and fall back to the other. Both reach the same
// device; each back end describes them in its own words.
enum class DriverKind
{
    Direct = 0,
    Basic = 1,
};

struct OutputFormat
{
    int rate = 0;     // frames per second
    int bits = 0;     // 8 or 16
    int channels = 0; // 1 or 2
};

// Opens the digital output on the installed back end with the driver kind of the preference.
// Null when the library is not started, there is no back end, the format is not one of the above
// or the back end refuses it.
Output* OpenOutput(const OutputFormat& format);
// Stops the sound, then the sound thread, and frees voices that are left. Not from a callback.
void CloseOutput(Output* output);
// The back end's description of the driver it opened.
std::string GetOutputDescription(const Output* output);
OutputFormat GetOutputFormat(const Output* output);

// Release pauses every voice except movie voices, leaving the device running; voices keep their
// state and go on from where they were at Reacquire. Both are idempotent: a second release is
// undone by one reacquire.
void ReleaseOutput(Output* output);
void ReacquireOutput(Output* output);
bool IsOutputReleased(const Output* output);

// 0..127 (values outside are clamped); 127 after opening.
void SetMasterVolume(Output* output, int volume);
int GetMasterVolume(const Output* output);

// Voice formats (SetVoiceType): bits that combine, and the signed-data flag.
inline constexpr uint32_t kFormat16Bit = 1;
inline constexpr uint32_t kFormatStereo = 2;
inline constexpr uint32_t kFormatAdpcm = 4; // IMA ADPCM, 4 bits a sample, decoded to 16 bits
inline constexpr uint32_t kFlagSigned = 1;

// Bytes of each of a stream's two buffers for a rate and format: a quarter of a second of
// sound, in whole 4096-byte pages.
uint32_t GetMinimumBufferSize(const Output* output, int rate, uint32_t format);

enum class VoiceKind
{
    Engine,
    // A movie's sound: it plays on while the output is released.
    Movie,
};

// Status of a voice. Done: fresh, finished (after its end callback returned) or ended. Stopped:
// paused by StopVoice. Playing: anything else, so also a voice that has finished but whose end
// callback has not yet returned, and one that would be done while a callback of it runs.
enum class VoiceStatus
{
    Done = 2,
    Playing = 4,
    Stopped = 8,
};

using VoiceCallback = void (*)(Voice* voice);

// Null when the back end refuses a voice.
Voice* AllocateVoice(Output* output, VoiceKind kind = VoiceKind::Engine);
void ReleaseVoice(Voice* voice);

// One pointer of the caller's, kept with the voice until it is released.
void SetVoiceUserData(Voice* voice, void* data);
void* GetVoiceUserData(const Voice* voice);

// Ends the voice silently and resets it for a new play: no source, 8-bit mono at 22050 Hz,
// volume 127, pan 64, loop count 1, loop block 0 to -1. Callbacks and user data stay.
void InitVoice(Voice* voice);

// Plays a whole WAV file held by the caller, who keeps the bytes unchanged until the voice plays
// something else or is released (IMA ADPCM data is decoded into memory of the voice's own). Takes
// the file's rate and format. False, leaving the voice without a source, when the bytes are not a
// WAV file this layer plays.
bool SetVoiceFile(Voice* voice, const void* bytes, uint32_t size);

// Streams. The caller sets the type and rate, then the stream, then loads buffers: the first
// buffer loaded into a fresh voice starts it. Buffers play in the order they were loaded; each
// finished buffer is reported by the buffer-end callback, and a buffer shorter than the buffer
// size (0 bytes included) ends the voice once it has played. With no buffer loaded a stream
// voice plays silence and waits. Looping is the caller's: the stream plays what it is given.
void SetVoiceType(Voice* voice, uint32_t format, uint32_t flags);
void GetVoiceType(const Voice* voice, uint32_t* format, uint32_t* flags);
void SetVoiceAdpcmBlockSize(Voice* voice, uint32_t bytes);
uint32_t GetVoiceAdpcmBlockSize(const Voice* voice);
// Makes the voice a stream of dataLength bytes (where ADPCM blocks start again after a wrap)
// fed through two buffers of bufferSize bytes.
void SetVoiceStream(Voice* voice, uint32_t dataLength, uint32_t bufferSize);
// The buffer to fill next: 0, then 1, then 0 again as they are played; -1 when it is still
// waiting to be played, or the voice is not a stream.
int GetVoiceBufferReady(const Voice* voice);
// Copies count bytes into buffer index (the caller may reuse its memory at once).
void LoadVoiceBuffer(Voice* voice, int index, const void* data, uint32_t count);

// Start plays from the beginning: a voice without a source is done at once, its end callback
// included. Stop pauses a playing voice; Resume continues a stopped one. End stops the voice
// silently: no end callback, and callbacks not yet delivered are dropped; a stream voice also
// drops its stream, so that buffers loaded after it are ignored.
void StartVoice(Voice* voice);
void StopVoice(Voice* voice);
void ResumeVoice(Voice* voice);
void EndVoice(Voice* voice);
VoiceStatus GetVoiceStatus(const Voice* voice);

// Volume and pan 0..127 (clamped); pan 64 is the centre.
void SetVoiceVolume(Voice* voice, int volume);
int GetVoiceVolume(const Voice* voice);
void SetVoicePan(Voice* voice, int pan);
int GetVoicePan(const Voice* voice);
// Frames per second, clamped to 1..1000000.
void SetVoicePlaybackRate(Voice* voice, int rate);
int GetVoicePlaybackRate(const Voice* voice);
// 0 plays without end, n plays n times. Ignored by streams.
void SetVoiceLoopCount(Voice* voice, int count);
int GetVoiceLoopCount(const Voice* voice);
// Bytes of the data: later passes start at start, every pass but the last ends at end (-1: the
// end of the data). Ignored by streams.
void SetVoiceLoopBlock(Voice* voice, int32_t start, int32_t end);

// Positions in bytes of the data (for a stream: of the data played since its start, counted
// within the stream's length) and in milliseconds.
uint32_t GetVoicePosition(const Voice* voice);
void SetVoicePosition(Voice* voice, uint32_t bytes);
void GetVoicePositionMs(const Voice* voice, int32_t* total, int32_t* current);
void SetVoicePositionMs(Voice* voice, int32_t milliseconds);
// The step of byte positions: one frame, or one ADPCM block.
uint32_t GetVoiceGranularity(const Voice* voice);

// The end callback runs once a voice has finished by itself; the buffer-end callback once a
// stream buffer has played.
void SetVoiceEndCallback(Voice* voice, VoiceCallback callback);
void SetVoiceBufferEndCallback(Voice* voice, VoiceCallback callback);

} // namespace platform::audio
