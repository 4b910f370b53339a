/*
 * Supplies no sound sink, so callers must handle null.
 */
#include "Gfx/KGfxMovieSound.h"

namespace Karvo
{

std::unique_ptr<platform::movie::SoundSink> KGfxCreateMovieSound()
{
    return nullptr;
}

} // namespace Karvo
