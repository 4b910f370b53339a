#pragma once

#include "Gfx/KGfxDXMovie.h"

namespace Karvo
{

// The movie class the application names: streams from the installed movie back end, with the
// movie's sound on its own voice, and frames stretched onto the display's surfaces. Its class
// record names KGfxMovie as its base.
class KGfxDX6Movie : public KGfxDXMovie
{
    KSYS_DECLARE_CLASS(KGfxDX6Movie)

public:
    KGfxDX6Movie() = default;

protected:
    void CreateStream(KGfxSurface* target) override;
    void BlitFrame(KGfxSurface* target) override;
};

} // namespace Karvo
