/*
 * Turns a plain animation record into file bytes through an IsoAnimation: the header values and a
 * single layer come first, then the frames one by one, and the result is serialised into a memory
 * file.
 */
#include "AnimationWriter.h"

#include "world/art/IsoAnimation.h"

#include "Sys/KSysMemFile.h"

#include <map>

namespace SampleData
{

Bytes WriteAnimation(const AnimationRecord& record)
{
    IsoAnimation animation;
    animation.SetName(record.name.c_str());
    animation.SetFramesPerSecond(record.framesPerSecond);
    animation.SetPlayMode(record.playMode);
    animation.SetSize(record.width, record.height);
    animation.SetFrameCount(static_cast<uint32_t>(record.frames.size()));
    animation.AddLayer(0);
    // Maps an image name to the index AddImage gave it, so frames showing images a, b, a register
    // two images and the third frame reuses index 0's entry, that of a.
    std::map<std::string, int32_t> images;
    for (size_t index = 0; index < record.frames.size(); ++index)
    {
        const AnimationFrame& frame = record.frames[index];
        auto found = images.find(frame.image);
        if (found == images.end())
        {
            found = images.emplace(frame.image, animation.AddImage(frame.image.c_str())).first;
        }
        const Karvo::KGfxAnimFrame stored = {static_cast<uint16_t>(found->second), 0, 0, 0};
        const auto at = static_cast<int32_t>(index);
        animation.SetFrame(0, &stored, at);
        FrameExtra* extra = animation.GetFrameExtra(at);
        extra->relative2DX = record.relative2DX;
        extra->relative2DY = record.relative2DY;
        animation.AddBBoxKey(at, frame.box, true);
        for (const BBoxKey& box : frame.moreBoxes)
        {
            animation.AddBBoxKey(at, box, true);
        }
        for (const auto& [key, value] : frame.properties)
        {
            extra->properties.SetInt(key, value);
        }
    }
    // The bytes are copied into the result while the memory file is still alive.
    Karvo::KSysMemFile file(4096);
    animation.WriteWithIsoData(&file);
    return Bytes(file.GetBuffer(), file.GetBuffer() + file.GetLength());
}

} // namespace SampleData
