/*
 * Checks the drawable elements from creation to pixels: a description names a kind, the registry
 * gives its class, the new element reads its attributes and then draws on a memory surface. Where
 * positions matter, recording images keep the points they were drawn at; where pixels matter, the
 * surface is read back, often as rows of letters. The class registry is shared by the whole
 * process, so the Elements fixture registers the engine kinds before and after its tests.
 * Animation tests run on a clock they advance themselves. Several tests also count references to
 * see that elements give theirs back.
 */
#include "Gfx/KGfxAnimation.h"
#include "Gfx/KGfxElement.h"
#include "Gfx/KGfxElementAnimation.h"
#include "Gfx/KGfxElementImage.h"
#include "Gfx/KGfxElementImageFrame.h"
#include "Gfx/KGfxElementMovie.h"
#include "Gfx/KGfxElementSolidRectangle.h"
#include "Gfx/KGfxElementSurface.h"
#include "Gfx/KGfxImageRef.h"
#include "Gfx/KGfxMovie.h"
#include "Sys/KSysClock.h"
#include "platform/system/TestSystemBackend.h"

#include "ElementTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Karvo;
using namespace ArtTest;

namespace
{

using Points = std::vector<std::pair<int32_t, int32_t>>;

constexpr uint16_t kBackground = 0x0000;

char Legend(uint16_t pixel)
{
    // The four 5-6-5 values the drawing tests use. Other pixels become a question mark, so an
    // unexpected colour fails the comparison visibly instead of passing for a known one.
    switch (pixel)
    {
    case 0x001F:
        return 'b';
    case 0xFFFF:
        return 'w';
    case 0xF800:
        return 'r';
    case 0x07E0:
        return 'g';
    default:
        return '?';
    }
}

// An element kind of the application's, as a game registers in place of an engine kind.
class ApplicationElement : public KGfxElement
{
    // Adds no behaviour; the tests tell it from the engine kinds by its class record alone.
    KSYS_DECLARE_CLASS(ApplicationElement)
};

// A movie of a set size that records what the movie element asks of it.
class RecordedMovie : public KGfxMovie
{
public:
    // The size may also be -1 or 0, which the fitting test uses for movies whose size is not
    // known.
    RecordedMovie(int32_t width, int32_t height) : m_width(width), m_height(height) {}

    bool Open(const KSysString&, KGfxSurface*, int32_t) override { return true; }
    int32_t GetWidth() override { return m_width; }
    int32_t GetHeight() override { return m_height; }
    void Play() override { SetPlaying(true); }
    void Stop() override { SetPlaying(false); }
    void Update(KGfxSurface* target) override
    {
        // Keeps the surface of each draw in order, so a test can see how often and onto what the
        // element drew.
        updates.push_back(target);
        // A frame draw may move the clip; the element puts it back.
        target->SetClipRect({0, 0, 1, 1});
    }
    void Service() override { ++services; }
    void Rewind() override {}

    std::vector<KGfxSurface*> updates;
    int services = 0;

private:
    int32_t m_width;
    int32_t m_height;
};

// An animation on the stack with a reference of the test's own, so that no holder deletes it.
class HeldAnimation : public KGfxAnimation
{
public:
    // The count starts at 1 here, so an element that lets go brings it back to 1 and not to 0,
    // where the object would be deleted. Declare the element after the animation, so that it is
    // gone before the animation is.
    HeldAnimation() { AddRef(); }
};

// An animation of one layer whose frames show the given images at the given offsets.
void AddFrames(KGfxAnimation& animation, const std::vector<KGfxAnimFrame>& frames,
               int32_t layer = -1)
{
    // By default each call adds a layer of its own, so three calls build three layers over the
    // same frames.
    if (layer < 0)
    {
        layer = animation.AddLayer(0);
    }
    // The count grows but is not cut: a layer with fewer records leaves the frames of earlier
    // layers in place. An empty list still adds its layer, which gives an animation without
    // frames.
    if (animation.GetFrameCount() < frames.size())
    {
        animation.SetFrameCount(static_cast<uint32_t>(frames.size()));
    }
    for (size_t index = 0; index < frames.size(); ++index)
    {
        animation.SetFrame(layer, &frames[index], static_cast<int32_t>(index));
    }
}

// Gives each table entry one of the images.
void SetImages(KGfxAnimation& animation, const std::vector<KGfxImage*>& images)
{
    for (KGfxImage* image : images)
    {
        // The name repeats, yet each call has to give a new index. On an empty table the indices
        // run from 0, so images[2] is what a frame record means by image 2.
        const int32_t index = animation.AddImage("piece");
        animation.GetImageRef(index)->SetImage(image);
    }
}

} // namespace

KSYS_DEFINE_CLASS(ApplicationElement, Karvo::KGfxElement)

class Elements : public ::testing::Test
{
protected:
    // A test may put its own class under an engine name. Registering again replaces such a class,
    // so the next test finds the engine kinds whatever this one did.
    void SetUp() override { KGfxElement::RegisterElementClasses(); }
    void TearDown() override { KGfxElement::RegisterElementClasses(); }
};

TEST_F(Elements, RegistryHoldsTheSixEngineKinds)
{
    const std::pair<const char*, const KSysClassRecord*> kinds[] = {
        {"Image", KSYS_CLASS(KGfxElementImage)},
        {"Animation", KSYS_CLASS(KGfxElementAnimation)},
        {"SolidRectangle", KSYS_CLASS(KGfxElementSolidRectangle)},
        {"ImageFrame", KSYS_CLASS(KGfxElementImageFrame)},
        {"Surface", KSYS_CLASS(KGfxElementSurface)},
        {"Movie", KSYS_CLASS(KGfxElementMovie)},
    };
    for (const auto& [name, record] : kinds)
    {
        EXPECT_EQ(KGfxElement::FindClass(name), record) << name;
    }
    // Kind names are matched with their case, unlike the attribute names further down.
    EXPECT_EQ(KGfxElement::FindClass("image"), nullptr);
    EXPECT_EQ(KGfxElement::FindClass("GuiSolidRectangle"), nullptr);
}

TEST_F(Elements, RegisteringANameAgainReplacesItsClass)
{
    KGfxElement::RegisterClass("Animation", KSYS_CLASS(ApplicationElement));
    KGfxElement::RegisterClass("Animation", KSYS_CLASS(ApplicationElement));
    EXPECT_EQ(KGfxElement::FindClass("Animation"), KSYS_CLASS(ApplicationElement));
    KGfxElement* element = KGfxElement::CreateFromDescription(Description("Animation", {}));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetClass(), KSYS_CLASS(ApplicationElement));
    delete element;
}

