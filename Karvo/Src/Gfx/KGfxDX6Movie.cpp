#include "Gfx/KGfxDX6Movie.h"

#include "Gfx/KGfxMemSurface.h"
#include "Gfx/KGfxMovieSound.h"
#include "Gfx/KGfxStretchBlt.h"

namespace Karvo
{

KSYS_DEFINE_CLASS(KGfxDX6Movie, KGfxMovie)

void KGfxDX6Movie::CreateStream(KGfxSurface*)
{
    CreateStreamOnBackend();
    if (m_stream)
    {
        m_sound = KGfxCreateMovieSound();
    }
}

void KGfxDX6Movie::BlitFrame(KGfxSurface* target)
{
    if (!target->Lock())
    {
        return;
    }
    KGfxStretchBlt(*target, GetDestRect(), *m_sampleSurface, m_sourceRect);
    target->Unlock();
}

} // namespace Karvo
