// Reads arbitrary bytes as a binary ANIM file, then draws, edits and writes what it read.

#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxImageAlphaTE.h"
#include "Gfx/KGfxImageTE.h"

#include "AnimFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace Karvo;

// Copies the input into a buffer of its own, reads it through a memory file and stops early if the
// reader refuses it. An accepted animation is drawn and round-tripped as it was read, before
// EditFrames changes it, and is then drawn and written once more in its edited state.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A static initialiser, so the classes are registered once per process, ahead of the first
    // Read.
    static const bool registered = KGfxImage::RegisterClass(KSYS_CLASS(KGfxImage)) &&
                                   KGfxImage::RegisterClass(KSYS_CLASS(KGfxImageTE)) &&
                                   KGfxImage::RegisterClass(KSYS_CLASS(KGfxImageAlphaTE));
    (void)registered;
    std::vector<uint8_t> bytes(data, data + size);
    KSysMemFile file(0);
    file.Attach(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    KGfxAnimation animation;
    if (!animation.Read(&file))
    {
        return 0;
    }
    DrawEveryFrame(animation);
    RoundTrip(animation);
    EditFrames(animation);
    DrawEveryFrame(animation);
    KSysMemFile embedded(1024);
    // RoundTrip writes with false here, so this call covers the other value of the flag.
    animation.Write(&embedded, true);
    return 0;
}