TEST_F(Elements, DescriptionsWithoutAttributes)
{
    StubFactory factory;
    struct Case
    {
        const char* type;
        bool made;
    };
    // An animation element may start out empty and be given its animation later; the other kinds
    // are not made without their attributes.
    const Case cases[] = {
        {"Animation", true}, {"Image", false},   {"SolidRectangle", false}, {"ImageFrame", false},
        {"Movie", false},    {"Surface", false}, {"image", false},          {"Unknown", false},
    };
    for (const Case& test : cases)
    {
        KGfxElement* element = KGfxElement::CreateFromDescription(Description(test.type, {}));
        EXPECT_EQ(element != nullptr, test.made) << test.type;
        if (element)
        {
            // A new element has no holder yet, so the caller may delete it directly or hand it to
            // something that counts references.
            EXPECT_EQ(element->GetRefCount(), 0);
        }
        delete element;
    }
}

TEST_F(Elements, DescriptionsThatMakeNoElement)
{
    // A class without a create function, and a class that is no element.
    KGfxElement::RegisterClass("Abstract", KSYS_CLASS(KGfxMovie));
    // This class can be created, but the result is not an element and must not be returned as one.
    KGfxElement::RegisterClass("NotAnElement", KSYS_CLASS(KGfxAnimation));
    // The last three are not usable descriptions: a list that does not begin with a string, an
    // empty list, and a plain string in place of a list.
    for (const KSysScriptValue& description :
         {Description("Abstract", {}), Description("NotAnElement", {}), List({Int(3)}), List({}),
          Str("Image")})
    {
        EXPECT_EQ(KGfxElement::CreateFromDescription(description), nullptr);
    }
    // Without an attribute table the element reads an empty one.
    KGfxElement* element = KGfxElement::CreateFromDescription(List({Str("Animation")}));
    EXPECT_NE(element, nullptr);
    delete element;
}

TEST_F(Elements, TheBaseElementHasNoSize)
{
    KGfxElement element;
    // -1 means no size of its own, unlike the 0 that an image element without an image gives.
    EXPECT_EQ(element.GetWidth(), -1);
    EXPECT_EQ(element.GetHeight(), -1);
    // Starting from 5 shows that GetMargins writes both values even when the element has no
    // margins.
    KGfxMargins margins = {5, 5};
    element.GetMargins(margins);
    EXPECT_EQ(margins.x, 0);
    EXPECT_EQ(margins.y, 0);
    EXPECT_EQ(element.Update(nullptr), 0);
    EXPECT_TRUE(element.ReadAttributes(Table({})));
    EXPECT_EQ(element.GetDrawMode(), 0u);
}

TEST_F(Elements, ColoursBecomePixelsOfTheFormat)
{
    struct Case
    {
        uint32_t colour;
        uint32_t format;
        uint32_t pixel;
    };
    // Colours hold red in the low byte and blue in the third. 0x808080 in 5-5-5 keeps the top five
    // bits of each part, 0x80 >> 3 = 0x10, so the pixel is 0x4000 + 0x200 + 0x10 = 0x4210. In 32
    // bits the same rule swaps the outer bytes: 0x123456 becomes 0x563412.
    const Case cases[] = {
        {0xFF00FF, KGfxPixelFormat565, 0xF81F},      {0x0000FF, KGfxPixelFormat565, 0xF800},
        {0xFF0000, KGfxPixelFormat555, 0x001F},      {0x808080, KGfxPixelFormat555, 0x4210},
        {0x123456, KGfxPixelFormatARGB32, 0x563412},
    };
    for (const Case& test : cases)
    {
        EXPECT_EQ(KGfxElement::ColourToPixel(test.colour, KGfxGetPixelFormat(test.format)),
                  test.pixel);
    }
}

TEST_F(Elements, ImageElementFromADescription)
{
    StubFactory factory;
    KGfxImage* image = MakeImage(3, 2, 0xF81F);
    factory.Add("pic.img", image);
    // From here the factory is the one holder, which makes the reference counts below exact.
    KSysObject::Release(image);

    // The attribute names are spelled in other cases than in the next test and are found all the
    // same.
    KGfxElement* element = KGfxElement::CreateFromDescription(
        Description("Image", {{"FileName", Str("pic.img")},
                              {"transparentcolor", List({Int(255), Int(0), Int(255)})}}));
    ASSERT_NE(element, nullptr);
    auto* imageElement = static_cast<KGfxElementImage*>(element);
    EXPECT_EQ(imageElement->GetImage(), image);
    EXPECT_EQ(image->GetRefCount(), 2); // the factory's and the element's
    // This flag comes with the transparent colour; without one the draw flags stay 0, as the next
    // test shows. (255, 0, 255) becomes the 5-6-5 pixel 0xF81F, the colour the image is filled
    // with.
    EXPECT_EQ(imageElement->GetDrawFlags(), 0x80000000u);
    EXPECT_EQ(imageElement->GetColourKey(), 0xF81Fu);
    EXPECT_EQ(element->GetWidth(), 3);
    EXPECT_EQ(element->GetHeight(), 2);

    // The colour key makes the image, all of that colour, draw nothing.
    auto surface = MakeSurface(4, 3, kBackground);
    element->Draw(surface.get(), 0, 0, nullptr);
    EXPECT_EQ(Pixel(*surface, 0, 0), kBackground);
    delete element;
    EXPECT_EQ(image->GetRefCount(), 1);
}

TEST_F(Elements, ImageElementAttributeCases)
{
    StubFactory factory;
    KGfxImage* image = MakeImage(3, 2, 0x1234);
    factory.Add("pic.img", image);
    KSysObject::Release(image);
    struct Case
    {
        const char* what;
        Attributes attributes;
        bool made;
        bool hasImage;
        uint32_t flags;
    };
    // The image is loaded before the colour is read, so a bad colour list fails the element but
    // leaves the image set. A colour that is no list at all is passed over, and an image that
    // cannot be loaded is no failure either.
    const Case cases[] = {
        {"no file name", {}, false, false, 0},
        {"file name not a string", {{"Filename", Int(3)}}, false, false, 0},
        {"an image that does not load", {{"Filename", Str("missing.img")}}, true, false, 0},
        {"colour not a list",
         {{"Filename", Str("pic.img")}, {"TransparentColor", Int(5)}},
         true,
         true,
         0},
        {"colour with a real",
         {{"Filename", Str("pic.img")}, {"TransparentColor", List({Int(1), Real(2), Int(3)})}},
         false,
         true,
         0},
        {"colour too short",
         {{"Filename", Str("pic.img")}, {"TransparentColor", List({Int(1), Int(2)})}},
         false,
         true,
         0},
        {"a name above the data folders", {{"Filename", Str("..\\pic.img")}}, true, false, 0},
    };
    for (const Case& test : cases)
    {
        // Emptied for each case, so the check after the loop sees the requests of the last case
        // alone. The refused name therefore has to stay last in the table.
        factory.requested.clear();
        KGfxElementImage element;
        EXPECT_EQ(element.ReadAttributes(Table(test.attributes)), test.made) << test.what;
        EXPECT_EQ(element.GetImage() != nullptr, test.hasImage) << test.what;
        EXPECT_EQ(element.GetDrawFlags(), test.flags) << test.what;
        if (!test.hasImage)
        {
            EXPECT_EQ(element.GetWidth(), 0);
        }
    }
    EXPECT_TRUE(factory.requested.empty()); // the refused name was never asked for
}

