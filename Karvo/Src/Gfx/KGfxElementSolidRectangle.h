#pragma once

#include "Gfx/KGfxElement.h"

#include <cstdint>

namespace Karvo
{

// A rectangle of a set size, filled and framed by a one-pixel border. Attributes: "FillColor"
// (required), "FillBorderColor", "Size" [width, height], "InteriorMargin" [x, y].
class KGfxElementSolidRectangle : public KGfxElement
{
    KSYS_DECLARE_CLASS(KGfxElementSolidRectangle)

public:
    static constexpr uint32_t kWhite = 0xFFFFFF;

    KGfxElementSolidRectangle() = default;

    bool ReadAttributes(const KSysScriptValue& attributes) override;
    int32_t GetWidth() override { return m_width; }
    int32_t GetHeight() override { return m_height; }
    void GetMargins(KGfxMargins& margins) override { margins = m_margins; }
    void SetMargins(const KGfxMargins& margins) override { m_margins = margins; }
    void Draw(KGfxSurface* surface, int32_t x, int32_t y, KSysObject* owner) override;

    void SetSize(int32_t width, int32_t height);
    // Packed colours (red | green << 8 | blue << 16). The fill flag is not changed.
    void SetFillColour(uint32_t colour) { m_fillColour = colour; }
    void SetBorder(bool on, uint32_t colour);
    void SetFill(bool on) { m_fill = on; }

    bool HasFill() const { return m_fill; }
    uint32_t GetFillColour() const { return m_fillColour; }
    bool HasBorder() const { return m_border; }
    uint32_t GetBorderColour() const { return m_borderColour; }

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    KGfxMargins m_margins = {0, 0};
    bool m_fill = true;
    uint32_t m_fillColour = 0;
    bool m_border = true;
    uint32_t m_borderColour = kWhite;
};

} // namespace Karvo
