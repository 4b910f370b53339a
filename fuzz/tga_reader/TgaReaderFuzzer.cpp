// Reads arbitrary bytes as a TGA file, draws the picture, then encodes it into alpha runs,
// converts them to 16 bits and draws them.

#include "Gfx/KGfxImageAlphaTE.h"
#include "Sys/KSysMemFile.h"

#include "../kimg_reader/ImageFuzzDraw.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace Karvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    KSysMemFile file(0);
    file.Attach(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    KGfxImageAlphaTE image;
    if (KGfxImageAlphaTE::ReadTGA(&image, &file) != 0)
    {
        return 0;
    }
    DrawEverywhere(image);
    if (image.Encode())
    {
        DrawEverywhere(image);
        for (uint32_t format : {KGfxPixelFormat565, KGfxPixelFormat555})
        {
            if (image.ConvertTo(format, 0, nullptr))
            {
                DrawEverywhere(image);
            }
        }
    }
    return 0;
}