TEST_F(Elements, ImageElementDrawModes)
{
    RecordingImage image(32, 32);
    KGfxElementImage element;
    element.SetImage(&image);
    auto surface = MakeSurface(128, 64);
    surface->SetViewport({40, 10, 100, 40});

    element.Draw(surface.get(), 7, 8, nullptr);
    EXPECT_EQ(image.Points(), (Points{{7, 8}}));

    image.calls.clear();
    element.SetDrawMode(KGfxElement::DrawTiled);
    element.Draw(surface.get(), 7, 8, nullptr);
    // Tiles ignore the position and lie on a grid from the surface's origin. The 32-pixel columns
    // that meet the viewport's 40 to 100 start at 32, 64 and 96, and the rows that meet 10 to 40
    // start at 0 and 32.
    EXPECT_EQ(image.Points(), (Points{{32, 0}, {64, 0}, {96, 0}, {32, 32}, {64, 32}, {96, 32}}));

    image.calls.clear();
    element.SetDrawMode(KGfxElement::DrawCentred);
    surface->SetClipRect({0, 0, 100, 50});
    element.Draw(surface.get(), 7, 8, nullptr);
    // The position is ignored here too: half of 100 x 50 less half of 32 x 32 is (50 - 16, 25 -
    // 16) = (34, 9).
    EXPECT_EQ(image.Points(), (Points{{34, 9}}));

    // Larger than the clip rectangle: the unsigned halving puts it far outside.
    RecordingImage wide(120, 10);
    element.SetImage(&wide);
    element.Draw(surface.get(), 0, 0, nullptr);
    ASSERT_EQ(wide.calls.size(), 1u);
    // 100 - 120 wraps to 0xFFFFFFEC, and half of that is 0x7FFFFFF6.
    EXPECT_EQ(wide.calls[0].x, 0x7FFFFFF6);
    // The image wide is declared after the element and so destroyed before it; the element has to
    // let go of it first.
    element.SetImage(nullptr);
    EXPECT_EQ(image.GetRefCount(), 1);
}

TEST_F(Elements, TilesOfAnEmptyImageDrawNothing)
{
    RecordingImage empty(0, 0);
    KGfxElementImage element;
    element.SetImage(&empty);
    // A tile of no size would move the tiling on by 0 pixels, so the element has to give up before
    // it starts to step.
    element.SetDrawMode(KGfxElement::DrawTiled);
    auto surface = MakeSurface(16, 16);
    element.Draw(surface.get(), 0, 0, nullptr);
    EXPECT_TRUE(empty.calls.empty());
    element.SetImage(nullptr);
}

class AnimationElement : public Elements
{
protected:
    void SetUp() override
    {
        Elements::SetUp();
        // Far enough from 0 that a start time some hundred milliseconds in the past does not wrap
        // below it.
        m_backend.SetMilliseconds(5000);
    }

    // An element playing an animation of frames frames at fps in mode, started now.
    void Play(KGfxElementAnimation& element, KGfxAnimation& animation, uint8_t fps, uint8_t mode,
              uint32_t frames)
    {
        animation.SetFramesPerSecond(fps);
        animation.SetPlayMode(mode);
        // The records name no image, as the tests that use this helper look at timing alone.
        std::vector<KGfxAnimFrame> records(frames, KGfxAnimFrame{KGfxAnimFrame::kNoImage, 0, 0, 0});
        AddFrames(animation, records);
        // SetAnimation leaves the element stopped, so Start has to come after it. Passing 0 to
        // Start means the present time.
        element.SetAnimation(&animation);
        element.Start(0);
    }

    void Wait(uint32_t milliseconds) { m_backend.AdvanceMilliseconds(milliseconds); }

    // Declared before the scope that installs it, so it is destroyed after that scope has ended.
    platform::system::TestSystemBackend m_backend;
    platform::system::ScopedBackend m_scoped{m_backend};
};

TEST_F(AnimationElement, PlayModes)
{
    struct Step
    {
        uint32_t wait;
        int32_t result;
        uint32_t frame;
    };
    struct Case
    {
        const char* what;
        uint8_t fps;
        uint8_t mode;
        uint32_t frames;
        uint32_t start;
        std::vector<Step> steps;
    };
    // At 10 frames per second a frame lasts 100 ms. Update returns 0 when nothing advanced, -1 for
    // a plain advance, 2 when a loop wrapped, 1 when a play-once animation is held on its last
    // frame and 3 when ping-pong turned. In the first loop case 100 ms take frame 3 to 0 with
    // result 2, another 100 ms lead to 1, and 250 ms to 3 with 50 ms left over. An advance of
    // exactly the frame count, 400 ms for four frames or 500 ms for five, leaves the frame where
    // it was and returns -1.
    const Case cases[] = {
        {"0 frames per second", 0, 1, 4, 0, {{1000, 0, 0}, {5000, 0, 0}}},
        {"loop wraps at its end", 10, 1, 4, 3, {{100, 2, 0}, {100, -1, 1}, {250, -1, 3}}},
        {"loop, a whole number of passes", 10, 1, 4, 1, {{400, -1, 1}, {40, 0, 1}, {60, -1, 2}}},
        {"once stops on its last frame", 10, 0, 5, 3, {{100, -1, 4}, {100, 1, 4}, {300, 1, 4}}},
        {"once, a multiple of the range", 10, 0, 5, 3, {{500, -1, 3}}},
        {"ping-pong turns at the end",
         10,
         2,
         5,
         0,
         {{100, -1, 1}, {100, -1, 2}, {100, -1, 3}, {100, -1, 4}, {100, 3, 3}, {100, -1, 2}}},
        {"ping-pong turns at the start",
         10,
         2,
         5,
         3,
         {{200, 3, 3}, {100, -1, 2}, {100, -1, 1}, {100, -1, 0}, {100, 3, 1}, {100, -1, 2}}},
        {"ping-pong of two frames", 10, 2, 2, 0, {{100, -1, 1}, {100, 3, 0}, {100, 3, 1}}},
        {"one frame", 10, 1, 1, 0, {{100, -1, 0}, {300, -1, 0}}},
        {"one frame once", 10, 0, 1, 0, {{100, -1, 0}}},
        {"no frames", 10, 1, 0, 0, {{100, 0, 0}, {900, 0, 0}}},
        {"an unknown play mode", 10, 7, 4, 0, {{100, 0, 0}}},
    };
    for (const Case& test : cases)
    {
        HeldAnimation animation;
        KGfxElementAnimation element;
        Play(element, animation, test.fps, test.mode, test.frames);
        // Comes after Start, so the case begins at its own frame whatever Start does to the
        // current one.
        element.SetFrame(test.start);
        int step = 0;
        for (const Step& each : test.steps)
        {
            // The steps build on each other: time left over from one counts towards the next, as
            // 40 ms and then 60 ms make one frame in the second loop case.
            Wait(each.wait);
            EXPECT_EQ(element.Update(nullptr), each.result) << test.what << ", step " << step;
            EXPECT_EQ(element.GetFrame(), each.frame) << test.what << ", step " << step;
            ++step;
        }
    }
}

