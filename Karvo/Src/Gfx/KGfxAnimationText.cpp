// The text form of animations, in the tokens of the script language.

#include "Gfx/KGfxAnimation.h"

#include "Gfx/KGfxImageRef.h"
#include "Sys/KSysScriptToken.h"
#include "Sys/KSysScriptTokenizer.h"
#include "Sys/KSysScriptWriter.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Karvo
{

namespace
{

// Stands for a frame without an image in both directions: WriteText puts it out for such a frame,
// and ReadTextLayer turns it back into kNoImage.
constexpr const char* kNoImageName = "@";

// The next token as a string or identifier; anything else is left and reads as empty.
KSysString ReadName(KSysScriptTokenizer& tokenizer)
{
    KSysScriptToken token;
    tokenizer.NextToken(token);
    if (token.HasText())
    {
        return token.GetText();
    }
    // The token goes back so that the caller's loop reads it next instead of losing it.
    tokenizer.PushBack(token);
    return KSysString();
}

} // namespace

// Expects the word "Animation", then takes keywords in whatever order they come and skips words it
// does not know. True only once the closing "End" is reached; text that runs out earlier gives
// false, with the values read so far already stored and UpdateHeader not called.
bool KGfxAnimation::ReadText(KSysScriptTokenizer& tokenizer)
{
    KSysScriptToken token;
    tokenizer.NextToken(token);
    if (!token.IsWord("Animation"))
    {
        return false;
    }
    for (;;)
    {
        if (tokenizer.NextToken(token) == KSysScriptToken::EndOfFile)
        {
            return false;
        }
        if (token.IsWord("Flags"))
        {
            // Only the low 8 bits are kept, here and for FPS: 300 would be stored as 44.
            m_header.playMode = static_cast<uint8_t>(tokenizer.NextNumber());
        }
        else if (token.IsWord("FPS"))
        {
            m_header.framesPerSecond = static_cast<uint8_t>(tokenizer.NextNumber());
        }
        else if (token.IsWord("FrameSize"))
        {
            // Read into locals first, because the order in which call arguments are evaluated is
            // not fixed and the width comes first in the text.
            const int32_t width = tokenizer.NextNumber();
            const int32_t height = tokenizer.NextNumber();
            SetSize(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
        }
        else if (token.IsWord("Layer"))
        {
            // A layer beyond the most a file can count is read and dropped.
            const uint32_t word = static_cast<uint32_t>(tokenizer.NextNumber());
            // The layer's lines must be consumed even when it is dropped, or its "End" would be
            // taken for the end of the animation.
            if (!ReadTextLayer(tokenizer, AddLayer(word)))
            {
                return false;
            }
        }
        else if (token.IsWord("End"))
        {
            UpdateHeader();
            return true;
        }
    }
}

// Frames of one layer up to its "End" (or the end of the text); a layer index of -1 reads them
// without keeping them. Frames past the most a file can count are dropped.
bool KGfxAnimation::ReadTextLayer(KSysScriptTokenizer& tokenizer, int32_t layer)
{
    // Frames are gathered here first, because the number of frames is shared by the layers and
    // this layer's number is known only at its end.
    std::vector<KGfxAnimFrame> frames;
    const auto keep = [this, layer, &frames]
    {
        if (layer < 0)
        {
            return;
        }
        // The shared count only grows here: with 5 frames present, a layer of 3 leaves it at 5 and
        // fills the first 3, while a layer of 8 raises it to 8 before the copy.
        if (frames.size() > GetFrameCount())
        {
            SetFrameCount(static_cast<uint32_t>(frames.size()));
        }
        for (size_t index = 0; index < frames.size(); ++index)
        {
            *GetFrame(layer, static_cast<int32_t>(index)) = frames[index];
        }
    };
    KSysScriptToken token;
    bool lastKept = false;
    for (;;)
    {
        if (tokenizer.NextToken(token) == KSysScriptToken::EndOfFile)
        {
            // Text that breaks off still stores the frames read up to that point.
            keep();
            return false;
        }
        if (token.IsWord("Frame"))
        {
            const int32_t x = tokenizer.NextNumber();
            const int32_t y = tokenizer.NextNumber();
            const KSysString name = ReadName(tokenizer);
            // Remembered for a "Flags" line that may follow, so that the flags of a dropped frame
            // do not land on the last one kept.
            lastKept = layer >= 0 && frames.size() < kMaxFrames;
            if (lastKept)
            {
                // Names are looked up only for kept frames, so a dropped frame adds no image.
                const int32_t image =
                    std::strcmp(name, kNoImageName) == 0 ? -1 : FindOrAddImage(name);
                frames.push_back(
                    {image < 0 ? KGfxAnimFrame::kNoImage : static_cast<uint16_t>(image),
                     static_cast<int16_t>(x), static_cast<int16_t>(y), 0});
            }
        }
        else if (token.IsWord("Flags"))
        {
            const int32_t flags = tokenizer.NextNumber();
            if (lastKept)
            {
                frames.back().flags = static_cast<uint32_t>(flags);
            }
        }
        else if (token.IsWord("End"))
        {
            keep();
            return true;
        }
    }
}

bool KGfxAnimation::WriteText(FILE* stream)
{
    std::fprintf(stream, "Animation\n");
    std::fprintf(stream, "  Flags %d\n", m_header.playMode);
    std::fprintf(stream, "  FPS %d\n", m_header.framesPerSecond);
    // Without this line ReadText leaves the size as it was.
    if (m_header.width != 0)
    {
        std::fprintf(stream, "  FrameSize %d %d\n", m_header.width, m_header.height);
    }
    for (int32_t layer = 0; layer < GetLayerCount(); ++layer)
    {
        // Printed signed: 0xFFFFFFFF goes out as -1, which ReadText casts back to the same bits.
        std::fprintf(stream, "  Layer %d\n", static_cast<int32_t>(GetLayerWord(layer)));
        for (uint32_t index = 0; index < GetFrameCount(); ++index)
        {
            const KGfxAnimFrame* frame = GetFrame(layer, static_cast<int32_t>(index));
            const KGfxImageRef* image = GetImageRef(frame->image);
            const char* name = frame->image == KGfxAnimFrame::kNoImage || !image
                                   ? kNoImageName
                                   : image->GetName().GetText();
            std::fprintf(stream, "    Frame %d %d %s\n", frame->x, frame->y,
                         KSysScriptWriter::Quote(name).GetText());
            // Zero can be left out, since ReadTextLayer starts each frame with flags of 0.
            if (frame->flags != 0)
            {
                std::fprintf(stream, "      Flags %d\n", static_cast<int32_t>(frame->flags));
            }
        }
        std::fprintf(stream, "  End\n");
    }
    std::fprintf(stream, "End\n");
    return true;
}

} // namespace Karvo
