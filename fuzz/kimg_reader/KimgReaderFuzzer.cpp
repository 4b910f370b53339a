// Reads arbitrary bytes as an engine image file of any class, draws what it read, converts it to
// the display formats and draws again.

#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxImageAlphaTE.h"
#include "Gfx/KGfxImageTE.h"
#include "Sys/KSysMemFile.h"

#include "ImageFuzzSupport.h"

#include <cstddef>
#include <cstdint>

using namespace Karvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = KGfxImage::RegisterClass(KSYS_CLASS(KGfxImageTE)) &&
                                   KGfxImage::RegisterClass(KSYS_CLASS(KGfxImageAlphaTE));
    (void)registered;
    FuzzInputFile file(data, size);
    KGfxImage* image = nullptr;
    if (KGfxImage::Load(file.get(), image, 2) != 0)
    {
        return 0;
    }
    DrawEverywhere(*image);
    for (uint32_t format : {KGfxPixelFormat565, KGfxPixelFormat555, KGfxPixelFormatARGB32})
    {
        if (image->ConvertTo(format, 0, nullptr))
        {
            DrawEverywhere(*image);
        }
    }
    KSysMemFile copy(1024);
    KGfxImage::Write(image, &copy);
    delete image;
    return 0;
}