TEST_F(AnimationElement, LeftoverTimeCarriesOver)
{
    HeldAnimation animation;
    KGfxElementAnimation element;
    Play(element, animation, 10, 1, 25);
    const uint32_t started = element.GetLastTime();
    // 250 ms are two whole frames and half of one. The last time moves on by 200 ms, not to the
    // present, so the next 50 ms complete frame 3. Moving it to the present would lose the
    // remainder at each update and make playback run slow.
    Wait(250);
    EXPECT_EQ(element.Update(nullptr), -1);
    EXPECT_EQ(element.GetFrame(), 2u);
    EXPECT_EQ(element.GetLastTime(), started + 200);
    Wait(50);
    EXPECT_EQ(element.Update(nullptr), -1);
    EXPECT_EQ(element.GetFrame(), 3u);
}

TEST_F(AnimationElement, NothingAdvancesUntilStarted)
{
    HeldAnimation animation;
    KGfxElementAnimation element;
    EXPECT_EQ(element.Update(nullptr), 0);
    Play(element, animation, 10, 1, 4);
    element.SetAnimation(&animation); // stops it again
    Wait(500);
    EXPECT_EQ(element.Update(nullptr), 0);
    EXPECT_FALSE(element.IsRunning());
    // A start time 300 ms ago makes the first update catch up three frames at once.
    element.Start(static_cast<uint32_t>(KSysClock::Now()) - 300);
    EXPECT_EQ(element.Update(nullptr), -1);
    EXPECT_EQ(element.GetFrame(), 3u);
    // Still 2 although the same animation was set twice: setting it again must not leave an extra
    // reference behind.
    EXPECT_EQ(animation.GetRefCount(), 2); // the test's and the element's
}

TEST_F(AnimationElement, DrawsEveryLayerOfTheCurrentFrame)
{
    RecordingImage body(4, 4);
    RecordingImage hat(2, 2);
    HeldAnimation animation;
    SetImages(animation, {&body, &hat});
    // Each call makes one layer. In frame 0 the first two layers draw something; in frame 1 the
    // first and the third do.
    AddFrames(animation, {{0, 1, 2, 0x80000000u}, {0, 3, 3, 0}});
    AddFrames(animation, {{1, -1, -2, 0}, {KGfxAnimFrame::kNoImage, 0, 0, 0}});
    AddFrames(animation, {{9, 0, 0, 0}, {1, 5, 5, 0}}); // index 9: beyond the table
    KGfxElementAnimation element;
    element.SetAnimation(&animation);
    auto surface = MakeSurface(8, 8);

    // The record's offset is added to the position: (10, 20) and (1, 2) give (11, 22), and (-1,
    // -2) gives (9, 18). The third layer names an image the table does not have and is passed
    // over.
    element.Draw(surface.get(), 10, 20, nullptr);
    EXPECT_EQ(body.Points(), (Points{{11, 22}}));
    EXPECT_EQ(body.calls[0].flags, 0u); // the record's flags are not used
    EXPECT_EQ(hat.Points(), (Points{{9, 18}}));

    element.SetFrame(1);
    element.Draw(surface.get(), 0, 0, nullptr);
    // The recorded calls are not cleared in between, so each list holds the points of both draws.
    EXPECT_EQ(body.Points(), (Points{{11, 22}, {3, 3}}));
    EXPECT_EQ(hat.Points(), (Points{{9, 18}, {5, 5}}));

    // A frame beyond the animation draws nothing.
    element.SetFrame(2);
    element.Draw(surface.get(), 0, 0, nullptr);
    EXPECT_EQ(body.calls.size(), 2u);
    EXPECT_EQ(hat.calls.size(), 2u);
    element.SetAnimation(nullptr);
}

TEST_F(AnimationElement, ReadFromADescriptionItPlaysAtOnce)
{
    StubFactory factory;
    auto* animation = new KGfxAnimation();
    animation->SetSize(24, 12);
    animation->SetFramesPerSecond(10);
    animation->SetPlayMode(KGfxAnimation::PlayLoop);
    AddFrames(*animation, {{KGfxAnimFrame::kNoImage, 0, 0, 0}, {KGfxAnimFrame::kNoImage, 0, 0, 0}});
    factory.Add("walk.anm", animation);

    KGfxElement* element = KGfxElement::CreateFromDescription(
        Description("Animation", {{"Filename", Str("walk.anm")}}));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetWidth(), 24);
    EXPECT_EQ(element->GetHeight(), 12);
    EXPECT_EQ(animation->GetRefCount(), 2);
    // Start is not called here; reading the attributes has already set the animation running.
    Wait(100);
    EXPECT_EQ(element->Update(nullptr), -1);
    delete element;

    // Missing, not a string, or refused: an empty element all the same.
    for (const KSysScriptValue& name : {Str("missing.anm"), Int(4), Str("\\..\\walk.anm")})
    {
        // The element accepts each of these names and merely stays without an animation. An image
        // element is stricter and refuses a name that is not a string.
        KGfxElementAnimation empty;
        EXPECT_TRUE(empty.ReadAttributes(Table({{"Filename", name}})));
        EXPECT_EQ(empty.GetAnimation(), nullptr);
        EXPECT_EQ(empty.GetWidth(), 0);
    }
}

TEST_F(Elements, SolidRectangleDrawsFillAndBorder)
{
    // No border colour is given, yet a border is drawn: a new rectangle has one by default, in
    // white. The size may hold a real number, and 4.5 comes out as 4.
    KGfxElement* element = KGfxElement::CreateFromDescription(
        Description("SolidRectangle", {{"FillColor", List({Int(0), Int(0), Int(255)})},
                                       {"Size", List({Int(5), Real(4.5f)})}}));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetWidth(), 5);
    EXPECT_EQ(element->GetHeight(), 4);
    auto surface = MakeSurface(7, 6, kBackground);
    surface->SetColour(0x07E0);
    element->Draw(surface.get(), 1, 1, nullptr);
    // The rectangle is 5 x 4 from (1, 1). Its border is one pixel wide and lies inside the size,
    // so 3 x 2 pixels of fill remain.
    EXPECT_EQ(Picture(*surface, kBackground, Legend), (std::vector<std::string>{
                                                          ".......",
                                                          ".wwwww.",
                                                          ".wbbbw.",
                                                          ".wbbbw.",
                                                          ".wwwww.",
                                                          ".......",
                                                      }));
    // The element draws in its own colours but has to put the surface's current colour back.
    EXPECT_EQ(surface->GetColour(), 0x07E0u);
    delete element;
}

