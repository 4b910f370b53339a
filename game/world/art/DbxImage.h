#pragma once

#include "Gfx/KGfxImageTE.h"

#include <cstdint>

// The game's run-encoded image: 16-bit rows drawn through the Sprindle library, plain or mirrored,
// clipped or whole, with one of the library's run operations. The low half of the draw flags is
// the mode (0 plain, 4 mirrored), the high half the run operation (0 to 22). Plain images and
// other depths draw as the engine's run-encoded images do.
class DbxImage : public Karvo::KGfxImageTE
{
    KSYS_DECLARE_CLASS(DbxImage)

public:
    static constexpr uint32_t kModePlain = 0;
    static constexpr uint32_t kModeMirrored = 4;
    static constexpr uint32_t kLastRunOperation = 22;

    // Makes every run-encoded image the engine loads from now on a DbxImage: the class is
    // registered as "KGfxImageTE" and under its own name.
    static void Register();

    bool Create(const Karvo::KGfxImageHeader& header, uint8_t* pixels, bool ownsPixels,
                uint8_t* palette, bool ownsPalette) override;
    // Nothing is drawn while the library is not bound, on a surface without pixel memory or of
    // another depth, or for rows the library cannot take. A bad mode or operation logs "Bad flags
    // in our blit" unless the window was clipped away. The key is ignored.
    void Draw(Karvo::KGfxSurface* surface, int32_t x, int32_t y, int32_t width, int32_t height,
              int32_t sourceX, int32_t sourceY, uint32_t flags, uint32_t key) override;

    // Whether size bytes hold height rows the library can take: each ends in 0x80 within the
    // data, covers at most width pixels and holds no 0x00 code (the library ends a row on it).
    static bool AreLibraryRows(const uint8_t* rows, uint32_t size, uint32_t height, uint32_t width);

protected:
    // Also walks the rows once for the library, logging rows it cannot take.
    bool HasValidPixelData() const override;

private:
    enum class RowCheck : uint8_t
    {
        Unchecked,
        Drawable,
        Refused,
    };

    // The result of the one walk of the rows.
    bool RowsAreDrawable() const;
    bool IsLibraryImage() const;

    mutable RowCheck m_rowCheck = RowCheck::Unchecked;
};
