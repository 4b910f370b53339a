// Iso objects: attaching base objects, selecting animations and frames, stepping by play mode and
// the screen rectangle.

#include "WorldTestSupport.h"

#include "world/art/IsoAnimation.h"
#include "world/art/IsoObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace WorldTest;

namespace
{

// An object whose direction can be set and whose OnMoved calls are counted.
class ProbeObject : public IsoObject
{
public:
    // Writes the field alone and recomputes nothing: 1 is forwards, -1 backwards.
    void SetDirection(int8_t direction) { m_direction = direction; }
    // Only stores the sizes. The rectangle follows at the next SetPosition or MoveBy, so call this
    // before them.
    void SetSize(int32_t width, int32_t length, int32_t height)
    {
        m_width = width;
        m_length = length;
        m_height = height;
    }
    void OnMoved() override { ++moves; }

    // Tests that attach an animated object first compare with a count taken after attaching, not
    // with 0.
    int moves = 0;
};

// Frame k of every animation lies at screen offset (-10 - k, -40 + k).
std::vector<IsoFrame> Frames(int count)
{
    // A count of 0 gives an empty list, which is how the animation without frames is made.
    std::vector<IsoFrame> frames(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
    {
        // Offsets and box height differ from frame to frame, so a rectangle or box computed for
        // the wrong frame shows. At 300 frames the offsets reach -309 and 259, well within 16
        // bits.
        frames[k].relative2DX = static_cast<int16_t>(-10 - k);
        frames[k].relative2DY = static_cast<int16_t>(-40 + k);
        frames[k].boxes = {{0, -4, -4, 0, 8, 8, 20 + k}};
    }
    return frames;
}

// These are the ids written into anim.bobj. They are listed there in the same order from 0, so
// each id equals its index in the table.
enum AnimationId : uint16_t
{
    Once3 = 0,
    Loop3 = 1,
    PingPong3 = 2,
    Single = 3,
    Empty = 4,
    Long300 = 5,
};

class IsoObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The second argument is the play mode: 0 plays once, 1 loops, 2 goes back and forth.
        m_fixture.Archive("t.a", {{"once3.anm", IsoAnimationBytes(Frames(3), 0)},
                                  {"loop3.anm", IsoAnimationBytes(Frames(3), 1)},
                                  {"ping3.anm", IsoAnimationBytes(Frames(3), 2)},
                                  {"single.anm", IsoAnimationBytes(Frames(1), 2)},
                                  {"empty.anm", IsoAnimationBytes({}, 1)},
                                  {"long300.anm", IsoAnimationBytes(Frames(300), 1)}});
        // Three base objects: one with all the animations, one with none, and one whose only id is
        // 7, so that the animation 0 selected on attaching is not found.
        m_fixture.Archive(
            "t.o", {{"anim.bobj", BaseObjectBytes(kTestType, "anim", 0,
                                                  {{Once3, "t\\once3.anm"},
                                                   {Loop3, "t\\loop3.anm"},
                                                   {PingPong3, "t\\ping3.anm"},
                                                   {Single, "t\\single.anm"},
                                                   {Empty, "t\\empty.anm"},
                                                   {Long300, "t\\long300.anm"}})},
                    {"plain.bobj", BaseObjectBytes(kTestType, "plain", 0, {})},
                    {"noid0.bobj", BaseObjectBytes(kTestType, "noid0", 0, {{7, "t\\loop3.anm"}})}});
    }

    void Attach(ProbeObject& object, const char* base)
    {
        BaseObjectHandle* handle = m_fixture.Database().FindBaseObject(base);
        object.AttachBaseObject(handle);
        // FindBaseObject leaves the caller with a reference to give back. The object took its own
        // on attaching, so the handle stays alive for it.
        Karvo::KSysObject::Release(handle);
    }

    ResourceFixture m_fixture;
};

