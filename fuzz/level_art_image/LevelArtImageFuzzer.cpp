// Reads arbitrary bytes as a level-art image file: the run-encoded images load as the game's
// sprite class, DbxImage, whose rows the Sprindle library decodes. Each one that loads is drawn
// with every run operation, plain and mirrored, whole and through windows, clipped at every edge
// of a small surface and with its origin moved, with draw flags the game never uses as well.

#include "world/art/DbxImage.h"
#include "world/art/SprindleBinding.h"

#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxMemSurface.h"
#include "Sys/KSysMemFile.h"

#include "TreePaths.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Karvo;

namespace
{

constexpr int32_t kSize = 40;

void BindOnce()
{
    static const bool bound = []
    {
        DbxImage::Register();
        const std::string path = SPRINDLE_LIBRARY_PATH;
        return BindSprindle(path.c_str());
    }();
    if (!bound)
    {
        std::abort();
    }
}

void DrawAll(KGfxImage& image, KGfxSurface& surface)
{
    const KGfxImageHeader& header = image.GetHeader();
    const int32_t width = header.logicalWidth;
    const int32_t height = header.logicalHeight;
    const int32_t positions[][2] = {{0, 0},
                                    {-width / 2, -height / 2},
                                    {kSize - width / 2, kSize - height / 2},
                                    {kSize / 3, -height + 1}};
    // Every operation in both modes, then a mode and an operation the library does not have.
    std::vector<uint32_t> flags;
    for (uint32_t operation = 0; operation <= DbxImage::kLastRunOperation; ++operation)
    {
        flags.push_back(operation << 16 | DbxImage::kModePlain);
        flags.push_back(operation << 16 | DbxImage::kModeMirrored);
    }
    flags.push_back(2);
    flags.push_back((DbxImage::kLastRunOperation + 1) << 16);
    for (const uint32_t flag : flags)
    {
        for (const auto& position : positions)
        {
            image.Draw(&surface, position[0], position[1], -1, -1, 0, 0, flag, 0);
        }
        // A window inside the image, and one reaching past it.
        image.Draw(&surface, 2, 3, width / 2 + 1, height / 2 + 1, width / 3, height / 4, flag, 0);
        image.Draw(&surface, 1, 1, width + 4, height + 4, width / 2, 1, flag, 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BindOnce();
    std::vector<uint8_t> bytes(data, data + size);
    KSysMemFile file(0);
    file.Attach(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    KGfxImage* image = nullptr;
    if (KGfxImage::Load(&file, image, 2) != KGfxImage::ResultOk)
    {
        delete image;
        return 0;
    }
    for (const uint32_t format : {KGfxPixelFormat565, KGfxPixelFormat555})
    {
        if (image->GetHeader().pixelFormat != format && !image->ConvertTo(format, 0, nullptr))
        {
            continue;
        }
        KGfxMemSurface surface;
        KGfxSurfaceDesc desc{};
        desc.Set(kSize, kSize, format, 0, nullptr);
        if (surface.Create(desc) != 0)
        {
            continue;
        }
        surface.Lock();
        DrawAll(*image, surface);
        surface.SetOrigin(kSize / 2, kSize / 3);
        DrawAll(*image, surface);
        surface.Unlock();
    }
    delete image;
    return 0;
}
