// Reads arbitrary text as the text form of an animation, then draws, edits and writes what it
// read.

#include "../anim_binary/AnimFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace Karvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    KSysMemFile file(0);
    file.Attach(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    KSysScriptTokenizer tokenizer;
    tokenizer.Attach(&file);
    KGfxAnimation animation;
    animation.ReadText(tokenizer);
    DrawEveryFrame(animation);
    RoundTrip(animation);
    EditFrames(animation);
    DrawEveryFrame(animation);
    return 0;
}
