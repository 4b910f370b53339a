// Reads arbitrary bytes as a ".bobj" base object, then finds every animation it names and makes an
// object of it.

#include "../kimg_reader/ImageFuzzSupport.h"
#include "../world_support/WorldFuzzSupport.h"

#include "world/art/BaseObject.h"

using namespace Karvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WorldFuzz::Resources::Get();
    FuzzInputFile file(data, size);
    BaseObject base;
    base.Load(file.get());
    for (int32_t index = 0; index < base.GetAnimationCount(); ++index)
    {
        const BaseObjectEntry* entry = base.GetEntry(index);
        if (base.FindAnimation(entry->id) < 0 ||
            (index > 0 && base.GetEntry(index - 1)->id >= entry->id))
        {
            std::abort();
        }
        base.GetAnimation(index);
    }
    return 0;
}