TEST_F(IsoObjectTest, AttachingSelectsAnimationZeroAtItsFirstFrame)
{
    ProbeObject object;
    Attach(object, "t\\anim.bobj");
    EXPECT_EQ(object.GetAnimationId(), Once3);
    EXPECT_EQ(object.GetFrame(), 0);
    ASSERT_NE(object.GetAnimationHandle(), nullptr);
    EXPECT_EQ(object.GetDirection(), 1);
    // With frame 0 at offset (-10, -40), left is 100 - 10 = 90 and top is 200 - 30 - 40 = 130.
    object.SetPosition(100, 200, 30);
    // left = x + Relative2D x, top = y - z + Relative2D y, sized as the animation's frame.
    EXPECT_EQ(object.GetScreenRect(), (Karvo::KGfxRect{90, 130, 90 + 32, 130 + 48}));
    ASSERT_NE(object.GetFirstBox(), nullptr);
    EXPECT_EQ(object.GetFirstBox()->height, 20);
}

// One row of the step table: the state before, the step, and what must follow. The result is the
// new frame, or -1 when there is no step to take and the frame stays. Frame 0 is a valid result,
// so only -1 means that nothing moved.
struct StepCase
{
    const char* name;
    uint16_t animation;
    uint16_t frame;
    int8_t direction;
    bool next; // NextFrame, else PrevFrame
    int32_t result;
    uint16_t frameAfter;
    int8_t directionAfter;
};

TEST_F(IsoObjectTest, StepsByPlayModeAtTheFirstAndLastFrames)
{
    // Back and forth, NextFrame goes along the direction and PrevFrame against it. At an end the
    // step turns round without repeating the end frame: from frame 2 going forwards, NextFrame
    // gives 1 and direction -1. PrevFrame at frame 0 going forwards would leave the range, so it
    // gives 1 and also turns to -1.
    const StepCase cases[] = {
        // Once: frame + 1 only while it stays below the count, so the last frame reports -1.
        {"once next first", Once3, 0, 1, true, 1, 1, 1},
        {"once next middle", Once3, 1, 1, true, 2, 2, 1},
        {"once next last", Once3, 2, 1, true, -1, 2, 1},
        {"once prev last", Once3, 2, 1, false, 1, 1, 1},
        {"once prev first", Once3, 0, 1, false, -1, 0, 1},
        {"loop next last", Loop3, 2, 1, true, 0, 0, 1},
        {"loop next first", Loop3, 0, 1, true, 1, 1, 1},
        {"loop prev first", Loop3, 0, 1, false, 2, 2, 1},
        {"loop prev last", Loop3, 2, 1, false, 1, 1, 1},
        {"ping next forward first", PingPong3, 0, 1, true, 1, 1, 1},
        {"ping next forward last", PingPong3, 2, 1, true, 1, 1, -1},
        {"ping next backward middle", PingPong3, 1, -1, true, 0, 0, -1},
        {"ping next backward first", PingPong3, 0, -1, true, 1, 1, 1},
        {"ping prev forward middle", PingPong3, 1, 1, false, 0, 0, 1},
        {"ping prev forward first", PingPong3, 0, 1, false, 1, 1, -1},
        {"ping prev backward middle", PingPong3, 1, -1, false, 2, 2, -1},
        {"ping prev backward last", PingPong3, 2, -1, false, 1, 1, 1},
    };
    for (const StepCase& c : cases)
    {
        // A new object for each row, so no frame or direction carries over from the row before.
        ProbeObject object;
        Attach(object, "t\\anim.bobj");
        object.SetPosition(50, 60, 0);
        ASSERT_EQ(object.SelectAnimation(c.animation, c.frame), c.frame) << c.name;
        // Set after the selection, so the step starts from the direction of the row whatever
        // selecting did to it.
        object.SetDirection(c.direction);
        const int32_t result = c.next ? object.NextFrame() : object.PrevFrame();
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(object.GetFrame(), c.frameAfter) << c.name;
        EXPECT_EQ(object.GetDirection(), c.directionAfter) << c.name;
        // The step recomputed the rectangle for the new frame.
        EXPECT_EQ(object.GetScreenRect().left, 50 - 10 - c.frameAfter) << c.name;
    }
}

