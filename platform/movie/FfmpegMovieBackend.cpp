#include "platform/movie/FfmpegMovieBackend.h"

#include "platform/movie/FfmpegMovie.h"

extern "C"
{
#include <libavutil/log.h>
}

namespace platform::movie
{

FfmpegMovieBackend::FfmpegMovieBackend()
{
    // The engine reports what fails in its own words.
    av_log_set_level(AV_LOG_QUIET);
}

std::unique_ptr<Movie> FfmpegMovieBackend::CreateMovie()
{
    return std::make_unique<FfmpegMovie>();
}

} // namespace platform::movie
