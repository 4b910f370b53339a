// Reads arbitrary bytes as a BMP file, draws the picture, writes it as BMP again and checks that
// the copy reads back with the same pixels.

#include "Gfx/KGfxImage.h"
#include "Sys/KSysMemFile.h"

#include "../kimg_reader/ImageFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace Karvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KGfxImage image;
    if (!ReadAndDrawEverywhere(data, size, image, KGfxImage::ReadBMP))
    {
        return 0;
    }
    KSysMemFile copy(4096);
    KGfxImage::WriteBMP(&image, &copy);
    copy.Seek(0, 0);
    KGfxImage back;
    // Formats a BMP file cannot name come back in the file's byte order.
    if (KGfxImage::ReadBMP(&back, &copy) != 0 ||
        !back.ConvertTo(image.GetHeader().pixelFormat, 0, nullptr) ||
        back.GetHeader().dataSize != image.GetHeader().dataSize ||
        std::memcmp(back.GetPixels(), image.GetPixels(), image.GetHeader().dataSize) != 0)
    {
        std::abort();
    }
    return 0;
}