TEST_F(Elements, SolidRectangleClipsToTheViewport)
{
    KGfxElementSolidRectangle element;
    element.SetSize(6, 6);
    element.SetFillColour(0x0000FF);
    element.SetBorder(true, 0x00FF00);
    auto surface = MakeSurface(6, 5, kBackground);
    surface->SetViewport({0, 0, 5, 4});
    // The rectangle covers columns -2 to 3 and rows -3 to 2. Its left and top borders fall
    // outside, so just the right one in column 3 and the bottom one in row 2 remain. Cutting the
    // rectangle first and then drawing a border round the rest would put false lines along the
    // viewport's edge.
    element.Draw(surface.get(), -2, -3, nullptr);
    EXPECT_EQ(Picture(*surface, kBackground, Legend), (std::vector<std::string>{
                                                          "rrrg..",
                                                          "rrrg..",
                                                          "gggg..",
                                                          "......",
                                                          "......",
                                                      }));
}

TEST_F(Elements, SolidRectangleAttributeCases)
{
    struct Case
    {
        const char* what;
        Attributes attributes;
        bool made;
    };
    const auto colour = [] { return List({Int(1), Int(2), Int(3)}); };
    // The fill colour alone is required. The other attributes may be missing, but one that is
    // present has to be well formed. Margins have to be integers, whereas a size also takes reals,
    // as the drawing test shows.
    const Case cases[] = {
        {"fill colour alone", {{"FillColor", colour()}}, true},
        {"no fill colour", {{"Size", List({Int(1), Int(1)})}}, false},
        {"fill colour not a list", {{"FillColor", Int(7)}}, false},
        {"fill colour with a string", {{"FillColor", List({Int(1), Str("2"), Int(3)})}}, false},
        {"border colour not a list", {{"FillColor", colour()}, {"FillBorderColor", Int(1)}}, false},
        {"size not a list", {{"FillColor", colour()}, {"Size", Int(3)}}, false},
        {"size of strings", {{"FillColor", colour()}, {"Size", List({Str("a"), Str("b")})}}, false},
        {"margins not integers",
         {{"FillColor", colour()}, {"InteriorMargin", List({Real(1), Real(2)})}},
         false},
        {"everything",
         {{"FillColor", colour()},
          {"FillBorderColor", colour()},
          {"Size", List({Int(10), Int(20)})},
          {"InteriorMargin", List({Int(3), Int(4)})}},
         true},
    };
    for (const Case& test : cases)
    {
        KGfxElementSolidRectangle element;
        EXPECT_EQ(element.ReadAttributes(Table(test.attributes)), test.made) << test.what;
    }
    KGfxElementSolidRectangle element;
    // Index 8 is the last case, the one with all the attributes; a case added before it shifts the
    // index.
    ASSERT_TRUE(element.ReadAttributes(Table(cases[8].attributes)));
    // Red is the low byte, so (1, 2, 3) becomes 0x030201.
    EXPECT_EQ(element.GetFillColour(), 0x030201u);
    EXPECT_EQ(element.GetBorderColour(), 0x030201u);
    EXPECT_TRUE(element.HasBorder());
    KGfxMargins margins;
    element.GetMargins(margins);
    EXPECT_EQ(margins.x, 3);
    EXPECT_EQ(margins.y, 4);
    EXPECT_EQ(element.GetWidth(), 10);
}

class ImageFrame : public Elements
{
protected:
    // Nine 16 x 16 pieces, each a recording image of its own, as frames 0 to 8; frame 5's flags
    // are those every border piece is drawn with.
    void Build(KGfxAnimation& animation, int32_t frames = 9, int32_t size = 16)
    {
        // The pieces belong to the fixture, while animation and element live in the test body, so
        // the images outlast both. A second Build in one test needs m_pieces emptied first, or At
        // would go on giving the old pieces.
        std::vector<KGfxImage*> images;
        std::vector<KGfxAnimFrame> records;
        for (int32_t piece = 0; piece < frames; ++piece)
        {
            m_pieces.push_back(std::make_unique<RecordingImage>(size, size));
            images.push_back(m_pieces.back().get());
            records.push_back({static_cast<uint16_t>(piece), 0, 0, piece == 5 ? 0x80000000u : 0u});
        }
        SetImages(animation, images);
        AddFrames(animation, records);
    }

    // There is no range check: piece has to be below the number of pieces made.
    Points At(int32_t piece) const { return m_pieces[piece]->Points(); }

    std::vector<std::unique_ptr<RecordingImage>> m_pieces;
};

TEST_F(ImageFrame, NinePiecesAroundATiledFill)
{
    HeldAnimation animation;
    Build(animation);
    KGfxElementImageFrame element;
    element.SetAnimation(&animation);
    element.SetSize(90, 40);
    auto surface = MakeSurface(128, 64);
    element.Draw(surface.get(), 0, 0, nullptr);

    // Frame 0 is the fill. It covers the whole 90 x 40, the area under the borders included, with
    // six columns and three rows of 16-pixel tiles; the last column and row reach past the frame's
    // edge.
    EXPECT_EQ(At(0), (Points{{0, 0},
                             {16, 0},
                             {32, 0},
                             {48, 0},
                             {64, 0},
                             {80, 0},
                             {0, 16},
                             {16, 16},
                             {32, 16},
                             {48, 16},
                             {64, 16},
                             {80, 16},
                             {0, 32},
                             {16, 32},
                             {32, 32},
                             {48, 32},
                             {64, 32},
                             {80, 32}}));
    // The corners are frames 1, 3, 6 and 8. The right ones start at 90 - 16 = 74 and the lower
    // ones at 40 - 16 = 24. The edges between them step by the size of their piece: the top one
    // starts at 16 and goes on while it is below 74, so its last piece starts at 64. The sides
    // have room for one start, at 16.
    EXPECT_EQ(At(1), (Points{{0, 0}}));
    EXPECT_EQ(At(2), (Points{{16, 0}, {32, 0}, {48, 0}, {64, 0}}));
    EXPECT_EQ(At(3), (Points{{74, 0}}));
    EXPECT_EQ(At(4), (Points{{0, 16}}));
    EXPECT_EQ(At(5), (Points{{74, 16}}));
    EXPECT_EQ(At(6), (Points{{0, 24}}));
    EXPECT_EQ(At(7), (Points{{16, 24}, {32, 24}, {48, 24}, {64, 24}}));
    EXPECT_EQ(At(8), (Points{{74, 24}}));
    EXPECT_EQ(m_pieces[0]->calls[0].flags, 0u);
    for (int32_t piece = 1; piece < 9; ++piece)
    {
        EXPECT_EQ(m_pieces[piece]->calls[0].flags, 0x80000000u) << piece;
    }
    // The fill's viewport is put back.
    EXPECT_EQ(surface->GetViewport(), (KGfxRect{0, 0, 128, 64}));
}

