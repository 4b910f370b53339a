// Iso animations: the "ISOA" part read from hand-made bytes, boxes, the written length, the text
// form and frame sounds.

#include "WorldTestSupport.h"

#include "world/art/IsoAnimation.h"
#include "world/art/IsoImageRef.h"
#include "world/art/SoundHandle.h"

#include "Sys/KSysMemFile.h"
#include "Sys/KSysScriptTokenizer.h"

#include "../gfx_art/ArtTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace WorldTest;

namespace
{

// Box initialisers run time, x, y, z, width, length, height, so {0, -10, -6, 0, 20, 12, 44} is a
// box at time 0 that is 44 high. The properties arrive as finished key list bytes, and the offsets
// keep the defaults of IsoFrame.
IsoFrame Frame(std::vector<BBoxKey> boxes, const Bytes& properties = EmptyKeyList())
{
    IsoFrame frame;
    frame.boxes = std::move(boxes);
    frame.properties = properties;
    return frame;
}

// Hands back the result of Read unchecked, because some tests expect a refusal and then look at
// what the animation kept.
bool ReadBinary(IsoAnimation& animation, const Bytes& bytes)
{
    ImageTest::ByteFile file(bytes);
    return animation.Read(file.get());
}

bool ReadText(IsoAnimation& animation, const std::string& text)
{
    Bytes bytes(text.begin(), text.end());
    ImageTest::ByteFile file(bytes);
    // Declared after the file, so it is destroyed before the file it reads from.
    Karvo::KSysScriptTokenizer tokenizer;
    tokenizer.Attach(file.get());
    return animation.ReadText(tokenizer);
}

std::string TextOf(IsoAnimation& animation)
{
    return ArtTest::CaptureStream([&animation](FILE* stream) { animation.WriteText(stream); });
}

Bytes BinaryOf(IsoAnimation& animation)
{
    Karvo::KSysMemFile file(256);
    // An EXPECT, since the ASSERT macros return without a value and do not compile in a function
    // that returns one. A failed write is reported here and the bytes written so far still go back
    // to the caller.
    EXPECT_EQ(animation.WriteWithIsoData(&file), 0);
    return ArtTest::Contents(file);
}

// Collects the box times in stored order, so one comparison checks both the order and the number
// of boxes. The frame must exist: GetFrameExtra gives null past the last frame and the result is
// used unchecked.
std::vector<uint32_t> Times(const IsoAnimation& animation, int32_t frame)
{
    std::vector<uint32_t> times;
    const FrameExtra* extra = animation.GetFrameExtra(frame);
    for (int32_t index = 0; index < extra->boxes.GetSize(); ++index)
    {
        times.push_back(extra->boxes[index].time);
    }
    return times;
}

class IsoAnimationTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so this member starts afresh every
    // time.
    ResourceFixture m_fixture;
};

TEST_F(IsoAnimationTest, ReadsAHandMadeAnimWithItsIsoPart)
{
    IsoFrame first = ImageFrame("g\\one.img");
    first.relative2DX = -24;
    first.relative2DY = -60;
    first.worldX = -3;
    first.worldY = 4;
    first.worldZ = -5;
    first.boxes = {{0, -10, -6, 0, 20, 12, 44}, {2, 7, -1, 30, 1, 1, 1}};
    first.properties = IntKeyList({{5, 77}});
    IsoFrame second = ImageFrame("g\\two.img");
    IsoAnimation animation;
    ASSERT_TRUE(ReadBinary(animation, IsoAnimationBytes({first, second}, 1)));
    EXPECT_EQ(animation.GetFrameCount(), 2u);
    EXPECT_EQ(animation.GetPlayMode(), 1);
    EXPECT_EQ(animation.GetWidth(), 32);
    ASSERT_EQ(animation.GetImageCount(), 2);
    // Each frame names its own image, and the references keep the order of the frames.
    EXPECT_STREQ(animation.GetIsoImageRef(1)->GetName(), "g\\two.img");
    const FrameExtra* extra = animation.GetFrameExtra(0);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->relative2DX, -24);
    EXPECT_EQ(extra->relative2DY, -60);
    EXPECT_EQ(extra->relativeWorldX, -3);
    EXPECT_EQ(extra->relativeWorldY, 4);
    EXPECT_EQ(extra->relativeWorldZ, -5);
    ASSERT_EQ(extra->boxes.GetSize(), 2);
    EXPECT_EQ(extra->boxes[0].height, 44);
    EXPECT_EQ(extra->boxes[1].z, 30);
    // The lookup matches the exact time and returns the index: time 2 is the second box, hence 1.
    // Time 1 gives -1 although a box of time 0 comes before it.
    EXPECT_EQ(animation.FindBBoxKey(0, 2), 1);
    EXPECT_EQ(animation.FindBBoxKey(0, 1), -1);
    EXPECT_EQ(extra->properties.Find(5)->integer, 77);
    EXPECT_EQ(animation.GetFrameExtra(1)->boxes.GetSize(), 0);
    // Two frames make 0 and 1 the valid indices; the first one past them gives null.
    EXPECT_EQ(animation.GetFrameExtra(2), nullptr);
}

