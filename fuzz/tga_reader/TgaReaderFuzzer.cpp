// Reads arbitrary bytes as a TGA file, draws the picture, then encodes it into alpha runs,
// converts them to 16 bits and draws them.

#include "Gfx/KGfxImageAlphaTE.h"

#include "../kimg_reader/ImageFuzzSupport.h"

#include <cstddef>
#include <cstdint>

using namespace Karvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KGfxImageAlphaTE image;
    if (!ReadAndDrawEverywhere(data, size, image, KGfxImageAlphaTE::ReadTGA))
    {
        return 0;
    }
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