TEST_F(ImageFrame, EdgesAreBoundedByTheTopLeftCornerAtBothEnds)
{
    // Corners of different sizes: the runs stop at the top-left corner's size from either end,
    // and the bottom-right corner stands on the bottom-left corner's height.
    const std::pair<int, int> sizes[] = {{8, 6}, {10, 8}, {4, 4}, {20, 12}, {4, 4},
                                         {4, 4}, {6, 5},  {4, 4}, {7, 9}};
    std::vector<KGfxImage*> images;
    std::vector<KGfxAnimFrame> records;
    for (int32_t piece = 0; piece < 9; ++piece)
    {
        m_pieces.push_back(
            std::make_unique<RecordingImage>(sizes[piece].first, sizes[piece].second));
        images.push_back(m_pieces.back().get());
        records.push_back({static_cast<uint16_t>(piece), 0, 0, 0});
    }
    HeldAnimation animation;
    SetImages(animation, images);
    AddFrames(animation, records);
    KGfxElementImageFrame element;
    element.SetAnimation(&animation);
    element.SetSize(50, 40);
    auto surface = MakeSurface(64, 64);
    element.Draw(surface.get(), 0, 0, nullptr);
    // The run ends at 50 - 10 = 40, measured with the top-left corner's width, and so goes on past
    // 50 - 20 = 30, where the wider top-right corner starts.
    EXPECT_EQ(At(2),
              (Points{{10, 0}, {14, 0}, {18, 0}, {22, 0}, {26, 0}, {30, 0}, {34, 0}, {38, 0}}));
    EXPECT_EQ(At(3), (Points{{30, 0}}));
    // Likewise down the side: from 8 to 40 - 8 = 32 in steps of 4, although the bottom-left corner
    // does not start until 35.
    EXPECT_EQ(At(4), (Points{{0, 8}, {0, 12}, {0, 16}, {0, 20}, {0, 24}, {0, 28}}));
    EXPECT_EQ(At(6), (Points{{0, 35}}));
    // Its own width gives x, 50 - 7 = 43, but y is 40 - 5 = 35, from the height of the bottom-left
    // piece. Its own height of 9 would have given 31.
    EXPECT_EQ(At(8), (Points{{43, 35}}));
    element.SetAnimation(nullptr);
}

TEST_F(ImageFrame, NarrowerThanItsTopCornersHasNoTopOrBottomEdge)
{
    HeldAnimation animation;
    Build(animation);
    KGfxElementImageFrame element;
    element.SetAnimation(&animation);
    // Two corners need 32 pixels and the frame has 30, so the top run would go from 16 to 14 and
    // is empty. The corners overlap instead: drawn at x = 2, the frame has its right corners at 2
    // + 30 - 16 = 16, while the left ones reach to 18.
    element.SetSize(30, 40);
    auto surface = MakeSurface(64, 64);
    element.Draw(surface.get(), 2, 3, nullptr);
    EXPECT_EQ(At(1), (Points{{2, 3}}));
    EXPECT_EQ(At(3), (Points{{16, 3}}));
    EXPECT_EQ(At(6), (Points{{2, 27}}));
    EXPECT_EQ(At(8), (Points{{16, 27}}));
    EXPECT_TRUE(At(2).empty());
    EXPECT_TRUE(At(7).empty());
    // The height is still enough for the sides: between 3 + 16 = 19 and the lower corners at 27
    // one piece starts.
    EXPECT_EQ(At(4), (Points{{2, 19}}));
    EXPECT_EQ(At(5), (Points{{16, 19}}));
}

TEST_F(ImageFrame, OneFrameIsAPlainTiledFillInsideTheInset)
{
    HeldAnimation animation;
    Build(animation, 1, 10);
    KGfxElementImageFrame element;
    element.SetAnimation(&animation);
    element.SetSize(30, 20);
    element.SetFillInset({4, 2});
    auto surface = MakeSurface(64, 64);
    element.Draw(surface.get(), 0, 0, nullptr);
    // The inset is taken from both sides, so the tiles fill 4 to 26 across and 2 to 18 down. They
    // start at the inset itself and not at a multiple of the tile size.
    EXPECT_EQ(At(0), (Points{{4, 2}, {14, 2}, {24, 2}, {4, 12}, {14, 12}, {24, 12}}));
}

TEST_F(ImageFrame, MissingAndEmptyPiecesAreLeftOut)
{
    struct Case
    {
        const char* what;
        int32_t frames;
        int32_t size;
        std::vector<int32_t> unset; // pieces whose record names no image
    };
    const Case cases[] = {
        {"no frames", 0, 16, {}},        {"two frames", 2, 16, {}},
        {"five frames", 5, 16, {}},      {"records without images", 9, 16, {2, 5, 7}},
        {"zero-sized pieces", 9, 0, {}},
    };
    for (const Case& test : cases)
    {
        // The animation of the round before has already been destroyed, so nothing refers to these
        // images any more.
        m_pieces.clear();
        HeldAnimation animation;
        Build(animation, test.frames, test.size);
        for (int32_t piece : test.unset)
        {
            // Edits the frame record in place: the image stays in the table, but its piece no
            // longer names it.
            animation.GetFrame(0, piece)->image = KGfxAnimFrame::kNoImage;
        }
        KGfxElementImageFrame element;
        element.SetAnimation(&animation);
        element.SetSize(90, 40);
        auto surface = MakeSurface(128, 64);
        element.Draw(surface.get(), 0, 0, nullptr);
        for (int32_t piece : test.unset)
        {
            EXPECT_TRUE(At(piece).empty()) << test.what;
        }
        // Two frames are enough for the fill and the top-left corner. Pieces whose frame does not
        // exist are left out without stopping the others.
        if (test.frames >= 2 && test.size > 0)
        {
            EXPECT_EQ(At(1), (Points{{0, 0}})) << test.what;
        }
        // Fill and edges step by the size of their piece, so with a size of 0 they have to stop
        // before the first step. A corner is placed once without stepping and is still asked to
        // draw.
        if (test.size == 0)
        {
            EXPECT_TRUE(At(0).empty()) << test.what;
            EXPECT_TRUE(At(2).empty()) << test.what;
            EXPECT_EQ(At(1).size(), 1u) << test.what;
        }
        element.SetAnimation(nullptr);
    }
}

// A frame far larger than the surface draws the pieces that can reach the viewport and no others:
// its work follows what is visible, not the square of its size.
TEST_F(ImageFrame, AHugeFrameDrawsOnlyThePiecesThatReachTheViewport)
{
    HeldAnimation animation;
    Build(animation, 9, 1);
    KGfxElementImageFrame element;
    element.SetAnimation(&animation);
    // Without bounds the fill would take four million one-pixel tiles and each edge 1998. The
    // viewport leaves 32 x 26 = 832 tiles, 32 pieces for a horizontal edge and 26 for a vertical
    // one.
    element.SetSize(2000, 2000);
    auto surface = MakeSurface(64, 48);
    ASSERT_TRUE(surface->SetViewport({8, 4, 40, 30}));
    element.Draw(surface.get(), -500, -300, nullptr);
    Points fill;
    for (int32_t y = 4; y < 30; ++y)
    {
        for (int32_t x = 8; x < 40; ++x)
        {
            fill.push_back({x, y});
        }
    }
    EXPECT_EQ(At(0), fill);
    // The edges run along the visible columns and rows only.
    EXPECT_EQ(At(2).size(), 32u);
    EXPECT_EQ(At(7).size(), 32u);
    EXPECT_EQ(At(4).size(), 26u);
    EXPECT_EQ(At(5).size(), 26u);
    // The edges are bounded along their run only: the top edge lies at y = -300, far above the
    // viewport, and is still drawn for the visible columns.
    EXPECT_EQ(At(2).front(), (std::pair<int32_t, int32_t>{8, -300}));
    EXPECT_EQ(At(4).back(), (std::pair<int32_t, int32_t>{-500, 29}));
}