TEST_F(IsoAnimationTest, BoxSizesOfZeroAreReadAsOne)
{
    IsoAnimation animation;
    // Width and height are 0 and must be raised to 1, while the length of 5 and the position have
    // to come through unchanged.
    ASSERT_TRUE(ReadBinary(animation, IsoAnimationBytes({Frame({{0, 1, 2, 3, 0, 5, 0}})})));
    const BBoxKey& box = animation.GetFrameExtra(0)->boxes[0];
    EXPECT_EQ(box.width, 1);
    EXPECT_EQ(box.length, 5);
    EXPECT_EQ(box.height, 1);
    EXPECT_EQ(box.x, 1);
}

// A negative size would make a box that covers nothing, blocks nothing and walks through walls:
// it is read as 1, in both forms.
TEST_F(IsoAnimationTest, NegativeBoxSizesAreReadAsOne)
{
    IsoAnimation binary;
    // The binary form gets the lowest 16-bit value and the text form the lowest 32-bit one, so the
    // limit is tried at the far end of each range.
    ASSERT_TRUE(ReadBinary(binary, IsoAnimationBytes({Frame({{0, 1, 2, 3, -16, 5, -32768}})})));
    IsoAnimation text;
    // The smallest text with one frame: the two ends on the second line close the layer and the
    // animation, the next closes the frame block and the last closes the whole.
    ASSERT_TRUE(ReadText(text, "isoanimation\n"
                               "animation layer 0 frame 0 0 \"@\" end end\n"
                               "frame 0 bbox 0 1 2 3 -16 5 -2147483648 end\n"
                               "end\n"));
    for (const IsoAnimation* animation : {&binary, &text})
    {
        const BBoxKey& box = animation->GetFrameExtra(0)->boxes[0];
        EXPECT_EQ(box.width, 1);
        EXPECT_EQ(box.length, 5);
        EXPECT_EQ(box.height, 1);
        EXPECT_EQ(box.x, 1);
    }
}

TEST_F(IsoAnimationTest, BoxesOfEqualTimeKeepFileOrderAndSmallerTimesGoFirst)
{
    IsoAnimation animation;
    // The x values 1 to 4 only mark the file order. The box of time 1 moves to the front, and the
    // three of time 3 stay in the order 1, 2, 4.
    ASSERT_TRUE(ReadBinary(animation, IsoAnimationBytes({Frame({{3, 1, 0, 0, 1, 1, 1},
                                                                {3, 2, 0, 0, 1, 1, 1},
                                                                {1, 3, 0, 0, 1, 1, 1},
                                                                {3, 4, 0, 0, 1, 1, 1}})})));
    const FrameExtra* extra = animation.GetFrameExtra(0);
    EXPECT_EQ(Times(animation, 0), (std::vector<uint32_t>{1, 3, 3, 3}));
    EXPECT_EQ(extra->boxes[0].x, 3);
    EXPECT_EQ(extra->boxes[1].x, 1);
    EXPECT_EQ(extra->boxes[2].x, 2);
    EXPECT_EQ(extra->boxes[3].x, 4);
    // With false the box is appended without regard to its time, so 0 ends up last.
    animation.AddBBoxKey(0, {0, 9, 0, 0, 1, 1, 1}, false);
    EXPECT_EQ(Times(animation, 0), (std::vector<uint32_t>{1, 3, 3, 3, 0}));
    // With true the box goes in front of the first larger time. That is the first 3, so the 0 left
    // out of order at the end does not affect the place.
    animation.AddBBoxKey(0, {2, 9, 0, 0, 1, 1, 1}, true);
    EXPECT_EQ(Times(animation, 0), (std::vector<uint32_t>{1, 2, 3, 3, 3, 0}));
}

