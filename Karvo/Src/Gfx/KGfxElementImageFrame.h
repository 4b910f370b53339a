#pragma once

#include "Gfx/KGfxElement.h"
#include "Gfx/KGfxRect.h"

#include <cstdint>

namespace Karvo
{

class KGfxAnimation;
class KGfxImage;

// A frame of a set size built from nine pieces, the frames of one animation layer: 0 the centre
// fill (tiled), 1 to 3 the top-left corner, top edge and top-right corner, 4 and 5 the left and
// right edges, 6 to 8 the bottom-left corner, bottom edge and bottom-right corner. Pieces that do
// not exist are left out. Attributes: "Animation" (required), "Size", "InteriorMargin".
class KGfxElementImageFrame : public KGfxElement
{
    KSYS_DECLARE_CLASS(KGfxElementImageFrame)

public:
    static constexpr int32_t kPieceCount = 9;

    KGfxElementImageFrame() = default;
    ~KGfxElementImageFrame() override;

    bool ReadAttributes(const KSysScriptValue& attributes) override;
    int32_t GetWidth() override { return m_width; }
    int32_t GetHeight() override { return m_height; }
    void GetMargins(KGfxMargins& margins) override { margins = m_margins; }
    void SetMargins(const KGfxMargins& margins) override { m_margins = margins; }
    void Draw(KGfxSurface* surface, int32_t x, int32_t y, KSysObject* owner) override;

    void SetSize(int32_t width, int32_t height);
    // Takes a reference on the new animation and drops the old one's.
    void SetAnimation(KGfxAnimation* animation);
    void SetLayer(int32_t layer) { m_layer = layer; }
    void SetFillInset(const KGfxMargins& inset) { m_fillInset = inset; }

    KGfxAnimation* GetAnimation() const { return m_animation; }

private:
    struct Piece
    {
        KGfxImage* image; // null when the piece does not exist
        int32_t width;
        int32_t height;
    };

    Piece GetPiece(int32_t frame) const;
    uint32_t PieceFlags(int32_t frame) const;
    void DrawFill(KGfxSurface* surface, const KGfxRect& frame);
    void DrawBorder(KGfxSurface* surface, const KGfxRect& frame);

    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_layer = 0;
    KGfxAnimation* m_animation = nullptr;
    KGfxMargins m_fillInset = {0, 0};
    KGfxMargins m_margins = {0, 0};
};

} // namespace Karvo