// Pieces of real pixels, some placed away from their drawing position by their header offsets,
// look the same through any viewport as the whole frame does there.
TEST_F(ImageFrame, APlainFrameLooksTheSameThroughAnyViewport)
{
    // Hides the file's own kBackground. It lies below 0x1000, the lowest piece colour, so a pixel
    // that no piece touched cannot be taken for a drawn one.
    constexpr uint16_t kBackground = 0x0821;
    const auto piece =
        [](uint16_t width, uint16_t height, uint16_t offsetX, uint16_t offsetY, uint16_t colour)
    {
        auto* image = new KGfxImage();
        KGfxImageHeader header = ImageTest::PlainHeader(width, height, KGfxPixelFormat565);
        header.pitch = KGfxImage::DefaultPitch(16, width);
        header.logicalWidth = width;
        header.logicalHeight = height;
        header.offsetX = offsetX;
        header.offsetY = offsetY;
        header.dataSize = header.pitch * height;
        image->Create(header, nullptr, true, nullptr, false);
        for (uint32_t y = 0; y < height; ++y)
        {
            for (uint32_t x = 0; x < width; ++x)
            {
                // The pixels of a piece all differ, so a tile shifted by even one pixel is
                // noticed. The pieces start 0x1000 apart and hold at most 56 pixels, so their
                // ranges do not meet.
                SetImagePixel(*image, x, y, static_cast<uint16_t>(colour + x + y * width));
            }
        }
        image->AddRef();
        return image;
    };
    // Width and height, then the header offsets. A piece with an offset shows up to the right of
    // or below the point it is drawn at, so judging by point and size alone could leave out a tile
    // that still reaches the viewport.
    const uint16_t sizes[9][4] = {{5, 3, 2, 1}, {6, 6, 0, 0}, {4, 6, 1, 0},
                                  {7, 5, 0, 0}, {6, 3, 0, 2}, {5, 4, 3, 0},
                                  {6, 7, 0, 0}, {3, 7, 0, 4}, {8, 7, 0, 0}};
    std::vector<KGfxImage*> images;
    std::vector<KGfxAnimFrame> records;
    for (int32_t index = 0; index < 9; ++index)
    {
        const uint16_t* size = sizes[index];
        images.push_back(
            piece(size[0], size[1], size[2], size[3], static_cast<uint16_t>(0x1000 * (index + 1))));
        records.push_back({static_cast<uint16_t>(index), 0, 0, 0});
    }
    // On the heap so that it can be destroyed before the image references are released at the end.
    auto animation = std::make_unique<HeldAnimation>();
    SetImages(*animation, images);
    AddFrames(*animation, records);
    KGfxElementImageFrame element;
    element.SetAnimation(animation.get());
    element.SetSize(61, 43);
    element.SetFillInset({3, 2});
    auto whole = MakeSurface(96, 64, kBackground);
    // The picture to compare with, drawn with no viewport set.
    element.Draw(whole.get(), 9, 7, nullptr);
    // One viewport is the whole surface and one a single pixel; others are bands two pixels thick
    // across or down the frame, where a wrong bound on rows or columns would show.
    const KGfxRect viewports[] = {{0, 0, 96, 64},   {10, 8, 30, 20}, {40, 30, 41, 31},
                                  {60, 40, 96, 64}, {0, 20, 96, 22}, {33, 0, 35, 64}};
    for (const KGfxRect& viewport : viewports)
    {
        auto part = MakeSurface(96, 64, kBackground);
        ASSERT_TRUE(part->SetViewport(viewport));
        element.Draw(part.get(), 9, 7, nullptr);
        for (int32_t y = 0; y < 64; ++y)
        {
            for (int32_t x = 0; x < 96; ++x)
            {
                const bool inside = x >= viewport.left && x < viewport.right && y >= viewport.top &&
                                    y < viewport.bottom;
                ASSERT_EQ(Pixel(*part, x, y), inside ? Pixel(*whole, x, y) : kBackground)
                    << x << "," << y << " in " << viewport.left << "," << viewport.top;
            }
        }
    }
    // The element lets go of the animation, the animation goes, and last the test gives up its own
    // image references, so each holder is gone before what it holds.
    element.SetAnimation(nullptr);
    animation.reset();
    for (KGfxImage* image : images)
    {
        KSysObject::Release(image);
    }
}

TEST_F(ImageFrame, ReadFromADescription)
{
    StubFactory factory;
    auto* animation = new KGfxAnimation();
    factory.Add("frame.anm", animation);
    // The file name stands under Animation here, not Filename. Unlike a plain animation element,
    // this kind insists on it: the last two checks refuse a name that is missing or not a string.
    KGfxElement* element = KGfxElement::CreateFromDescription(
        Description("ImageFrame", {{"Animation", Str("frame.anm")},
                                   {"Size", List({Int(50), Int(30)})},
                                   {"InteriorMargin", List({Int(6), Int(7)})}}));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(static_cast<KGfxElementImageFrame*>(element)->GetAnimation(), animation);
    EXPECT_EQ(element->GetWidth(), 50);
    KGfxMargins margins;
    element->GetMargins(margins);
    EXPECT_EQ(margins.y, 7);
    delete element;
    // The element's reference is gone and the factory's is left.
    EXPECT_EQ(animation->GetRefCount(), 1);

    KGfxElementImageFrame unloaded;
    // A file that does not load still gives an element, and drawing it without an animation has to
    // do nothing.
    EXPECT_TRUE(unloaded.ReadAttributes(Table({{"Animation", Str("missing.anm")}})));
    auto surface = MakeSurface(8, 8);
    unloaded.Draw(surface.get(), 0, 0, nullptr);
    EXPECT_FALSE(unloaded.ReadAttributes(Table({{"Animation", Int(1)}})));
    EXPECT_FALSE(unloaded.ReadAttributes(Table({})));
}

namespace
{

// A memory surface that notes its own deletion.
class NotedSurface : public KGfxMemSurface
{
public:
    // Keeps a reference to the caller's flag, which has to outlive the surface because the
    // destructor writes to it.
    explicit NotedSurface(bool& deleted) : m_deleted(deleted)
    {
        KGfxSurfaceDesc desc{};
        desc.Set(4, 3, KGfxPixelFormat565, 0, nullptr);
        Create(desc);
    }
    ~NotedSurface() override { m_deleted = true; }

private:
    bool& m_deleted;
};

} // namespace

