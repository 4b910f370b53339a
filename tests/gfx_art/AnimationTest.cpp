/*
 * Exercises KGfxAnimation through its binary form, its text form and its editing calls. AnimFile
 * and LayerRecord build files byte by byte so a test can make one field disagree with the rest,
 * while MakeSample and FillLetters build animations through the public calls. ReadBytes and
 * ReadTextOf feed input to an animation, and small helpers turn the result into values, strings
 * and letters that compare easily. One frame count is shared by all layers of an animation, so it
 * is set before layers and frames are added, and many expected values follow from it.
 */
#include "Gfx/KGfxAnimation.h"
#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxImageRef.h"
#include "Gfx/KGfxImageTE.h"
#include "Sys/KSysMemFile.h"
#include "Sys/KSysScriptTokenizer.h"

#include "ArtTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Karvo;
using namespace ArtTest;
using ImageTest::Put16;
using ImageTest::Put32;
using ImageTest::Put8;

namespace
{

// A copy of the fields of a frame record. In the file they take 2 + 2 + 2 + 4 = 10 bytes, the
// smallest record size the reader accepts.
struct Frame
{
    uint16_t image;
    int16_t x;
    int16_t y;
    uint32_t flags;
};

// The records of one layer in the file's byte order, each padded to recordSize with extra.
Bytes LayerRecord(uint32_t word, const std::vector<Frame>& frames, uint32_t recordSize = 10,
                  uint8_t extra = 0)
{
    Bytes bytes;
    // The layer's word comes once, ahead of its frames, so a layer of two plain records takes 4 +
    // 2 * 10 = 24 bytes.
    Put32(bytes, word);
    for (const Frame& frame : frames)
    {
        Put16(bytes, frame.image);
        // The cast keeps the bit pattern of negative positions: -3 is stored as 0xFFFD.
        Put16(bytes, static_cast<uint16_t>(frame.x));
        Put16(bytes, static_cast<uint16_t>(frame.y));
        Put32(bytes, frame.flags);
        // Padding starts behind the ten bytes of fields, and each pad byte holds extra plus its
        // own offset, so a byte that was moved or lost shows up. A recordSize of 10 or less adds
        // nothing.
        for (uint32_t pad = 10; pad < recordSize; ++pad)
        {
            Put8(bytes, extra + pad);
        }
    }
    return bytes;
}

// An ANIM file of version 0x0200 (or 0x8200) made byte by byte.
struct AnimFile
{
    // The defaults agree with each other: one layer of two frames, two image names and 10-byte
    // records. Changing a count or the record size alone leaves the body as it was, which is how
    // the tests make files whose header promises more than they hold.
    uint16_t version = 0x0200;
    std::string name = "walk";
    uint8_t fps = 12;
    uint8_t mode = 1;
    uint8_t layers = 1;
    uint16_t frames = 2;
    uint16_t images = 2;
    uint16_t width = 32;
    uint16_t height = 16;
    uint32_t recordSize = 10;
    std::vector<std::string> imageNames = {"a.img", "b.img"};
    Bytes layerBytes = LayerRecord(7, {{0, 1, 2, 0}, {1, -3, 4, 5}});

