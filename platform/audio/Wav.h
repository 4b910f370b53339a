#pragma once

// The RIFF/WAV reader: PCM with 8 or 16 bits, IMA ADPCM, mono or stereo.

#include <cstdint>
#include <functional>

namespace platform::audio
{

inline constexpr uint16_t kWavFormatPcm = 1;
inline constexpr uint16_t kWavFormatImaAdpcm = 0x11;

struct WavInfo
{
    uint16_t format = 0;      // kWavFormatPcm or kWavFormatImaAdpcm
    uint16_t channels = 0;    // 1 or 2
    uint16_t bits = 0;        // 8 or 16 for PCM, 4 for ADPCM
    uint16_t blockSize = 0;   // bytes of one frame (PCM) or of one ADPCM block
    uint32_t rate = 0;        // frames per second
    uint32_t dataOffset = 0;  // of the first sound byte, from the start of the file
    uint32_t dataLength = 0;  // bytes of sound (whole frames for PCM)
    uint32_t sampleCount = 0; // frames
};

// Delivers up to count bytes at offset of the file into bytes; returns how many it delivered.
using WavReader = std::function<uint32_t(uint32_t offset, void* bytes, uint32_t count)>;

// Reads the header of a WAV file of length bytes. False, with info unchanged, when the file is not
// RIFF "WAVE", a chunk runs past the end of the RIFF chunk or of the file, the "fmt " chunk is
// missing, short or names a format this reader does not play, or there is no "data" chunk.
bool ParseWav(const WavReader& read, uint32_t length, WavInfo& info);
bool ParseWav(const void* bytes, uint32_t size, WavInfo& info);

// Frames in one whole ADPCM block, and in dataLength bytes of blocks (the last may be partial).
uint32_t AdpcmFramesPerBlock(uint32_t channels, uint32_t blockSize);
uint32_t AdpcmFrameCount(uint32_t channels, uint32_t blockSize, uint32_t dataLength);

} // namespace platform::audio
