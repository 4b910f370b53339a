#pragma once

// Movies as the engine plays them: a file opened by host path, its size, a decoder that turns
// each video frame into pixels of the display's layout at the movie's own size, a rewind to the
// start, and its sound handed to a sink as it is met. Decoding runs on the caller's thread, inside
// the calls below; nothing here runs a thread of its own or keeps time: the caller paces frames.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::movie
{

// The pixels a frame is decoded into: 16, 24 or 32 bits with these channel masks.
struct FrameLayout
{
    uint32_t bitsPerPixel;
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
};

// Width x height pixels of the decoder's layout, rows pitch bytes apart.
struct FrameBuffer
{
    uint8_t* pixels;
    int32_t pitch;
    int32_t width;
    int32_t height;
};

// Where a movie's sound goes: 16-bit signed samples, channels interleaved, at the sink's rate.
class SoundSink
{
public:
    virtual ~SoundSink() = default;
    virtual int32_t Rate() const = 0;
    virtual int32_t Channels() const = 0;
    virtual void Write(const int16_t* samples, size_t frames) = 0;
    // Playback of what was written: running, halted, or forgotten (after a rewind).
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Flush() = 0;
};

enum class ReadResult
{
    Frame, // a new frame is ready to convert
    End,   // the movie is over
    Error,
};

class Movie
{
public:
    virtual ~Movie() = default;

    // 0, or the decoding library's negative error code.
    virtual int32_t Open(const std::string& hostPath) = 0;
    // Negative (the library's error code) when the file has no video stream, else 0.
    virtual int32_t FindVideo() = 0;
    virtual bool IsSeekable() const = 0;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    // The time between frames, in milliseconds; 0 when the file does not say.
    virtual uint32_t FrameDuration() const = 0;
    // Prepares decoding into layout; 0, or a negative error code.
    virtual int32_t CreateDecoder(const FrameLayout& layout) = 0;
    virtual bool SeekToStart() = 0;
    // Reads on to the next video frame, writing the sound met on the way to the sink. time is the
    // frame's time in milliseconds from the movie's start.
    virtual ReadResult ReadFrame(uint32_t& time) = 0;
    // The frame read last, in the decoder's layout, into the buffer (the movie's size).
    virtual void ConvertFrame(const FrameBuffer& target) = 0;
    // Null: the sound is dropped. The sink stays the caller's.
    virtual void SetSoundSink(SoundSink* sink) = 0;
};

class MovieBackend
{
public:
    virtual ~MovieBackend() = default;
    // A new movie, not yet opened; null when the back end cannot make one.
    virtual std::unique_ptr<Movie> CreateMovie() = 0;
};

// The back end in use, or null when none is installed (no movie can be made).
MovieBackend* Backend();
// Installs a back end (null: none) and returns the one it replaces. The caller keeps the object
// alive until it is replaced.
MovieBackend* InstallBackend(MovieBackend* backend);

} // namespace platform::movie
