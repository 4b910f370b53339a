#pragma once

#include "Gfx/KGfxElement.h"

namespace Karvo
{

class KGfxImage;

// A still image, drawn at the point, tiled over the viewport or centred in the clip rectangle.
// Attributes: "Filename" (required), "TransparentColor" [red, green, blue].
class KGfxElementImage : public KGfxElement
{
    KSYS_DECLARE_CLASS(KGfxElementImage)

public:
    KGfxElementImage() = default;
    ~KGfxElementImage() override;

    bool ReadAttributes(const KSysScriptValue& attributes) override;
    // The image's logical size; 0 without an image.
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    void Draw(KGfxSurface* surface, int32_t x, int32_t y, KSysObject* owner) override;

    // Takes a reference on the new image and drops the one on the old; null is allowed.
    void SetImage(KGfxImage* image);
    // Flags are 0 or KGfxBltKeyed; the packed colour becomes a pixel of the image's format.
    // Nothing without an image.
    void SetTransparentColour(uint32_t flags, uint32_t colour);

    KGfxImage* GetImage() const { return m_image; }
    uint32_t GetDrawFlags() const { return m_drawFlags; }
    uint32_t GetColourKey() const { return m_colourKey; }

private:
    void DrawTiles(KGfxSurface* surface);
    void DrawInCentre(KGfxSurface* surface);

    KGfxImage* m_image = nullptr;
    uint32_t m_drawFlags = 0;
    uint32_t m_colourKey = 0;
};

} // namespace Karvo
