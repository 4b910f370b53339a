#pragma once

// Movie files made at test time with libavformat: raw BGR frames, each a top half and a bottom
// half of known colours, and a sine tone of 16-bit samples, in an AVI file.

#include <cstdint>
#include <string>
#include <vector>

namespace ArtTest
{

struct ClipFrame
{
    uint32_t top; // colour words: red | green << 8 | blue << 16
    uint32_t bottom;
};

struct ClipSpec
{
    int width = 8;
    int height = 6;
    int framesPerSecond = 10;
    std::vector<ClipFrame> frames;
    bool video = true;
    int toneRate = 22050; // 0: no sound
    int toneChannels = 1;
    double toneHertz = 441.0;
    int16_t toneAmplitude = 8000;
};

// Writes the clip; false when libavformat refuses any step.
bool WriteClip(const std::string& path, const ClipSpec& spec);

} // namespace ArtTest
