#pragma once

#include "Gfx/KGfxRect.h"
#include "Sys/KSysObject.h"
#include "Sys/KSysString.h"

#include <cstdint>

namespace Karvo
{

class KGfxSurface;

// A movie played into a surface with its sound: opened for a target surface, played, and asked
// once per program frame for its next frame. Abstract: KGfxDXMovie plays through platform/movie.
class KGfxMovie : public KSysObject
{
    KSYS_DECLARE_CLASS(KGfxMovie)

public:
    // How SetDestRect places frames in its rectangle.
    enum FitMode : int32_t
    {
        FitTopLeft = 0, // scaled down to fit, at the top left
        FitCentred = 1, // scaled down to fit, centred
        FitStretch = 2, // the rectangle as it is
    };

    KGfxMovie() = default;
    KGfxMovie(const KGfxMovie&) = delete;
    KGfxMovie& operator=(const KGfxMovie&) = delete;

    // True when the movie is ready to play.
    virtual bool Open(const KSysString& name, KGfxSurface* target, int32_t fitMode) = 0;
    // The frame size; -1 until known.
    virtual int32_t GetWidth() = 0;
    virtual int32_t GetHeight() = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    // Draws the next frame into the target at the destination rectangle. At the end of the movie,
    // or on an error, the playing flag drops instead.
    virtual void Update(KGfxSurface* target) = 0;
    // Called by the movie element every frame.
    virtual void Service() = 0;
    // Back to the start; the playing state stays.
    virtual void Rewind() = 0;

    // Places frames in rect by mode; a movie is scaled down, never up.
    void SetDestRect(const KGfxRect& rect, int32_t mode);
    const KGfxRect& GetDestRect() const { return m_destRect; }
    bool IsPlaying() const { return m_playing; }

protected:
    void SetPlaying(bool playing) { m_playing = playing; }

private:
    KGfxRect m_destRect = {0, 0, 0, 0};
    bool m_playing = false;
};

} // namespace Karvo
