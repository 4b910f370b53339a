// The text form of iso animations, in the tokens of the script language.

#include "world/art/IsoAnimation.h"

#include "Sys/KSysLog.h"
#include "Sys/KSysMemFile.h"
#include "Sys/KSysScriptToken.h"
#include "Sys/KSysScriptTokenizer.h"

#include <cstdint>

using namespace Karvo;

namespace
{

// Reads and writes the animation as nested text blocks: the engine's block, then one block per
// frame, each closed by an end word. The reader goes token by token and branches on the word;
// words it does not know are passed over. A word that opens a block with its own reader is pushed
// back first, so that this reader finds its opening word. The engine block belongs before the
// frames, because frame numbers are checked against the frame count.
constexpr int kPropertyIndent = 4;

int32_t ReadSize(KSysScriptTokenizer& tokenizer)
{
    // At least 1: an empty or negative box would cover nothing.
    const int32_t size = tokenizer.NextNumber();
    return size <= 0 ? 1 : size;
}

} // namespace

bool IsoAnimation::ReadText(KSysScriptTokenizer& tokenizer)
{
    KSysScriptToken token;
    tokenizer.NextToken(token);
    if (!token.IsWord("isoanimation"))
    {
        return false;
    }
    for (;;)
    {
        // Running out of tokens before the closing word is a failure, though what was read until
        // then stays in the animation.
        if (tokenizer.NextToken(token) == KSysScriptToken::EndOfFile)
        {
            return false;
        }
        if (token.IsWord("end"))
        {
            return true;
        }
        if (token.IsWord("animation"))
        {
            tokenizer.PushBack(token);
            if (!KGfxAnimation::ReadText(tokenizer))
            {
                return false;
            }
        }
        else if (token.IsWord("frame"))
        {
            const int32_t frame = tokenizer.NextNumber();
            FrameExtra* extra = GetFrameExtra(frame);
            // Takes the data of a frame that does not exist. Its block must still be read through
            // to its end word, which would otherwise be taken for the end of the whole animation.
            FrameExtra dropped;
            if (!extra)
            {
                KSysLog("Iso animation %s: frame %d is not below its %u frames\r\n",
                        GetName().GetText(), frame, GetFrameCount());
                extra = &dropped;
            }
            if (!ReadTextFrame(tokenizer, *extra))
            {
                return false;
            }
        }
    }
}

// Reads up to the frame's end word. Fields the block does not name keep their values, and boxes
// are added to those already there.
bool IsoAnimation::ReadTextFrame(KSysScriptTokenizer& tokenizer, FrameExtra& extra)
{
    KSysScriptToken token;
    for (;;)
    {
        if (tokenizer.NextToken(token) == KSysScriptToken::EndOfFile)
        {
            return false;
        }
        if (token.IsWord("end"))
        {
            return true;
        }
        if (token.IsWord("relative2d"))
        {
            extra.relative2DX = static_cast<int16_t>(tokenizer.NextNumber());
            extra.relative2DY = static_cast<int16_t>(tokenizer.NextNumber());
        }
        else if (token.IsWord("relativeworld"))
        {
            extra.relativeWorldX = static_cast<int8_t>(tokenizer.NextNumber());
            extra.relativeWorldY = static_cast<int8_t>(tokenizer.NextNumber());
            extra.relativeWorldZ = static_cast<int8_t>(tokenizer.NextNumber());
        }
        else if (token.IsWord("bbox"))
        {
            BBoxKey box{};
            box.time = static_cast<uint32_t>(tokenizer.NextNumber());
            box.x = tokenizer.NextNumber();
            box.y = tokenizer.NextNumber();
            box.z = tokenizer.NextNumber();
            box.width = ReadSize(tokenizer);
            box.length = ReadSize(tokenizer);
            box.height = ReadSize(tokenizer);
            // Boxes may stand in any order in the text; insertion by time sorts them and keeps
            // equal times in text order.
            AddBBoxKey(extra, box, true);
        }
        else if (token.IsWord("keylist"))
        {
            tokenizer.PushBack(token);
            if (!extra.properties.ReadText(tokenizer, nullptr))
            {
                return false;
            }
        }
    }
}

bool IsoAnimation::WriteText(FILE* stream)
{
    std::fprintf(stream, "IsoAnimation\n");
    KGfxAnimation::WriteText(stream);
    // Every frame gets a block, even one with nothing but defaults.
    for (int32_t frame = 0; frame < static_cast<int32_t>(GetFrameCount()); ++frame)
    {
        WriteTextFrame(stream, frame, *m_extras[frame]);
    }
    std::fprintf(stream, "End\n");
    return true;
}

void IsoAnimation::WriteTextFrame(FILE* stream, int32_t frame, const FrameExtra& extra)
{
    std::fprintf(stream, "  Frame %d\n", frame);
    // Offsets are left out only when all of the group are zero, which is what a new extra holds
    // anyway. One nonzero value writes the whole group, since the reader takes a fixed number of
    // values after the word.
    if (extra.relative2DX != 0 || extra.relative2DY != 0)
    {
        std::fprintf(stream, "    Relative2D %d %d\n", extra.relative2DX, extra.relative2DY);
    }
    if (extra.relativeWorldX != 0 || extra.relativeWorldY != 0 || extra.relativeWorldZ != 0)
    {
        std::fprintf(stream, "    RelativeWorld %d %d %d\n", extra.relativeWorldX,
                     extra.relativeWorldY, extra.relativeWorldZ);
    }
    for (int32_t index = 0; index < extra.boxes.GetSize(); ++index)
    {
        const BBoxKey& box = extra.boxes[index];
        // The seven numbers stand in the order the reader takes them: time, position, then sizes.
        std::fprintf(stream, "    BBox %d %d %d %d %d %d %d\n", static_cast<int32_t>(box.time),
                     box.x, box.y, box.z, box.width, box.length, box.height);
    }
    if (extra.properties.GetCount() > 0)
    {
        // The key list writes to an engine file, not to a C stream, so its text is gathered in
        // memory and copied over by length.
        KSysMemFile text(256);
        extra.properties.WriteText(&text, kPropertyIndent, nullptr);
        std::fwrite(text.GetBuffer(), 1, static_cast<size_t>(text.GetLength()), stream);
    }
    std::fprintf(stream, "  End\n");
}