    Bytes Build() const
    {
        Bytes bytes = {'A', 'N', 'I', 'M'};
        Put16(bytes, version);
        // Names carry a length byte in front and no 0 byte behind, so 255 is the longest length
        // that can be stored.
        Put8(bytes, static_cast<uint32_t>(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
        // From here the fixed part takes 23 bytes. Counted from this byte the frame count is at 3,
        // the image count at 5, the record size at 11, the reserved word at 15 and the frame data
        // size at 19. The tests patch and check files by these offsets.
        Put8(bytes, fps);
        Put8(bytes, mode);
        Put8(bytes, layers);
        Put16(bytes, frames);
        Put16(bytes, images);
        Put16(bytes, width);
        Put16(bytes, height);
        Put32(bytes, recordSize);
        Put32(bytes, 0x11223344); // reserved: read as 0
        Put32(bytes, 0xDEADBEEF); // frame data size: ignored
        for (const std::string& image : imageNames)
        {
            Put8(bytes, static_cast<uint32_t>(image.size()));
            bytes.insert(bytes.end(), image.begin(), image.end());
        }
        ImageTest::Append(bytes, layerBytes);
        return bytes;
    }
};

Frame FrameOf(KGfxAnimation& animation, int32_t layer, int32_t index)
{
    const KGfxAnimFrame* frame = animation.GetFrame(layer, index);
    // A missing frame fails the test but does not stop it; the caller gets a zeroed record to
    // compare.
    EXPECT_NE(frame, nullptr);
    if (!frame)
    {
        return {};
    }
    return {frame->image, frame->x, frame->y, frame->flags};
}

bool operator==(const Frame& a, const Frame& b)
{
    // Compared field by field, since the struct may hold padding bytes between y and flags whose
    // content means nothing.
    return a.image == b.image && a.x == b.x && a.y == b.y && a.flags == b.flags;
}

std::vector<std::string> ImageNames(const KGfxAnimation& animation)
{
    std::vector<std::string> names;
    for (int32_t index = 0; index < animation.GetImageCount(); ++index)
    {
        names.emplace_back(animation.GetImageRef(index)->GetName().GetText());
    }
    return names;
}

// Frames of every layer by image index, "ABCD" style for records 0..25.
std::string LayerLetters(KGfxAnimation& animation, int32_t layer)
{
    std::string letters;
    for (uint32_t frame = 0; frame < animation.GetFrameCount(); ++frame)
    {
        // The layer has to exist, because the record is used without a null check.
        const uint16_t image = animation.GetFrame(layer, static_cast<int32_t>(frame))->image;
        letters.push_back(image == KGfxAnimFrame::kNoImage ? '-' : static_cast<char>('A' + image));
    }
    return letters;
}

// An animation of `layers` layers whose frames are A, B, C, ... (image indices 0, 1, 2, ...).
void FillLetters(KGfxAnimation& animation, int32_t layers, uint32_t frames)
{
    // The count comes first: SetFrame refuses an index beyond it.
    animation.SetFrameCount(frames);
    for (int32_t layer = 0; layer < layers; ++layer)
    {
        // The layer's word is its index at this moment, so a test can still recognise the layer
        // after others were inserted before it.
        animation.AddLayer(static_cast<uint32_t>(layer));
        for (uint32_t frame = 0; frame < frames; ++frame)
        {
            const KGfxAnimFrame record = {static_cast<uint16_t>(frame), 0, 0, 0};
            animation.SetFrame(layer, &record, static_cast<int32_t>(frame));
        }
    }
}

bool ReadBytes(KGfxAnimation& animation, const Bytes& bytes)
{
    ImageTest::ByteFile file(bytes);
    return animation.Read(file.get());
}

bool ReadTextOf(KGfxAnimation& animation, const std::string& text)
{
    // The text goes in without a closing 0 byte, so the last word has to end with the file.
    Bytes bytes(text.begin(), text.end());
    ImageTest::ByteFile file(bytes);
    KSysScriptTokenizer tokenizer;
    tokenizer.Attach(file.get());
    return animation.ReadText(tokenizer);
}

std::string TextOf(KGfxAnimation& animation)
{
    return CaptureStream([&](FILE* stream) { animation.WriteText(stream); });
}

// The animation every round trip starts from: two layers, three frames, two images, flags.
void MakeSample(KGfxAnimation& animation)
{
    animation.SetName("run");
    animation.SetFramesPerSecond(15);
    animation.SetPlayMode(KGfxAnimation::PlayPingPong);
    animation.SetSize(40, 24);
    animation.AddImage("body.img");
    animation.AddImage("arm.img");
    animation.SetFrameCount(3);
    animation.AddLayer(0x10);
    animation.AddLayer(0x20);
    // The records hold the edge values: a frame without an image, the smallest and largest 16-bit
    // positions, and flags with the top bit set, which a signed or narrower field would spoil.
    const KGfxAnimFrame frames[2][3] = {
        {{0, 1, 2, 0}, {0, -5, 3, 0x40}, {KGfxAnimFrame::kNoImage, 0, 0, 0}},
        {{1, 7, -8, 0}, {1, 0, 0, 0}, {0, 32767, -32768, 0x80000001u}}};
    for (int32_t layer = 0; layer < 2; ++layer)
    {
        for (int32_t frame = 0; frame < 3; ++frame)
        {
            animation.SetFrame(layer, &frames[layer][frame], frame);
        }
    }
}

void ExpectSameFrames(KGfxAnimation& expected, KGfxAnimation& actual)
{
    // The loops index both animations by the expected counts, so differing counts have to end the
    // comparison here. The assertion leaves this helper only, and the calling test goes on.
    // Neither the name nor the record size is compared.
    ASSERT_EQ(actual.GetLayerCount(), expected.GetLayerCount());
    ASSERT_EQ(actual.GetFrameCount(), expected.GetFrameCount());
    EXPECT_EQ(ImageNames(actual), ImageNames(expected));
    EXPECT_EQ(actual.GetFramesPerSecond(), expected.GetFramesPerSecond());
    EXPECT_EQ(actual.GetPlayMode(), expected.GetPlayMode());
    EXPECT_EQ(actual.GetWidth(), expected.GetWidth());
    EXPECT_EQ(actual.GetHeight(), expected.GetHeight());
    for (int32_t layer = 0; layer < expected.GetLayerCount(); ++layer)
    {
        EXPECT_EQ(actual.GetLayerWord(layer), expected.GetLayerWord(layer));
        for (uint32_t frame = 0; frame < expected.GetFrameCount(); ++frame)
        {
            EXPECT_TRUE(FrameOf(actual, layer, static_cast<int32_t>(frame)) ==
                        FrameOf(expected, layer, static_cast<int32_t>(frame)))
                << "layer " << layer << " frame " << frame;
        }
    }
}

} // namespace

TEST(AnimationFile, BinaryRoundTripKeepsEveryField)
{
    KGfxAnimation original;
    MakeSample(original);
    KSysMemFile file(256);
    ASSERT_TRUE(original.Write(&file, false));

    const Bytes bytes = Contents(file);
    ASSERT_GE(bytes.size(), 10u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "ANIM");
    EXPECT_EQ(ImageTest::Get16(bytes.data() + 4), 0x0200);
    EXPECT_EQ(bytes[6], 3); // name length
    // Magic 4, version 2, length byte 1 and the three letters of "run" put the fixed fields at
    // byte 10.
    const size_t header = 7 + 3;
    EXPECT_EQ(ImageTest::Get32(bytes.data() + header + 11), 10u); // record size
    EXPECT_EQ(ImageTest::Get32(bytes.data() + header + 15), 0u);  // reserved
    // Two layers of three 10-byte records plus 4 give 64. The 4 is added once, not per layer, so
    // with two layers this is less than the 68 bytes the layers take in the file.
    EXPECT_EQ(ImageTest::Get32(bytes.data() + header + 19), 3u * 2 * 10 + 4);

    // Writing left the position at the end of the file.
    file.Seek(0, 0);
    KGfxAnimation copy;
    ASSERT_TRUE(copy.Read(&file));
    EXPECT_STREQ(copy.GetName(), "run");
    EXPECT_FALSE(copy.AreImagesEmbedded());
    ExpectSameFrames(original, copy);
    EXPECT_EQ(file.GetPosition(), file.GetLength());
}

TEST(AnimationFile, BinaryToTextToBinaryKeepsTheAnimation)
{
    KGfxAnimation original;
    MakeSample(original);
    const std::string text = TextOf(original);

    KGfxAnimation fromText;
    ASSERT_TRUE(ReadTextOf(fromText, text));
    ExpectSameFrames(original, fromText);

    KSysMemFile file(256);
    ASSERT_TRUE(fromText.Write(&file, false));
    file.Seek(0, 0);
    KGfxAnimation again;
    ASSERT_TRUE(again.Read(&file));
    ExpectSameFrames(original, again);
    // Comparing the texts as well shows that nothing the text form records was changed on the way
    // through the binary form.
    EXPECT_EQ(TextOf(again), text);
}

TEST(AnimationFile, TextKeepsImageNamesWithBackslashesAndQuotes)
{
    // The third name holds a backslash followed by the letter t, not a tab. A reader that took it
    // for an escape sequence would change the name.
    const char* names[] = {"zel\\walk\\north.img", "say \"hi\".img", "tab\\t.img"};
    KGfxAnimation original;
    original.SetFrameCount(1);
    for (const char* name : names)
    {
        const int32_t image = original.AddImage(name);
        const int32_t layer = original.AddLayer(0);
        const KGfxAnimFrame frame = {static_cast<uint16_t>(image), 0, 0, 0};
        original.SetFrame(layer, &frame, 0);
    }
    KGfxAnimation again;
    ASSERT_TRUE(ReadTextOf(again, TextOf(original)));
    ASSERT_EQ(again.GetLayerCount(), 3);
    for (int32_t layer = 0; layer < 3; ++layer)
    {
        // The entry is looked up through the frame's own image index, so the test does not depend
        // on the order in which the reader fills the table.
        const KGfxImageRef* image = again.GetImageRef(again.GetFrame(layer, 0)->image);
        ASSERT_NE(image, nullptr);
        EXPECT_STREQ(image->GetName().GetText(), names[layer]);
    }
}

TEST(AnimationFile, TextWriterFormat)
{
    KGfxAnimation animation;
    animation.SetPlayMode(1);
    animation.SetFramesPerSecond(8);
    animation.AddImage("a.img");
    animation.SetFrameCount(2);
    animation.AddLayer(3);
    const KGfxAnimFrame first = {0, -1, 2, 0};
    // A frame without an image is written with the name "@" and still keeps its position and
    // flags.
    const KGfxAnimFrame second = {KGfxAnimFrame::kNoImage, 4, 5, 9};
    animation.SetFrame(0, &first, 0);
    animation.SetFrame(0, &second, 1);
    // Width 0 writes no FrameSize line; flags 0 write no Flags line.
    EXPECT_EQ(TextOf(animation), "Animation\n"
                                 "  Flags 1\n"
                                 "  FPS 8\n"
                                 "  Layer 3\n"
                                 "    Frame -1 2 \"a.img\"\n"
                                 "    Frame 4 5 \"@\"\n"
                                 "      Flags 9\n"
                                 "  End\n"
                                 "End\n");
    // With a width set, the FrameSize line appears between FPS and the first layer.
    animation.SetSize(16, 9);
    EXPECT_NE(TextOf(animation).find("  FPS 8\n  FrameSize 16 9\n  Layer 3\n"), std::string::npos);
}

TEST(AnimationFile, TextLayersOfDifferentLengthsShareTheLongestFrameCount)
{
    KGfxAnimation animation;
    ASSERT_TRUE(ReadTextOf(animation,
                           "animation fps 10 flags 2\n"
                           "layer 1 frame 0 0 \"a\" frame 0 0 \"b\" frame 0 0 \"a\" end\n"
                           "layer 2 frame 1 1 \"@\" frame 0 0 \"c\" frame 0 0 \"b\"\n"
                           "  frame 0 0 \"a\" frame 9 9 \"@\" end\n"
                           "end"));
    // The layers bring three and five frames; the longer one decides, and the shorter is filled up
    // with two empty frames, the dashes in "ABA--".
    EXPECT_EQ(animation.GetFrameCount(), 5u);
    EXPECT_EQ(LayerLetters(animation, 0), "ABA--");
    // The names a and b already have indices 0 and 1 from the first layer and c becomes 2, so "@",
    // c, b, a, "@" reads as "-CBA-".
    EXPECT_EQ(LayerLetters(animation, 1), "-CBA-");
    // Shared names share one entry; "@" adds none.
    EXPECT_EQ(ImageNames(animation), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(animation.GetPlayMode(), 2);
    EXPECT_EQ(animation.GetFramesPerSecond(), 10);
}

TEST(AnimationFile, TextFormCases)
{
    struct Case
    {
        const char* text;
        bool result;
        int32_t layers;
        uint32_t frames;
    };
    // Text that ends too early is refused but keeps what was read, here one layer with one frame.
    // Words the reader does not know are skipped. In the last case layer 4 has no frames of its
    // own and shares the count of 2.
    const Case cases[] = {
        {"Animation End", true, 0, 0},
        {"Anim End", false, 0, 0},
        {"", false, 0, 0},
        {"Animation Layer 0 Frame 0 0 \"a\"", false, 1, 1},     // ends inside its layer
        {"Animation Layer 0 Frame 0 0 \"a\" End", false, 1, 1}, // ends before the final End
        {"Animation Layer 0 Flags 5 Frame 1 2 \"a\" End End", true, 1, 1},
        {"Animation junk 12 \"x\" Layer 0 other Frame 0 0 \"a\" End End", true, 1, 1},
        {"Animation Layer 0 Frame 0 0 \"a\" Frame 1 1 \"b\" End Layer 4 End End", true, 2, 2},
    };
    for (const Case& test : cases)
    {
        KGfxAnimation animation;
        EXPECT_EQ(ReadTextOf(animation, test.text), test.result) << test.text;
        EXPECT_EQ(animation.GetLayerCount(), test.layers) << test.text;
        EXPECT_EQ(animation.GetFrameCount(), test.frames) << test.text;
    }
}

TEST(AnimationFile, TextNumbersBeyondTheIntegersSaturate)
{
    KGfxAnimation animation;
    // The number has 23 digits, more than a 64-bit integer can hold. The rate is clamped to
    // 0..255, so a plain narrowing of the value would fail here. The second read goes into the
    // same animation and replaces the first result.
    ASSERT_TRUE(ReadTextOf(animation, "Animation FPS 11111111111111111111111.5 Layer 0 Frame 0 0 \"a\" End End"));
    EXPECT_EQ(animation.GetFramesPerSecond(), 255);
    ASSERT_TRUE(ReadTextOf(animation, "Animation FPS -11111111111111111111111.5 Layer 0 Frame 0 0 \"a\" End End"));
    EXPECT_EQ(animation.GetFramesPerSecond(), 0);
}

TEST(AnimationFile, TextFlagsApplyToTheLastFrameOfTheLayer)
{
    KGfxAnimation animation;
    // Flags 3 comes before the layer has a frame and is dropped. Flags 7 goes to the first frame,
    // and the second starts again at 0.
    ASSERT_TRUE(ReadTextOf(animation, "Animation Layer 0 Flags 3 Frame 0 0 \"a\" Flags 7\n"
                                      "Frame 0 0 \"a\" End End"));
    EXPECT_EQ(animation.GetFrame(0, 0)->flags, 7u);
    EXPECT_EQ(animation.GetFrame(0, 1)->flags, 0u);
}

TEST(AnimationFile, TextKeepsNameAndRecordSize)
{
    KGfxAnimation animation;
    animation.SetName("kept");
    // The text form carries neither name nor record size, so reading must leave both alone. The
    // size is set now because it can't be changed once there are frames.
    ASSERT_TRUE(animation.SetFrameRecordSize(14));
    ASSERT_TRUE(ReadTextOf(animation, "Animation Layer 0 Frame 3 4 \"a\" End End"));
    EXPECT_STREQ(animation.GetName(), "kept");
    EXPECT_EQ(animation.GetFrameRecordSize(), 14u);
    EXPECT_EQ(animation.GetFrame(0, 0)->x, 3);
}

TEST(AnimationFile, TextNeverGrowsPastTheCountsAFileHolds)
{
    std::string text = "Animation\n";
    // One layer more than the 255 that fit the header's count byte. The surplus layer is read over
    // without an error.
    for (int layer = 0; layer < 256; ++layer)
    {
        text += "Layer " + std::to_string(layer) + " Frame 0 0 \"a\" End\n";
    }
    text += "End\n";
    KGfxAnimation layers;
    EXPECT_TRUE(ReadTextOf(layers, text));
    EXPECT_EQ(layers.GetLayerCount(), 255);
    // Layer 254 still has word 254, so the layer that was dropped is the last one and not an
    // earlier one.
    EXPECT_EQ(layers.GetLayerWord(254), 254u);

    std::string frames = "Animation Layer 0\n";
    // Two frames more than the 65535 that a 16-bit count can hold.
    for (int frame = 0; frame < 65537; ++frame)
    {
        frames += "Frame 1 2 \"@\"\n";
    }
    frames += "Flags 5 End End";
    KGfxAnimation longest;
    EXPECT_TRUE(ReadTextOf(longest, frames));
    EXPECT_EQ(longest.GetFrameCount(), 65535u);
    EXPECT_EQ(longest.GetFrame(0, 65534)->flags, 0u); // the dropped last frame took the flags

    KSysMemFile file(1 << 20);
    ASSERT_TRUE(longest.Write(&file, false));
    // No name: the header starts at byte 7, its frame count at the header's byte 3.
    EXPECT_EQ(ImageTest::Get16(file.GetBuffer() + 7 + 3), 65535);
}

TEST(AnimationFile, FrameCountOfOneReadsAsPlayOnce)
{
    AnimFile source;
    source.frames = 1;
    source.mode = 1;
    // The layer shrinks along with the count, so the file stays consistent and the play mode is
    // the one thing the reader changes.
    source.layerBytes = LayerRecord(0, {{0, 0, 0, 0}});
    KGfxAnimation animation;
    ASSERT_TRUE(ReadBytes(animation, source.Build()));
    EXPECT_EQ(animation.GetPlayMode(), KGfxAnimation::PlayOnce);
}

TEST(AnimationFile, ReadLeavesTheFileAfterTheLastLayer)
{
    AnimFile source;
    Bytes bytes = source.Build();
    const size_t end = bytes.size();
    // Bytes behind the last layer belong to whoever wrote them. Read has to stop exactly before
    // them so that the caller can go on from there.
    const Bytes tail = {'I', 'S', 'O', 'A', 1, 2, 3};
    ImageTest::Append(bytes, tail);
    ImageTest::ByteFile file(bytes);
    KGfxAnimation animation;
    ASSERT_TRUE(animation.Read(file.get()));
    EXPECT_EQ(file->GetPosition(), static_cast<int32_t>(end));
    EXPECT_STREQ(animation.GetName(), "walk");
    EXPECT_EQ(animation.GetFrameRecordSize(), 10u);
    EXPECT_EQ(animation.GetHeader().reserved, 0u);
    // The value in the file, 0xDEADBEEF, is replaced by the computed one: 2 * 1 * 10 + 4 = 24.
    EXPECT_EQ(animation.GetHeader().frameDataSize, 2u * 1 * 10 + 4);
    EXPECT_EQ(ImageNames(animation), (std::vector<std::string>{"a.img", "b.img"}));
    EXPECT_TRUE(FrameOf(animation, 0, 1) == (Frame{1, -3, 4, 5}));
    EXPECT_EQ(animation.GetLayerWord(0), 7u);
}

TEST(AnimationFile, LargerRecordsKeepTheirExtraBytes)
{
    AnimFile source;
    source.recordSize = 13;
    source.layerBytes = LayerRecord(1, {{0, 1, 1, 0}, {1, 2, 2, 0}}, 13, 0x60);
    const Bytes bytes = source.Build();
    KGfxAnimation animation;
    ASSERT_TRUE(ReadBytes(animation, bytes));
    // Records lie recordSize bytes apart in memory, so the extra bytes follow the ten bytes of
    // fields. Offsets 10 and 12 hold 0x6A and 0x6C, as LayerRecord filled them.
    const auto* second = reinterpret_cast<const uint8_t*>(animation.GetFrame(0, 1));
    EXPECT_EQ(second[10], 0x60 + 10);
    EXPECT_EQ(second[12], 0x60 + 12);

    KSysMemFile file(256);
    ASSERT_TRUE(animation.Write(&file, false));
    // The same bytes, but for the reserved word (0) and the frame data size the writer computes.
    Bytes expected = bytes;
    const size_t header = 7 + source.name.size();
    for (size_t at = 0; at < 4; ++at)
    {
        expected[header + 15 + at] = 0;
        // The size is 2 * 13 + 4 = 30, stored low byte first: 30, 0, 0, 0.
        expected[header + 19 + at] = static_cast<uint8_t>((2 * 1 * 13 + 4) >> (8 * at));
    }
    EXPECT_EQ(Contents(file), expected);
}

TEST(AnimationFile, OldVersionReadsLikeItsNewTwin)
{
    Bytes old = {'A', 'N', 'I', 'M'};
    Put16(old, 0x0100);
    // The old header has a fixed size of 48 bytes, with a 33-byte name field in place of the
    // length byte and the numbers from offset 33 on. The 16-bit fields get only their low byte
    // here; the high byte is already 0.
    Bytes header(48, 0);
    const std::string name = "walk";
    std::copy(name.begin(), name.end(), header.begin());
    header[33] = 12;   // fps
    header[34] = 1;    // mode
    header[35] = 1;    // layers
    header[36] = 2;    // frames
    header[38] = 2;    // images
    header[40] = 32;   // width
    header[42] = 16;   // height
    header[44] = 0xAB; // ignored
    ImageTest::Append(old, header);
    for (const std::string image : {"a.img", "b.img"})
    {
        // An old image record takes 36 bytes, with the name from byte 4 on and zeros behind it.
        Bytes record(36, 0);
        record[0] = 0xFF; // ignored
        std::copy(image.begin(), image.end(), record.begin() + 4);
        ImageTest::Append(old, record);
    }
    const AnimFile twin;
    ImageTest::Append(old, twin.layerBytes);

    KGfxAnimation fromOld;
    KGfxAnimation fromNew;
    ASSERT_TRUE(ReadBytes(fromOld, old));
    ASSERT_TRUE(ReadBytes(fromNew, twin.Build()));
    EXPECT_STREQ(fromOld.GetName(), "walk");
    ExpectSameFrames(fromNew, fromOld);

    // A name field without its 0 byte ends at the field's end.
    std::fill(old.begin() + 6, old.begin() + 6 + 33, 'n');
    // The header begins at byte 6, so the fill covers all 33 name bytes. A reader that looks for a
    // 0 would run on into the frame rate.
    KGfxAnimation fullName;
    ASSERT_TRUE(ReadBytes(fullName, old));
    EXPECT_EQ(std::string(fullName.GetName()), std::string(33, 'n'));
}

TEST(AnimationFile, MalformedFilesAreRefusedAndLeaveAnEmptyAnimation)
{
    struct Case
    {
        const char* what;
        std::function<Bytes()> bytes;
    };
    // Returns a function that builds the file when its case runs. The change is captured by value,
    // because the lambda passed in is gone by then.
    const auto with = [](const std::function<void(AnimFile&)>& change)
    {
        return [change]
        {
            AnimFile file;
            change(file);
            return file.Build();
        };
    };
    // Takes bytes off the end, where the default file has its 24-byte layer. Dropping 1 cuts the
    // last frame, dropping 23 leaves one byte of the layer's word.
    const auto cut = [](size_t drop)
    {
        return [drop]
        {
            Bytes bytes = AnimFile().Build();
            bytes.resize(bytes.size() - drop);
            return bytes;
        };
    };
    const Case cases[] = {
        {"wrong magic",
         []
         {
             Bytes b = AnimFile().Build();
             b[0] = 'B';
             return b;
         }},
        {"empty file", [] { return Bytes{}; }},
        {"magic only",
         [] {
             return Bytes{'A', 'N', 'I', 'M'};
         }},
        {"unknown version", with([](AnimFile& f) { f.version = 0x0300; })},
        {"old version with embedded images", with([](AnimFile& f) { f.version = 0x8100; })},
        {"record size 9", with([](AnimFile& f) { f.recordSize = 9; })},
        {"record size 1025", with([](AnimFile& f) { f.recordSize = 1025; })},
        {"record size 0", with([](AnimFile& f) { f.recordSize = 0; })},
        {"more layers than the file holds", with([](AnimFile& f) { f.layers = 2; })},
        {"more frames than the file holds", with([](AnimFile& f) { f.frames = 3; })},
        {"huge counts", with(
                            [](AnimFile& f)
                            {
                                // 255 * 65535 * 1024 is about 17 thousand million, more than 32
                                // bits can hold. A size check done in 32 bits would wrap around
                                // and could let the file pass.
                                f.layers = 255;
                                f.frames = 65535;
                                f.recordSize = 1024;
                            })},
        {"more image names than the file holds", with(
                                                     [](AnimFile& f)
                                                     {
                                                         f.images = 40;
                                                         // Without layer bytes the file ends after its two
                                                         // names, so the third of the 40 promised names finds
                                                         // nothing to read.
                                                         f.layerBytes.clear();
                                                     })},
        {"last frame cut short", cut(1)},
        {"layer word cut short", cut(23)},
        {"header cut short",
         []
         {
             Bytes b = AnimFile().Build();
             // The name ends at byte 11 and the fixed fields need 23 more, so 20 bytes end in the
             // middle of the header.
             b.resize(20);
             return b;
         }},
    };
    for (const Case& test : cases)
    {
        KGfxAnimation animation;
        // The animation starts out full, so anything a refused read leaves behind would be seen.
        // Its old name is kept, even where the file had a name of its own.
        MakeSample(animation);
        EXPECT_FALSE(ReadBytes(animation, test.bytes())) << test.what;
        EXPECT_EQ(animation.GetLayerCount(), 0) << test.what;
        EXPECT_EQ(animation.GetFrameCount(), 0u) << test.what;
        EXPECT_EQ(animation.GetImageCount(), 0) << test.what;
        EXPECT_EQ(animation.GetFrameRecordSize(), 10u) << test.what;
        EXPECT_EQ(animation.GetFramesPerSecond(), 0) << test.what;
        EXPECT_STREQ(animation.GetName(), "run") << test.what;
    }
}

TEST(AnimationFile, RefusedCountsAreLogged)
{
    // The recorder is shared by the whole program; without this a message from an earlier test
    // could satisfy the check.
    LogRecorder::Instance().Clear();
    AnimFile source;
    source.frames = 3;
    KGfxAnimation animation;
    EXPECT_FALSE(ReadBytes(animation, source.Build()));
    // One layer of three frames needs 34 bytes and the file has 24 left. The message names the
    // animation by the name in the file.
    EXPECT_TRUE(Logged("KARVO: Animation: walk: 1 layers of 3 frames do not fit the file\n"));
}

TEST(AnimationFile, WriterRefusesNamesLongerThan255Bytes)
{
    for (bool longAnimationName : {true, false})
    {
        KGfxAnimation animation;
        MakeSample(animation);
        const std::string longName(256, 'x');
        if (longAnimationName)
        {
            animation.SetName(longName.c_str());
        }
        else
        {
            animation.AddImage(longName.c_str());
        }
        KSysMemFile file(256);
        EXPECT_FALSE(animation.Write(&file, false));
        // The refusal comes before the first byte is written, so the same file can be used again
        // for the name that fits.
        EXPECT_EQ(file.GetLength(), 0);

        const std::string fits(255, 'y');
        if (longAnimationName)
        {
            animation.SetName(fits.c_str());
        }
        else
        {
            // The long name was added last; it has to go, or the next write would be refused as
            // well.
            animation.RemoveImage(animation.GetImageCount() - 1);
            animation.AddImage(fits.c_str());
        }
        ASSERT_TRUE(animation.Write(&file, false));
        file.Seek(0, 0);
        KGfxAnimation copy;
        ASSERT_TRUE(copy.Read(&file));
        ExpectSameFrames(animation, copy);
    }
}

class EmbeddedImages : public ::testing::Test
{
protected:
    // Runs before each test of this fixture, so the class is registered in time for the reads that
    // create images.
    void SetUp() override { KGfxImage::RegisterClass(KSYS_CLASS(KGfxImage)); }

    // A sample whose two entries hold images of 2x1 and 3x1 pixels.
    void Fill(KGfxAnimation& animation)
    {
        MakeSample(animation);
        for (int32_t index = 0; index < 2; ++index)
        {
            // The widths 2 and 3 tell the two images apart after they were read back.
            KGfxImage* image = MakeImage(static_cast<uint16_t>(2 + index), 1, 0x1234);
            animation.GetImageRef(index)->SetImage(image);
            // The entry holds its own reference, so giving up this one leaves the image alive for
            // as long as the entry has it.
            KSysObject::Release(image);
        }
    }
};

TEST_F(EmbeddedImages, WriteEmbedsEveryEntryWithAnImage)
{
    KGfxAnimation animation;
    Fill(animation);
    // This third entry has no image. Embedded files store no names, so the entry is lost and the
    // copy has two.
    animation.AddImage("no-image.img");
    KSysMemFile file(1024);
    ASSERT_TRUE(animation.Write(&file, true));
    const Bytes bytes = Contents(file);
    // The top bit, 0x8000, added to version 0x0200 marks a file with embedded images.
    EXPECT_EQ(ImageTest::Get16(bytes.data() + 4), 0x8200);
    // After the header come the layers at once: no image names.
    const size_t layers = 7 + 3 + 23;
    EXPECT_EQ(ImageTest::Get32(bytes.data() + layers), 0x10u);
    // The layers start at 7 + 3 + 23 = 33. Two layers of 4 + 3 * 10 = 34 bytes follow, so the
    // first image starts at 101.
    const size_t images = layers + 2 * (4 + 3 * 10);
    EXPECT_EQ(std::string(bytes.begin() + images, bytes.begin() + images + 4), "KIMG");

    file.Seek(0, 0);
    KGfxAnimation copy;
    ASSERT_TRUE(copy.Read(&file));
    EXPECT_TRUE(copy.AreImagesEmbedded());
    ASSERT_EQ(copy.GetImageCount(), 2);
    ASSERT_NE(copy.GetImage(0), nullptr);
    EXPECT_EQ(copy.GetImage(0)->GetHeader().width, 2);
    EXPECT_EQ(copy.GetImage(1)->GetHeader().width, 3);
    EXPECT_EQ(file.GetPosition(), file.GetLength());
}

TEST_F(EmbeddedImages, ReadingStopsAtTheFirstRecordThatIsNoImage)
{
    KGfxAnimation animation;
    Fill(animation);
    KSysMemFile file(1024);
    ASSERT_TRUE(animation.Write(&file, true));
    // Cut the second image off and put a tail of the application's in its place.
    Bytes bytes = Contents(file);
    const size_t images = 7 + 3 + 23 + 2 * (4 + 3 * 10);
    KSysMemFile first(256);
    // Written once more on its own, only to learn how many bytes the first image takes.
    KGfxImage::Write(animation.GetImage(0), &first);
    bytes.resize(images + static_cast<size_t>(first.GetLength()));
    const size_t tail = bytes.size();
    ImageTest::Append(bytes, {'I', 'S', 'O', 'A', 0, 0, 0, 0});

    ImageTest::ByteFile input(bytes);
    KGfxAnimation copy;
    ASSERT_TRUE(copy.Read(input.get()));
    EXPECT_EQ(copy.GetImageCount(), 1);
    // The reader has to look at the tail to see that it is no image, and must then put the
    // position back to where the tail starts.
    EXPECT_EQ(input->GetPosition(), static_cast<int32_t>(tail));
    // The header promised two images; after reading it states the number that was found.
    EXPECT_EQ(copy.GetHeader().imageCount, 1);
}

TEST_F(EmbeddedImages, NoMoreThanTheHeaderCountIsRead)
{
    KGfxAnimation animation;
    Fill(animation);
    KSysMemFile file(1024);
    ASSERT_TRUE(animation.Write(&file, true));
    Bytes bytes = Contents(file);
    // This is the low byte of a 16-bit count that was 2. The file still holds both images, so the
    // read has to end before the last byte.
    bytes[7 + 3 + 5] = 1; // the header's image count
    ImageTest::ByteFile input(bytes);
    KGfxAnimation copy;
    ASSERT_TRUE(copy.Read(input.get()));
    EXPECT_EQ(copy.GetImageCount(), 1);
    EXPECT_LT(input->GetPosition(), static_cast<int32_t>(bytes.size()));
}

TEST(AnimationEditing, MoveFrame)
{
    struct Case
    {
        int32_t from;
        int32_t to;
        int32_t layer;
        const char* first;
        const char* second;
    };
    // Moving 0 to 2 takes A out, shifts B and C to the left and puts A at index 2: "BCAD". Layer
    // -1 moves the frame in every layer, another value in that layer alone. A frame or layer that
    // does not exist, such as 4, -1 or layer 7, changes nothing.
    const Case cases[] = {
        {0, 2, -1, "BCAD", "BCAD"},  {2, 0, -1, "CABD", "CABD"}, {3, 0, 1, "ABCD", "DABC"},
        {1, 1, -1, "ABCD", "ABCD"},  {0, 3, 0, "BCDA", "ABCD"},  {0, 4, -1, "ABCD", "ABCD"},
        {-1, 0, -1, "ABCD", "ABCD"}, {0, 1, 7, "ABCD", "ABCD"},
    };
    for (const Case& test : cases)
    {
        KGfxAnimation animation;
        FillLetters(animation, 2, 4);
        animation.MoveFrame(test.from, test.to, test.layer);
        EXPECT_EQ(LayerLetters(animation, 0), test.first) << test.from << "->" << test.to;
        EXPECT_EQ(LayerLetters(animation, 1), test.second) << test.from << "->" << test.to;
    }
}

TEST(AnimationEditing, RemoveFrameKeepsTheCountAndTheLastRecord)
{
    struct Case
    {
        int32_t layer;
        int32_t frame;
        const char* letters;
    };
    // Removing frame 1 moves C and D to the left and leaves the last D where it was: "ACDD". The
    // count can't shrink, since the other layers share it. Removing the last frame moves nothing,
    // so "ABCD" stays.
    const Case cases[] = {{0, 1, "ACDD"}, {0, 0, "BCDD"},  {0, 3, "ABCD"},
                          {0, 4, "ABCD"}, {0, -1, "ABCD"}, {1, 0, "ABCD"}};
    for (const Case& test : cases)
    {
        KGfxAnimation animation;
        FillLetters(animation, 1, 4);
        animation.RemoveFrame(test.layer, test.frame);
        EXPECT_EQ(animation.GetFrameCount(), 4u);
        EXPECT_EQ(LayerLetters(animation, 0), test.letters) << test.frame;
    }
}

TEST(AnimationEditing, FramesOutOfRangeAreNull)
{
    KGfxAnimation animation;
    FillLetters(animation, 2, 3);
    for (auto [layer, frame] :
         std::vector<std::pair<int32_t, int32_t>>{{-1, 0}, {2, 0}, {0, -1}, {0, 3}, {1, 65535}})
    {
        EXPECT_EQ(animation.GetFrame(layer, frame), nullptr);
        const KGfxAnimFrame record = {9, 9, 9, 9};
        EXPECT_EQ(animation.SetFrame(layer, &record, frame), nullptr);
        // Returns nothing to check, so the letters compared after the loop show that the first
        // layer was not touched.
        animation.ClearFrame(layer, frame);
    }
    EXPECT_EQ(LayerLetters(animation, 0), "ABC");
    animation.ClearFrame(1, 2);
    // A cleared frame holds kNoImage and not 0, because 0 is the index of the first image.
    EXPECT_TRUE(FrameOf(animation, 1, 2) == (Frame{KGfxAnimFrame::kNoImage, 0, 0, 0}));
}

TEST(AnimationEditing, LayersAndFrameCounts)
{
    KGfxAnimation animation;
    FillLetters(animation, 2, 3);
    // Inserted at index 1, the new layer pushes the old layer 1 to index 2, where its word is
    // still 1. The new layer gets three empty frames to match the shared count.
    EXPECT_EQ(animation.AddLayer(99, 1), 1);
    EXPECT_EQ(animation.GetLayerWord(1), 99u);
    EXPECT_EQ(animation.GetLayerWord(2), 1u);
    EXPECT_EQ(LayerLetters(animation, 1), "---");

    ASSERT_TRUE(animation.SetFrameCount(5));
    EXPECT_EQ(LayerLetters(animation, 0), "ABC--");
    ASSERT_TRUE(animation.SetFrameCount(2));
    EXPECT_EQ(LayerLetters(animation, 2), "AB");
    // One more than a 16-bit count can hold; the refusal keeps the old count of 2.
    EXPECT_FALSE(animation.SetFrameCount(65536));
    EXPECT_EQ(animation.GetFrameCount(), 2u);
    // The record size is fixed while there are frames.
    EXPECT_FALSE(animation.SetFrameRecordSize(12));

    // Goes from the last layer down, so each index is still valid when its turn comes.
    for (int32_t layer = 2; layer >= 0; --layer)
    {
        animation.RemoveLayer(layer);
    }
    EXPECT_EQ(animation.GetLayerCount(), 0);
    // Removing the last layer also sets the frame count to 0, and that makes the record size
    // changeable again, within 10 to 1024.
    EXPECT_EQ(animation.GetFrameCount(), 0u);
    EXPECT_TRUE(animation.SetFrameRecordSize(12));
    EXPECT_FALSE(animation.SetFrameRecordSize(9));
    EXPECT_FALSE(animation.SetFrameRecordSize(1025));

    for (int32_t layer = 0; layer < 255; ++layer)
    {
        ASSERT_EQ(animation.AddLayer(0), layer);
    }
    EXPECT_EQ(animation.AddLayer(0), -1);
}

TEST(AnimationEditing, ImageTable)
{
    KGfxAnimation animation;
    EXPECT_EQ(animation.AddImage("a"), 0);
    EXPECT_EQ(animation.AddImage("b"), 1);
    EXPECT_EQ(animation.AddImage("c", 0), 0); // in place of "a"
    EXPECT_EQ(ImageNames(animation), (std::vector<std::string>{"c", "b"}));
    animation.RemoveImage(0);
    // No such entry, so nothing happens. The call before it moved "b" down to index 0.
    animation.RemoveImage(5);
    EXPECT_EQ(ImageNames(animation), (std::vector<std::string>{"b"}));
    // Null has two causes here: entry 0 exists but has no image, while 1 and -1 are not entries at
    // all.
    EXPECT_EQ(animation.GetImage(0), nullptr);
    EXPECT_EQ(animation.GetImage(1), nullptr);
    EXPECT_EQ(animation.GetImage(-1), nullptr);
    EXPECT_EQ(animation.GetImageRef(0)->GetIndex(), -1);
}

TEST(AnimationEditing, ImagesAreHeldByTheirEntries)
{
    KGfxImage* image = MakeImage(1, 1, 0);
    {
        KGfxAnimation animation;
        animation.AddImage("a");
        animation.GetImageRef(0)->SetImage(image);
        // One reference belongs to this test from MakeImage, the other to the entry. The animation
        // gives its own back when it is destroyed at the end of the block.
        EXPECT_EQ(image->GetRefCount(), 2);
        EXPECT_EQ(animation.GetImage(0), image);
    }
    EXPECT_EQ(image->GetRefCount(), 1);
    KSysObject::Release(image);
}

namespace
{

// An application's image reference and animation class, as a game would derive them.
class TaggedImageRef : public KGfxImageRef
{
public:
    // A plain reference has the index -1, so 42 shows which class made an entry.
    TaggedImageRef() { SetIndex(42); }
};

class TaggedAnimation : public KGfxAnimation
{
    KSYS_DECLARE_CLASS(TaggedAnimation)

public:
    // The reader calls this for the names it finds in the file, so a derived animation decides the
    // type of its entries.
    KGfxImageRef* CreateImageRef() override { return new TaggedImageRef(); }
};

} // namespace

// The counterpart of KSYS_DECLARE_CLASS in the class. It names the base class, which is what lets
// IsKindOf recognise a TaggedAnimation as a KGfxAnimation.
KSYS_DEFINE_CLASS(TaggedAnimation, Karvo::KGfxAnimation)

TEST(AnimationEditing, DerivedClassesMakeTheirOwnImageReferences)
{
    TaggedAnimation animation;
    ASSERT_TRUE(ReadBytes(animation, AnimFile().Build()));
    ASSERT_EQ(animation.GetImageCount(), 2);
    EXPECT_EQ(animation.GetImageRef(1)->GetIndex(), 42);
    EXPECT_TRUE(animation.IsKindOf(KSYS_CLASS(KGfxAnimation)));
}