TEST_F(IsoAnimationTest, TheWrittenLengthIsTheRestOfThePart)
{
    IsoAnimation animation;
    ASSERT_TRUE(ReadBinary(
        animation,
        IsoAnimationBytes({Frame({{0, 1, 2, 3, 4, 5, 6}}, IntKeyList({{1, 2}})), Frame({})})));
    const Bytes written = BinaryOf(animation);
    const Bytes engine = AnimBytes({Frame({}), Frame({})});
    // The engine part is the engine's own; "ISOA" follows it.
    ASSERT_GT(written.size(), engine.size() + 8);
    // The iso part starts where the engine part ends. The size check above keeps the reads of the
    // tag and the length word in range.
    const size_t at = engine.size();
    EXPECT_EQ(std::string(written.begin() + at, written.begin() + at + 4), "ISOA");
    // The length counts only what follows it, so the 4 bytes of the tag and the 4 of the word
    // itself are taken off.
    EXPECT_EQ(ImageTest::Get32(written.data() + at + 4), written.size() - at - 8);
    // The same frames written by hand.
    EXPECT_EQ(Bytes(written.begin() + at, written.end()),
              IsoPartBytes({Frame({{0, 1, 2, 3, 4, 5, 6}}, IntKeyList({{1, 2}})), Frame({})}));
}

TEST_F(IsoAnimationTest, AWrongLengthWordIsStillRead)
{
    Bytes bytes = AnimBytes({Frame({})});
    // The length word claims far more bytes than follow. Reading must go by the frames themselves;
    // the height checked below is the last field of the box, so the whole box was read.
    ImageTest::Append(bytes, IsoPartBytes({Frame({{0, 1, 2, 3, 4, 5, 6}})}, 0xDEADBEEF));
    IsoAnimation animation;
    ASSERT_TRUE(ReadBinary(animation, bytes));
    EXPECT_EQ(animation.GetFrameExtra(0)->boxes[0].height, 6);
}

TEST_F(IsoAnimationTest, WithoutItsIsoPartTheEnginePartStays)
{
    IsoAnimation animation;
    // A false result does not mean an empty animation: frames and images from the engine part
    // stay, and every frame has an extra with zero offsets and no boxes.
    EXPECT_FALSE(
        ReadBinary(animation, AnimBytes({ImageFrame("g\\a.img"), ImageFrame("g\\b.img")})));
    EXPECT_EQ(animation.GetFrameCount(), 2u);
    EXPECT_EQ(animation.GetImageCount(), 2);
    ASSERT_NE(animation.GetFrameExtra(1), nullptr);
    EXPECT_EQ(animation.GetFrameExtra(1)->relative2DX, 0);
    EXPECT_EQ(animation.GetFrameExtra(1)->boxes.GetSize(), 0);
}

TEST_F(IsoAnimationTest, AnIsoPartCutShortIsLoggedAndRefused)
{
    Bytes bytes = IsoAnimationBytes({Frame({{0, 1, 2, 3, 4, 5, 6}}), Frame({})});
    // The cut falls in the last frame, so frame 0 is complete before the data runs out and keeps
    // its box after the refusal.
    bytes.resize(bytes.size() - 6);
    IsoAnimation animation;
    EXPECT_FALSE(ReadBinary(animation, bytes));
    // The word "test" is the name the animation got from the binary form. Animations without a
    // name log an empty place there, as in "Iso animation : frame 5".
    EXPECT_TRUE(Logged("Iso animation test: its ISOA part ends inside frame 1\r\n"));
    EXPECT_EQ(animation.GetFrameExtra(0)->boxes.GetSize(), 1);
}

TEST_F(IsoAnimationTest, BinaryFormsReadBackTheSame)
{
    IsoAnimation animation;
    // Frame 0 carries two boxes and a property, so frame 1 reads correctly only if everything
    // before it was written at its right length. Comparing bytes covers every field that is
    // written.
    ASSERT_TRUE(ReadBinary(
        animation, IsoAnimationBytes({Frame({{0, -1, -2, 0, 4, 5, 6}, {2, 3, 3, 3, 1, 1, 1}},
                                            IntKeyList({{9, -9}})),
                                      Frame({{0, 0, 0, 0, 1, 1, 1}})})));
    const Bytes written = BinaryOf(animation);
    IsoAnimation again;
    ASSERT_TRUE(ReadBinary(again, written));
    EXPECT_EQ(BinaryOf(again), written);
}

