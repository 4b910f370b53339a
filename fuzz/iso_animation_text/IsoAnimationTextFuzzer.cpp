// Reads arbitrary text as the text form of an iso animation, writes what it read in both forms and
// reads the binary form back.

#include "../kimg_reader/ImageFuzzSupport.h"
#include "../world_support/WorldFuzzSupport.h"

#include "world/art/IsoAnimation.h"

#include "Sys/KSysMemFile.h"
#include "Sys/KSysScriptTokenizer.h"

#include <cstdio>

using namespace Karvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WorldFuzz::Resources::Get();
    FuzzInputFile file(data, size);
    KSysScriptTokenizer tokenizer;
    tokenizer.Attach(file.get());
    IsoAnimation animation;
    animation.ReadText(tokenizer);
    std::FILE* sink = std::fopen("/dev/null", "w");
    if (sink != nullptr)
    {
        animation.WriteText(sink);
        std::fclose(sink);
    }
    KSysMemFile binary(1024);
    if (animation.WriteWithIsoData(&binary) == 0)
    {
        binary.Seek(0, 0);
        IsoAnimation copy;
        if (!copy.Read(&binary) || copy.GetFrameCount() != animation.GetFrameCount())
        {
            std::abort();
        }
    }
    return 0;
}
