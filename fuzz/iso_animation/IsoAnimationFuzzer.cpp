// Reads arbitrary bytes as a binary iso animation, walks every frame's iso data and boxes, and
// checks that what it read, once written, reads back to the same bytes.

#include "../kimg_reader/ImageFuzzSupport.h"
#include "../world_support/WorldFuzzSupport.h"

#include "world/art/IsoAnimation.h"

#include "Sys/KSysMemFile.h"

using namespace Karvo;

namespace
{

std::vector<uint8_t> Written(IsoAnimation& animation)
{
    KSysMemFile file(1024);
    animation.WriteWithIsoData(&file);
    return std::vector<uint8_t>(file.GetBuffer(), file.GetBuffer() + file.GetLength());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WorldFuzz::Resources::Get();
    FuzzInputFile file(data, size);
    IsoAnimation animation;
    animation.Read(file.get());
    for (int32_t frame = 0; frame < static_cast<int32_t>(animation.GetFrameCount()); ++frame)
    {
        const FrameExtra* extra = animation.GetFrameExtra(frame);
        if (extra == nullptr)
        {
            std::abort();
        }
        for (int32_t box = 1; box < extra->boxes.GetSize(); ++box)
        {
            if (extra->boxes[box - 1].time > extra->boxes[box].time)
            {
                std::abort();
            }
        }
        animation.FindBBoxKey(frame, 0);
    }
    const std::vector<uint8_t> once = Written(animation);
    FuzzInputFile again(once.data(), once.size());
    IsoAnimation copy;
    if (!copy.Read(again.get()) || Written(copy) != once)
    {
        std::abort();
    }
    return 0;
}