TEST_F(Elements, SurfaceElementDisposesOfTheSurfacesItOwns)
{
    bool ownedDeleted = false;
    bool lentDeleted = false;
    auto* owned = new NotedSurface(ownedDeleted);
    // Lives on the stack, so the element must not delete it.
    NotedSurface lent(lentDeleted);
    {
        KGfxElementSurface element;
        EXPECT_FALSE(element.ReadAttributes(Table({})));
        element.SetSurface(owned, true);
        EXPECT_EQ(element.GetWidth(), 4);
        EXPECT_EQ(element.GetHeight(), 3);
        // Taking another surface deletes the owned one at once, not when the element itself goes.
        element.SetSurface(&lent, false);
        EXPECT_TRUE(ownedDeleted);
    }
    // The element is gone by now but lent is not, so the flag shows that the element left it
    // alone.
    EXPECT_FALSE(lentDeleted);
    KGfxElementSurface empty;
    EXPECT_EQ(empty.GetWidth(), 0);
}

TEST_F(Elements, SurfaceElementBlitsAndPutsTheLocksBack)
{
    auto source = MakeSurface(2, 2, 0xF800);
    // MakeSurface hands out a locked surface. Starting from a count of 0 shows that the element
    // locks the source for the blit and gives that lock back.
    source->Unlock();
    KGfxElementSurface element;
    element.SetSurface(source.get(), false);
    auto target = MakeSurface(6, 4, kBackground);
    target->Lock(); // locked twice

    element.Draw(target.get(), 1, 1, nullptr);
    EXPECT_EQ(source->GetLockCount(), 0);
    EXPECT_EQ(target->GetLockCount(), 2);
    // From here the element draws without locking the source, whose pixels are in ordinary memory.
    element.SetLockSource(false);
    element.SetDrawMode(KGfxElement::DrawCentred);
    target->SetClipRect({0, 0, 6, 4});
    element.Draw(target.get(), 0, 0, nullptr);
    EXPECT_EQ(target->GetLockCount(), 2);
    // Shows both draws at once: the first covers columns 1 and 2, and the centred one starts at
    // ((6 - 2) / 2, (4 - 2) / 2) = (2, 1) and adds column 3.
    EXPECT_EQ(Picture(*target, kBackground, Legend), (std::vector<std::string>{
                                                         "......",
                                                         ".rrr..",
                                                         ".rrr..",
                                                         "......",
                                                     }));
    element.SetDrawMode(KGfxElement::DrawTiled);
    // Limits the tiles to columns 1 to 4, so the first and last columns keep the background.
    target->SetViewport({1, 0, 5, 4});
    element.Draw(target.get(), 0, 0, nullptr);
    EXPECT_EQ(Picture(*target, kBackground, Legend)[3], ".rrrr.");
    element.SetSurface(nullptr, false);
}

TEST_F(Elements, MovieElement)
{
    KGfxElementMovie element;
    // A name is accepted, but the element still has no movie: its width stays 0, Update gives 0
    // and drawing does nothing.
    EXPECT_TRUE(element.ReadAttributes(Table({{"Filename", Str("intro.avi")}})));
    EXPECT_FALSE(element.ReadAttributes(Table({})));
    EXPECT_FALSE(element.ReadAttributes(Table({{"Filename", Int(2)}})));
    auto surface = MakeSurface(64, 48);
    EXPECT_EQ(element.GetWidth(), 0);
    EXPECT_EQ(element.Update(nullptr), 0);
    element.Draw(surface.get(), 0, 0, nullptr);

    RecordedMovie movie(320, 240);
    element.SetMovie(&movie);
    EXPECT_EQ(element.GetWidth(), 320);
    EXPECT_EQ(element.GetHeight(), 240);
    // With a movie set, an update is passed on as a Service call and returns -1, as for an
    // animation that advanced.
    EXPECT_EQ(element.Update(nullptr), -1);
    EXPECT_EQ(movie.services, 1);

    surface->SetOrigin(4, 2);
    surface->SetClipRect({10, 20, 40, 35});
    const KGfxRect clip = surface->GetClipRect();
    // The position (99, 99) plays no part in the destination, which has the size of the clip
    // rectangle.
    element.Draw(surface.get(), 99, 99, nullptr);
    ASSERT_EQ(movie.updates.size(), 1u);
    EXPECT_EQ(movie.updates[0], surface.get());
    EXPECT_EQ(movie.GetDestRect(), (KGfxRect{16, 38, 16 + clip.Width(), 38 + clip.Height()}));
    // RecordedMovie narrows the clip to one pixel during the draw, so this holds only if the
    // element remembers the old clip and sets it again.
    EXPECT_EQ(surface->GetClipRect(), clip);
}

TEST(MovieFit, DestinationRectangles)
{
    struct Case
    {
        int32_t width;
        int32_t height;
        KGfxRect rect;
        int32_t mode;
        KGfxRect destination;
    };
    // Mode 0 puts the movie at the top left, mode 1 centres it and mode 2 takes the rectangle as
    // it is. The first two keep the movie's shape and shrink it but do not enlarge it. For 640 x
    // 480 in 320 x 100 the height decides: 640 * 100 / 480 = 133, so mode 0 gives 133 x 100. Mode
    // 1, with that size at (10, 20), adds half the spare width, (320 - 133) / 2 = 93, and starts
    // at 103. The rectangle {10, 10, 0, 0} is -10 wide; in the movie's shape that is -7 high,
    // hence the bottom of 3.
    const Case cases[] = {
        {320, 240, {0, 0, 640, 480}, 0, {0, 0, 320, 240}},
        {320, 240, {0, 0, 640, 480}, 1, {160, 120, 480, 360}},
        {640, 480, {0, 0, 320, 100}, 0, {0, 0, 133, 100}},
        {640, 480, {10, 20, 330, 120}, 1, {103, 20, 236, 120}},
        {640, 480, {5, 6, 7, 8}, 2, {5, 6, 7, 8}},
        {640, 480, {0, 0, 640, 480}, 1, {0, 0, 640, 480}},
        // An unknown size, and rectangles of no size: nothing to fit, and no division by 0.
        {-1, -1, {0, 0, 640, 480}, 0, {0, 0, 0, 0}},
        {-1, -1, {0, 0, 640, 480}, 1, {320, 240, 320, 240}},
        {0, 240, {0, 0, 640, 480}, 0, {0, 0, 0, 0}},
        {320, 240, {0, 0, 0, 0}, 0, {0, 0, 0, 0}},
        {320, 240, {10, 10, 0, 0}, 0, {10, 10, 0, 3}},
        {320, 240, {0, 0, 0, 100}, 1, {0, 50, 0, 50}},
    };
    for (const Case& test : cases)
    {
        RecordedMovie movie(test.width, test.height);
        movie.SetDestRect(test.rect, test.mode);
        EXPECT_EQ(movie.GetDestRect(), test.destination)
            << test.width << "x" << test.height << " mode " << test.mode;
    }
    // Any other mode leaves the destination as it was.
    RecordedMovie movie(320, 240);
    // Mode 2 puts in a known rectangle first, so a destination left alone can be told from one
    // reset to 0.
    movie.SetDestRect({1, 2, 3, 4}, 2);
    movie.SetDestRect({0, 0, 640, 480}, 5);
    EXPECT_EQ(movie.GetDestRect(), (KGfxRect{1, 2, 3, 4}));
}