TEST_F(IsoAnimationTest, TheTextFormReadsBackTheSame)
{
    // Names without a backslash: the engine's text form writes names as they are, and the
    // script language reads a backslash in a string as an escape.
    IsoFrame first = ImageFrame("one.img");
    // Each offset group has just one value that is not 0, which shows that a line is written with
    // all its values, zeros included.
    first.relative2DX = -24;
    first.worldZ = 3;
    first.boxes = {{0, -10, -6, 0, 20, 12, 44}, {2, 1, 1, 1, 2, 2, 2}};
    first.properties = IntKeyList({{5, 77}});
    IsoAnimation animation;
    ASSERT_TRUE(ReadBinary(animation, IsoAnimationBytes({first, ImageFrame("two.img")}, 1)));
    const std::string text = TextOf(animation);
    // A reverse search from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(text.rfind("IsoAnimation\nAnimation\n", 0), 0u) << text;
    // A frame whose offsets are all 0 has no offset lines.
    EXPECT_NE(text.find("  Frame 0\n    Relative2D -24 0\n    RelativeWorld 0 0 3\n"
                        "    BBox 0 -10 -6 0 20 12 44\n    BBox 2 1 1 1 2 2 2\n    KeyList\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  Frame 1\n  End\nEnd\n"), std::string::npos) << text;
    IsoAnimation again;
    ASSERT_TRUE(ReadText(again, text));
    EXPECT_EQ(TextOf(again), text);
    // The text form has no name.
    again.SetName(animation.GetName());
    // The binary form stores the name, which is why it had to be set first. This comparison also
    // catches values that the text form would not print.
    EXPECT_EQ(BinaryOf(again), BinaryOf(animation));
}

TEST_F(IsoAnimationTest, TheTextFormReadsBoxSizesOfZeroAsOneAndSkipsUnknownWords)
{
    IsoAnimation animation;
    // Unknown words stand both between the frame blocks and inside one. Each has a value after it
    // that must be passed over too, or the bbox that follows would be lost.
    ASSERT_TRUE(ReadText(animation, "isoanimation\n"
                                    "animation layer 0 frame 0 0 \"@\" end end\n"
                                    "colour red\n"
                                    "frame 0 shade 3 bbox 4 1 2 3 0 5 0 end\n"
                                    "end\n"));
    const BBoxKey& box = animation.GetFrameExtra(0)->boxes[0];
    EXPECT_EQ(box.time, 4u);
    EXPECT_EQ(box.width, 1);
    EXPECT_EQ(box.length, 5);
    EXPECT_EQ(box.height, 1);
}

TEST_F(IsoAnimationTest, ATextFrameBeyondTheCountIsLoggedAndSkipped)
{
    IsoAnimation animation;
    // The skipped frame holds a key list with an End of its own. Stopping at that first End would
    // leave the reader in the wrong place, and frame 0 would not get its 7.
    ASSERT_TRUE(ReadText(animation, "IsoAnimation\n"
                                    "Animation Layer 0 Frame 0 0 \"@\" End End\n"
                                    "Frame 5 BBox 0 1 1 1 1 1 1 KeyList Key 1 Integer 2 End End\n"
                                    "Frame 0 Relative2D 7 8 End\n"
                                    "End\n"));
    EXPECT_TRUE(Logged("Iso animation : frame 5 is not below its 1 frames\r\n"));
    EXPECT_EQ(animation.GetFrameExtra(0)->relative2DX, 7);
    // The box of the skipped frame must not land in a frame that does exist.
    EXPECT_EQ(animation.GetFrameExtra(0)->boxes.GetSize(), 0);
}

TEST_F(IsoAnimationTest, RealsBeyondTheIntegersClampInBothTextParts)
{
    IsoAnimation animation;
    // Converting a real to an integer type that cannot hold it is undefined in C++, so the limit
    // has to come first. The frame size stops at 0 and 0xFFFF, the box at the 32-bit limits.
    // Values in range lose their fraction towards zero: 3.5 gives 3 and -2.5 gives -2, not -3.
    ASSERT_TRUE(ReadText(animation, "IsoAnimation\n"
                                    "Animation FPS 3.5 FrameSize 99999999999.0 -99999999999.0\n"
                                    "  Layer 0 Frame -99999999999.0 0 \"@\" End End\n"
                                    "Frame 0 BBox 1.9 99999999999.0 -99999999999.0 -2.5 1 1 1 End\n"
                                    "End\n"));
    EXPECT_EQ(animation.GetFramesPerSecond(), 3);
    EXPECT_EQ(animation.GetWidth(), 0xFFFF);
    EXPECT_EQ(animation.GetHeight(), 0);
    const BBoxKey& box = animation.GetFrameExtra(0)->boxes[0];
    EXPECT_EQ(box.time, 1u);
    EXPECT_EQ(box.x, INT32_MAX);
    EXPECT_EQ(box.y, INT32_MIN);
    EXPECT_EQ(box.z, -2);
}