TEST_F(IsoObjectTest, ASingleFramePingPongStaysAtItsFrame)
{
    ProbeObject object;
    Attach(object, "t\\anim.bobj");
    object.SelectAnimation(Single, 0);
    // A file of one frame reads as playing once; the mode can be set while running.
    object.GetAnimation()->SetPlayMode(Karvo::KGfxAnimation::PlayPingPong);
    // With one frame there is no neighbour to turn to in either direction, so every step must
    // report -1. Next and previous alternate several times so that a turn made by one step cannot
    // carry a later one off the frame.
    for (int8_t direction : {1, -1})
    {
        object.SetDirection(direction);
        for (int step = 0; step < 3; ++step)
        {
            EXPECT_EQ(object.NextFrame(), -1);
            EXPECT_EQ(object.PrevFrame(), -1);
            EXPECT_EQ(object.GetFrame(), 0);
        }
    }
}

TEST_F(IsoObjectTest, KeepingBothOrTheSelectedAnimationChangesNothing)
{
    ProbeObject object;
    Attach(object, "t\\anim.bobj");
    object.SelectAnimation(Loop3, 2);
    object.SetPosition(10, 20, 0);
    const Karvo::KGfxRect rect = object.GetScreenRect();
    const int moves = object.moves;
    // Three ways of asking for no change: keeping both, naming the id already selected, and naming
    // the current one. Each returns -1 and must leave the rectangle alone and not call OnMoved.
    EXPECT_EQ(object.SelectAnimation(IsoObject::kKeep, IsoObject::kKeep), -1);
    EXPECT_EQ(object.SelectAnimation(Loop3, IsoObject::kKeep), -1);
    EXPECT_EQ(object.SelectAnimation(IsoObject::kCurrent, IsoObject::kKeep), -1);
    EXPECT_EQ(object.GetAnimationId(), Loop3);
    EXPECT_EQ(object.GetFrame(), 2);
    EXPECT_EQ(object.GetScreenRect(), rect);
    EXPECT_EQ(object.moves, moves);
}

TEST_F(IsoObjectTest, SelectingOnlyTheAnimationReturnsItsIndexAndClampsTheFrame)
{
    ProbeObject object;
    Attach(object, "t\\anim.bobj");
    object.SelectAnimation(Long300, 280);
    EXPECT_EQ(object.GetFrame(), 280);
    // The table index of id 1 is 1; frame 280 is clamped to its last frame.
    EXPECT_EQ(object.SelectAnimation(Loop3, IsoObject::kKeep), 1);
    EXPECT_EQ(object.GetFrame(), 2);
}

TEST_F(IsoObjectTest, FrameCountsAbove256ClampAtFullWidth)
{
    ProbeObject object;
    Attach(object, "t\\anim.bobj");
    // These frames do not fit in 8 bits: cut to a byte, 299 would become 43 and 257 would become
    // 1. A frame past the end, like 1000, goes to the last one, 299.
    EXPECT_EQ(object.SelectAnimation(Long300, 299), 299);
    EXPECT_EQ(object.SelectAnimation(Long300, 1000), 299);
    EXPECT_EQ(object.SelectAnimation(Long300, 257), 257);
}

TEST_F(IsoObjectTest, AnEmptyAnimationKeepsFrameZero)
{
    ProbeObject object;
    Attach(object, "t\\anim.bobj");
    object.SetPosition(5, 6, 0);
    // With no frames there is no last frame to clamp to, so the request for 3 gives 0 and not -1.
    EXPECT_EQ(object.SelectAnimation(Empty, 3), 0);
    EXPECT_EQ(object.GetFrame(), 0);
    EXPECT_EQ(object.NextFrame(), -1);
    EXPECT_EQ(object.PrevFrame(), -1);
    EXPECT_EQ(object.GetFirstBox(), nullptr);
    // No frame means no offset: the rectangle starts at the position itself but still has the size
    // of the animation, 32 by 48.
    EXPECT_EQ(object.GetScreenRect(), (Karvo::KGfxRect{5, 6, 5 + 32, 6 + 48}));
}

TEST_F(IsoObjectTest, AnUnknownIdKeepsTheSelectedAnimation)
{
    ProbeObject object;
    Attach(object, "t\\anim.bobj");
    object.SelectAnimation(Loop3, 1);
    AnimationHandle* selected = object.GetAnimationHandle();
    // A refused id also drops the frame asked for with it, so the object stays at frame 1.
    EXPECT_EQ(object.SelectAnimation(99, 0), -1);
    EXPECT_EQ(object.GetAnimationHandle(), selected);
    EXPECT_EQ(object.GetFrame(), 1);
}

