#pragma once

#include "platform/movie/Movie.h"

#include <memory>

namespace Karvo
{

// Where a movie's sound plays; null when it cannot play.
std::unique_ptr<platform::movie::SoundSink> KGfxCreateMovieSound();

} // namespace Karvo
