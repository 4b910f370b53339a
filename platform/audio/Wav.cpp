/*
 * Finds the format and the sound bytes of a RIFF/WAV file and counts its frames. The chunk walk
 * sees the file only through a reader callback, and the overload for a file in memory wraps its
 * bytes in such a reader and runs the same walk. The "fmt " fields are checked before they are
 * stored, and the later divisions by the block size rely on that. Results are gathered in a local
 * and reach the caller only on success.
 */
#include "platform/audio/Wav.h"

#include <algorithm>
#include <cstring>

namespace platform::audio
{

namespace
{

constexpr uint32_t kRiffHeaderSize = 12;
constexpr uint32_t kChunkHeaderSize = 8;
constexpr uint32_t kFmtMinimumSize = 16;
// Equal to the highest playback rate a voice accepts, so a parsed rate fits a voice unchanged.
constexpr uint32_t kMaximumRate = 1000000;

uint16_t Word(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

// Built byte by byte, so neither alignment nor the byte order of the machine matters. The casts
// come before the shifts because a top byte of 0x80 or more shifted by 24 would not fit an int.
uint32_t Dword(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

bool ReadExactly(const WavReader& read, uint32_t offset, void* bytes, uint32_t count)
{
    return read(offset, bytes, count) == count;
}

// Checks the "fmt " fields and fills the format part of info.
bool TakeFormat(const uint8_t* fmt, WavInfo& info)
{
    const uint16_t format = Word(fmt);
    const uint16_t channels = Word(fmt + 2);
    const uint32_t rate = Dword(fmt + 4);
    const uint16_t blockSize = Word(fmt + 12);
    const uint16_t bits = Word(fmt + 14);
    if (channels < 1 || channels > 2 || rate < 1 || rate > kMaximumRate)
    {
        return false;
    }
    if (format == kWavFormatPcm)
    {
        // The block size must agree with the other fields: 16-bit stereo needs 2 * 16 / 8 = 4.
        // This also rules out a block size of 0.
        if ((bits != 8 && bits != 16) || blockSize != channels * bits / 8)
        {
            return false;
        }
    }
    else if (format == kWavFormatImaAdpcm)
    {
        // Every block is a header of 4 bytes a channel and groups of 4 bytes a channel.
        const uint32_t unit = 4u * channels;
        // For stereo the unit is 8, so blocks of 1024 bytes pass and blocks of 1020 are refused.
        if (bits != 4 || blockSize < unit || blockSize % unit != 0)
        {
            return false;
        }
    }
    else
    {
        return false;
    }
    info.format = format;
    info.channels = channels;
    info.rate = rate;
    info.blockSize = blockSize;
    info.bits = bits;
    return true;
}

} // namespace

uint32_t AdpcmFramesPerBlock(uint32_t channels, uint32_t blockSize)
{
    return AdpcmFrameCount(channels, blockSize, blockSize);
}

uint32_t AdpcmFrameCount(uint32_t channels, uint32_t blockSize, uint32_t dataLength)
{
    const uint32_t unit = 4u * channels;
    // Also keeps a block size of 0 away from the division below.
    if (channels < 1 || blockSize < unit)
    {
        return 0;
    }
    // The block header holds the first frame; each data byte holds two samples of a channel. A
    // stereo group is only whole with both channels' four bytes.
    auto framesIn = [&](uint32_t bytes) -> uint64_t
    {
        if (bytes < unit)
        {
            return 0;
        }
        const uint32_t data = bytes - unit;
        // A mono block of 256 bytes has 252 data bytes and gives 1 + 504 = 505 frames. A stereo
        // block of 512 has 63 whole groups and gives 1 + 63 * 8 = 505 as well.
        return 1 + (channels == 1 ? uint64_t(data) * 2 : uint64_t(data / unit) * 8);
    };
    // 600 bytes of mono blocks of 256 are two whole blocks and 88 bytes over: 2 * 505 + 1 + 84 * 2
    // = 1179 frames. A remainder shorter than a block header adds none.
    const uint64_t frames =
        uint64_t(dataLength / blockSize) * framesIn(blockSize) + framesIn(dataLength % blockSize);
    return static_cast<uint32_t>(std::min<uint64_t>(frames, UINT32_MAX));
}

bool ParseWav(const WavReader& read, uint32_t length, WavInfo& info)
{
    uint8_t riff[kRiffHeaderSize];
    if (length < kRiffHeaderSize || !ReadExactly(read, 0, riff, kRiffHeaderSize) ||
        std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
    {
        return false;
    }
    // A RIFF size larger than the file counts up to the end of the file.
    const uint64_t riffEnd = std::min<uint64_t>(uint64_t(Dword(riff + 4)) + 8, length);

    WavInfo found;
    bool haveFormat = false;
    bool haveData = false;
    uint64_t position = kRiffHeaderSize;
    // The chunks may come in either order, and others are skipped. The walk stops once both are
    // found, so damage behind them does not matter.
    while (position + kChunkHeaderSize <= riffEnd && !(haveFormat && haveData))
    {
        uint8_t header[kChunkHeaderSize];
        if (!ReadExactly(read, static_cast<uint32_t>(position), header, kChunkHeaderSize))
        {
            return false;
        }
        const uint32_t size = Dword(header + 4);
        // Kept in 64 bits, since adding a chunk size near 4 GB would wrap in 32 and slip past the
        // check against the end.
        const uint64_t body = position + kChunkHeaderSize;
        if (body + size > riffEnd)
        {
            return false;
        }
        if (std::memcmp(header, "fmt ", 4) == 0 && !haveFormat)
        {
            uint8_t fmt[kFmtMinimumSize];
            // A longer chunk is accepted, but only its first 16 bytes are read.
            if (size < kFmtMinimumSize ||
                !ReadExactly(read, static_cast<uint32_t>(body), fmt, kFmtMinimumSize) ||
                !TakeFormat(fmt, found))
            {
                return false;
            }
            haveFormat = true;
        }
        else if (std::memcmp(header, "data", 4) == 0 && !haveData)
        {
            found.dataOffset = static_cast<uint32_t>(body);
            found.dataLength = size;
            haveData = true;
        }
        // Chunks are padded to an even size; the pad of the last one may be missing.
        position = body + size + (size & 1u);
    }
    if (!haveFormat || !haveData)
    {
        return false;
    }
    if (found.format == kWavFormatPcm)
    {
        // Cuts an incomplete last frame: 1003 bytes with frames of 4 become 1000 bytes and 250
        // frames.
        found.dataLength -= found.dataLength % found.blockSize;
        found.sampleCount = found.dataLength / found.blockSize;
    }
    else
    {
        found.sampleCount = AdpcmFrameCount(found.channels, found.blockSize, found.dataLength);
    }
    info = found;
    return true;
}

bool ParseWav(const void* bytes, uint32_t size, WavInfo& info)
{
    if (bytes == nullptr)
    {
        return false;
    }
    const auto* data = static_cast<const uint8_t*>(bytes);
    const WavReader read = [data, size](uint32_t offset, void* out, uint32_t count) -> uint32_t
    {
        if (offset >= size)
        {
            return 0;
        }
        // The check above keeps the subtraction from going below zero. A request for 16 bytes at
        // offset 90 of 100 delivers 10, which ReadExactly reports as a failure.
        const uint32_t delivered = std::min(count, size - offset);
        std::memcpy(out, data + offset, delivered);
        return delivered;
    };
    return ParseWav(read, size, info);
}

} // namespace platform::audio
