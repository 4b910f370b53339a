#pragma once

// The real movie back end, on FFmpeg: any file libavformat opens, decoded with one thread per
// codec (the caller's), scaled with libswscale and its sound resampled with libswresample.

#include "platform/movie/Movie.h"

namespace platform::movie
{

class FfmpegMovieBackend : public MovieBackend
{
public:
    FfmpegMovieBackend();
    std::unique_ptr<Movie> CreateMovie() override;
};

} // namespace platform::movie
