#pragma once

// Short AVI movies written with FFmpeg's libraries: MPEG-4 video of pictures drawn in code and
// 16-bit PCM sound. Encoders and muxer run bit-exact on one thread, so the same pictures and
// samples give the same file on every run.

#include "Canvas.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace SampleData
{

struct MovieSpec
{
    int width = 320;
    int height = 240;
    int framesPerSecond = 15;
    int frameCount = 30;
    // Draws frame index into a canvas of the movie's size.
    std::function<void(Canvas& picture, int index)> drawFrame;
    // Mono samples at kSoundRate; none: a movie without sound.
    std::vector<int16_t> sound;
};

// False, with a message on standard error, when a step of the libraries fails.
bool WriteMovie(const std::string& path, const MovieSpec& spec);

} // namespace SampleData
