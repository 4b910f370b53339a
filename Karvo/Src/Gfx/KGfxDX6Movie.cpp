#include "Gfx/KGfxDX6Movie.h"

#include "Gfx/KGfxMemSurface.h"
#include "Gfx/KGfxStretchBlt.h"
#include "platform/movie/MovieVoice.h"

#include <atomic>

namespace Karvo
{

KSYS_DEFINE_CLASS(KGfxDX6Movie, KGfxMovie)

namespace
{

std::atomic<platform::audio::Output*> g_soundOutput{nullptr};

} // namespace

void KGfxDX6Movie::SetSoundOutput(platform::audio::Output* output)
{
    g_soundOutput.store(output);
}

platform::audio::Output* KGfxDX6Movie::GetSoundOutput()
{
    return g_soundOutput.load();
}

void KGfxDX6Movie::CreateStream(KGfxSurface*)
{
    CreateStreamOnBackend();
    if (m_stream)
    {
        m_sound = platform::movie::MovieVoice::Create(GetSoundOutput());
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
