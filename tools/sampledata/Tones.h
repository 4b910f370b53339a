#pragma once

// Sound made in code: tunes of notes with a soft start and end, in whole-number arithmetic so
// that the same samples come out on every machine, and the WAV files that hold them.

#include <cstdint>
#include <string>
#include <vector>

namespace SampleData
{

inline constexpr int kSoundRate = 22050;

struct Note
{
    int hertz; // 0: a rest
    int milliseconds;
    int loudness; // 0 to 100
};

// 16-bit mono samples at kSoundRate: the notes one after another.
std::vector<int16_t> PlayTune(const std::vector<Note>& tune);
// Two tunes at once, each at half loudness.
std::vector<int16_t> Mix(const std::vector<int16_t>& first, const std::vector<int16_t>& second);

// A PCM WAV file: "RIFF", "fmt " (16-bit mono at kSoundRate) and "data".
std::vector<uint8_t> WavFile(const std::vector<int16_t>& samples);

} // namespace SampleData
