#pragma once

// Shared by the animation fuzzers: everything that uses what a reader made: drawing every frame,
// the editing operations, and both forms written and read back.

#include "Gfx/KGfxAnimation.h"
#include "Gfx/KGfxElementAnimation.h"
#include "Gfx/KGfxMemSurface.h"
#include "Sys/KSysMemFile.h"
#include "Sys/KSysScriptTokenizer.h"

#include <cstdio>
#include <cstdlib>

inline void DrawEveryFrame(Karvo::KGfxAnimation& animation)
{
    using namespace Karvo;
    KGfxMemSurface surface;
    KGfxSurfaceDesc desc{};
    desc.Set(32, 32, KGfxPixelFormat565, 0, nullptr);
    if (surface.Create(desc) != 0)
    {
        return;
    }
    surface.Lock();
    animation.AddRef(); // the fuzzer's own, so that the element never deletes it
    {
        KGfxElementAnimation element;
        element.SetAnimation(&animation);
        for (uint32_t frame = 0; frame <= animation.GetFrameCount(); ++frame)
        {
            element.SetFrame(frame);
            element.Draw(&surface, 0, 0, nullptr);
        }
    }
    surface.Unlock();
}

inline void EditFrames(Karvo::KGfxAnimation& animation)
{
    const int32_t last = static_cast<int32_t>(animation.GetFrameCount()) - 1;
    animation.MoveFrame(0, last, -1);
    animation.MoveFrame(last, 0, 0);
    animation.RemoveFrame(0, last / 2);
    animation.ClearFrame(animation.GetLayerCount() - 1, last);
}

// Writes both forms and reads each back into a new animation.
inline void RoundTrip(Karvo::KGfxAnimation& animation)
{
    using namespace Karvo;
    KSysMemFile binary(1024);
    if (animation.Write(&binary, false))
    {
        binary.Seek(0, 0);
        KGfxAnimation copy;
        copy.Read(&binary);
    }
    char* text = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&text, &size);
    if (!stream)
    {
        return;
    }
    animation.WriteText(stream);
    std::fclose(stream);
    KSysMemFile file(0);
    file.Attach(text, static_cast<uint32_t>(size), 0);
    KSysScriptTokenizer tokenizer;
    tokenizer.Attach(&file);
    KGfxAnimation copy;
    copy.ReadText(tokenizer);
    std::free(text);
}