TEST_F(IsoAnimationTest, TextThatIsNoIsoAnimationIsRefused)
{
    // In turn: a plain animation without the leading iso word, no text at all, and a text that
    // ends inside a frame block.
    for (const char* text : {"Animation End", "", "IsoAnimation Frame 0"})
    {
        IsoAnimation animation;
        EXPECT_FALSE(ReadText(animation, text)) << text;
    }
}

TEST_F(IsoAnimationTest, AFrameNamingASoundGetsItsHandleFromTheBinaryFormOnly)
{
    const Bytes bytes =
        IsoAnimationBytes({Frame({}, StringKeyList(60000, "Sounds\\Step.wav")), Frame({})});
    IsoAnimation binary;
    ASSERT_TRUE(ReadBinary(binary, bytes));
    // A borrowed pointer: the test takes no reference. It can still be used after Clear below
    // because the map of the database holds one.
    SoundHandle* sound = binary.GetFrameExtra(0)->sound;
    ASSERT_NE(sound, nullptr);
    // The handle carries the name in lower case, whatever the case in the property.
    EXPECT_STREQ(sound->GetName(), "sounds\\step.wav");
    EXPECT_EQ(binary.GetFrameExtra(1)->sound, nullptr);
    // The frame's reference, besides the database's map.
    EXPECT_EQ(sound->GetRefCount(), 2);

    IsoAnimation text;
    ASSERT_TRUE(ReadText(text, TextOf(binary)));
    // The property itself survives the text form; only the handle is not looked up.
    EXPECT_NE(text.GetFrameExtra(0)->properties.Find(60000), nullptr);
    EXPECT_EQ(text.GetFrameExtra(0)->sound, nullptr);

    // Clear must give back the reference of the frame, which takes the count from 2 to 1, and drop
    // the frames with their extras.
    binary.Clear();
    EXPECT_EQ(sound->GetRefCount(), 1);
    EXPECT_EQ(binary.GetFrameCount(), 0u);
    EXPECT_EQ(binary.GetFrameExtra(0), nullptr);
}

TEST_F(IsoAnimationTest, TheExtrasFollowTheFrameCount)
{
    IsoAnimation animation;
    animation.SetFrameCount(3);
    ASSERT_NE(animation.GetFrameExtra(2), nullptr);
    animation.GetFrameExtra(0)->relative2DX = 5;
    // Shrinking keeps the extras of the frames that remain. Growing again gives frame 1 a new
    // extra with zero offsets.
    animation.SetFrameCount(1);
    EXPECT_EQ(animation.GetFrameExtra(1), nullptr);
    EXPECT_EQ(animation.GetFrameExtra(0)->relative2DX, 5);
    animation.SetFrameCount(2);
    EXPECT_EQ(animation.GetFrameExtra(1)->relative2DX, 0);
}

TEST_F(IsoAnimationTest, AFrameOfMoreThan255BoxesKeepsTheFirst255)
{
    IsoAnimation animation;
    animation.SetFrameCount(1);
    for (uint32_t box = 0; box < 300; ++box)
    {
        // The time doubles as the number of the box, so finding 254 at index 254 after reading
        // proves that the first boxes were kept. The cut happens on writing: the log line still
        // counts all 300.
        animation.AddBBoxKey(0, {box, 0, 0, 0, 1, 1, 1}, false);
    }
    IsoAnimation again;
    ASSERT_TRUE(ReadBinary(again, BinaryOf(animation)));
    ASSERT_EQ(again.GetFrameExtra(0)->boxes.GetSize(), 255);
    EXPECT_EQ(again.GetFrameExtra(0)->boxes[254].time, 254u);
    EXPECT_TRUE(Logged("Iso animation : a frame of 300 boxes keeps its first 255\r\n"));
}

TEST_F(IsoAnimationTest, ImageReferencesAreIsoImageReferences)
{
    IsoAnimation animation;
    ASSERT_TRUE(ReadBinary(animation, IsoAnimationBytes({ImageFrame("g\\a.img")})));
    IsoImageRef* reference = animation.GetIsoImageRef(0);
    ASSERT_NE(reference, nullptr);
    // No archive is set up here for the image, so the reference exists by name only: no handle,
    // index -1 and no image.
    EXPECT_EQ(reference->GetHandle(), nullptr);
    EXPECT_EQ(reference->GetIndex(), -1);
    EXPECT_EQ(animation.GetImage(0), nullptr);
}

} // namespace
