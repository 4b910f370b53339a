#pragma once

#include "Gfx/KGfxDXMovie.h"

namespace platform::audio
{
struct Output;
}

namespace Karvo
{

// The movie class the application names: streams from the installed movie back end, with the
// movie's sound on a movie voice of the sound output, and frames stretched onto the display's
// surfaces. Its class record names KGfxMovie as its base.
class KGfxDX6Movie : public KGfxDXMovie
{
    KSYS_DECLARE_CLASS(KGfxDX6Movie)

public:
    KGfxDX6Movie() = default;

    // The output that movies opened from now on play their sound on (the sound system's); none
    // plays them silent.
    static void SetSoundOutput(platform::audio::Output* output);
    static platform::audio::Output* GetSoundOutput();

protected:
    void CreateStream(KGfxSurface* target) override;
    void BlitFrame(KGfxSurface* target) override;
};

} // namespace Karvo
