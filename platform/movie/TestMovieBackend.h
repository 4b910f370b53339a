#pragma once

// A movie back end for tests: movies of a size, frames and sound that the test sets, every call
// recorded, and each step able to fail.

#include "platform/movie/Movie.h"

#include <string>
#include <vector>

namespace platform::movie
{

struct TestFrame
{
    uint32_t time;   // milliseconds from the start
    uint32_t colour; // red | green << 8 | blue << 16; the converted frame is all this colour
};

// What every movie the back end makes will do.
struct TestMovieScript
{
    bool refuseCreate = false;
    int32_t openResult = 0;
    int32_t findVideoResult = 0;
    bool seekable = true;
    int32_t width = 8;
    int32_t height = 6;
    uint32_t frameDuration = 40;
    int32_t decoderResult = 0;
    bool seekFails = false;
    std::vector<TestFrame> frames;
    // ReadFrame reports an error instead of this frame (-1: never).
    int32_t errorAtFrame = -1;
    // Each frame read writes this many sound frames, every sample the frame's index + 1.
    size_t soundPerFrame = 0;
};

class TestMovieBackend : public MovieBackend
{
public:
    std::unique_ptr<Movie> CreateMovie() override;

    TestMovieScript script;
    // "Open <path>", "FindVideo", "CreateDecoder <bits>", "SeekToStart", "ReadFrame",
    // "ConvertFrame", in the order the movies were asked.
    std::vector<std::string> calls;
    int32_t moviesAlive = 0;
};

} // namespace platform::movie
