#pragma once

#include "Gfx/KGfxElement.h"

#include <cstdint>

namespace Karvo
{

class KGfxMovie;

// A movie drawn over the surface's clip rectangle, one frame per update. The movie is set in
// code (the element does not own it); without one the element draws, measures and updates
// nothing. Attribute: "Filename" (required).
class KGfxElementMovie : public KGfxElement
{
    KSYS_DECLARE_CLASS(KGfxElementMovie)

public:
    KGfxElementMovie() = default;

    bool ReadAttributes(const KSysScriptValue& attributes) override;
    // The movie's size; 0 without a movie.
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    // Services the movie and asks for a repaint every frame (-1); 0 without a movie.
    int32_t Update(KSysObject* owner) override;
    void Draw(KGfxSurface* surface, int32_t x, int32_t y, KSysObject* owner) override;

    void SetMovie(KGfxMovie* movie) { m_movie = movie; }
    KGfxMovie* GetMovie() const { return m_movie; }

private:
    KGfxMovie* m_movie = nullptr;
};

} // namespace Karvo