TEST_F(IsoObjectTest, WithoutAnimationZeroTheObjectHasNoAnimationAndNoBoxes)
{
    ProbeObject object;
    Attach(object, "t\\noid0.bobj");
    // The object does not fall back to another id in the table; it stays without an animation
    // until one is selected.
    EXPECT_EQ(object.GetAnimationHandle(), nullptr);
    const Karvo::KGfxRect rect = object.GetScreenRect();
    EXPECT_EQ(object.NextFrame(), -1);
    EXPECT_EQ(object.PrevFrame(), -1);
    EXPECT_EQ(object.GetFirstBox(), nullptr);
    // Without an animation there is no count to clamp to, so the frame is stored as given. It
    // changes neither the rectangle nor the number of OnMoved calls.
    EXPECT_EQ(object.SelectAnimation(IsoObject::kKeep, 5), 5);
    EXPECT_EQ(object.GetFrame(), 5);
    EXPECT_EQ(object.GetScreenRect(), rect);
    EXPECT_EQ(object.moves, 0);
    // Selecting the id it has gives it one.
    EXPECT_EQ(object.SelectAnimation(7, 0), 0);
    EXPECT_NE(object.GetAnimationHandle(), nullptr);
}

TEST_F(IsoObjectTest, WithoutAnimationsTheRectangleIsTheBoxOnTheScreenPlane)
{
    ProbeObject object;
    Attach(object, "t\\plain.bobj");
    object.SetSize(16, 8, 24);
    // Top is 200 - 10 - 24 = 166 and bottom is 200 + 8 - 10 = 198. OnMoved is not called for an
    // object without animations.
    EXPECT_EQ(object.SetPosition(100, 200, 10), 0);
    // {x, y - z - height, x + width, y + length - z}
    EXPECT_EQ(object.GetScreenRect(), (Karvo::KGfxRect{100, 166, 116, 198}));
    EXPECT_EQ(object.moves, 0);
    // The position becomes (101, 202, 13), so top is 202 - 13 - 24 = 165 and bottom is 202 + 8 -
    // 13 = 197.
    EXPECT_EQ(object.MoveBy(1, 2, 3), 0);
    EXPECT_EQ(object.GetScreenRect(), (Karvo::KGfxRect{101, 165, 117, 197}));
    // Makes the first box from the sizes of the object, since there is no frame to take one from.
    object.ComputeBox();
    ASSERT_NE(object.GetFirstBox(), nullptr);
    EXPECT_EQ(object.GetFirstBox()->height, 24);
}

TEST_F(IsoObjectTest, MovingAnAnimatedObjectTellsIt)
{
    ProbeObject object;
    Attach(object, "t\\anim.bobj");
    const int moves = object.moves;
    // One move gives exactly one call. The object was never placed, so it starts from 0, 0.
    object.MoveBy(3, 4, 0);
    EXPECT_EQ(object.moves, moves + 1);
    EXPECT_EQ(object.GetX(), 3);
    EXPECT_EQ(object.GetY(), 4);
}

TEST_F(IsoObjectTest, DetachingDropsTheHandleReferenceAndTheProperties)
{
    BaseObjectHandle* handle = m_fixture.Database().FindBaseObject("t\\anim.bobj");
    // The later counts are compared with this one, because the test itself holds a reference from
    // the lookup.
    const uint16_t held = handle->GetRefCount();
    {
        ProbeObject object;
        object.AttachBaseObject(handle);
        object.GetProperties().SetInt(1, 2);
        EXPECT_EQ(handle->GetRefCount(), held + 1);
        object.DetachBaseObject();
        EXPECT_EQ(object.GetProperties().GetCount(), 0);
        EXPECT_EQ(handle->GetRefCount(), held);
        // Attached again so that the object goes out of scope while holding the handle: its
        // destructor has to give the reference back too.
        object.AttachBaseObject(handle);
    }
    EXPECT_EQ(handle->GetRefCount(), held);
    // Comes last, since the test's own reference keeps the handle valid for the count read just
    // above.
    Karvo::KSysObject::Release(handle);
}

} // namespace
