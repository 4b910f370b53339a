/*
 * Gives a movie its stream and sound voice, and draws its frames onto a surface. The sound output
 * is shared by all movies and read when a stream is created, so it has to be set before that. Each
 * frame goes from the sample surface to the target by a display blit where possible, and otherwise
 * by a software stretch.
 */
#include "Gfx/KGfxDX6Movie.h"

#include "Gfx/KGfxDX6Surface.h"
#include "Gfx/KGfxStretchBlt.h"
#include "platform/movie/MovieVoice.h"

#include <atomic>

namespace Karvo
{

KSYS_DEFINE_CLASS(KGfxDX6Movie, KGfxMovie)

namespace
{

// Atomic, so that setting and reading the output from different threads needs no lock.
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
    // The voice is made only for a stream that opened, and with the output set at this moment.
    if (m_stream)
    {
        m_sound = platform::movie::MovieVoice::Create(GetSoundOutput());
    }
}

namespace
{

platform::display::Rect DisplayRect(const KGfxRect& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// The display's surface of an engine surface of the DirectDraw back end, or null.
platform::display::Surface* DisplaySurface(KGfxSurface* surface)
{
    return surface->IsKindOf(KSYS_CLASS(KGfxDX6Surface))
               ? static_cast<KGfxDX6Surface*>(surface)->GetDDSurface()
               : nullptr;
}

} // namespace

void KGfxDX6Movie::BlitFrame(KGfxSurface* target)
{
    const KGfxRect& destination = GetDestRect();
    const KGfxRect whole = {0, 0, static_cast<int32_t>(target->GetWidth()),
                            static_cast<int32_t>(target->GetHeight())};
    KGfxRect inside;
    platform::display::Surface* to = DisplaySurface(target);
    platform::display::Surface* from = DisplaySurface(m_sampleSurface);
    // The display stretches within its surfaces; a destination reaching past the target is cut
    // in software.
    if (to && from && KGfxIntersectRect(inside, destination, whole) && inside == destination)
    {
        const platform::display::Rect toRect = DisplayRect(destination);
        const platform::display::Rect fromRect = DisplayRect(m_sourceRect);
        to->Blt(&toRect, from, &fromRect, platform::display::kBltWait, 0);
        return;
    }
    if (!target->Lock())
    {
        return;
    }
    // The target is already locked here, so it is unlocked below even when this lock fails.
    if (m_sampleSurface->Lock())
    {
        KGfxStretchBlt(*target, destination, *m_sampleSurface, m_sourceRect);
        m_sampleSurface->Unlock();
    }
    target->Unlock();
}

} // namespace Karvo
