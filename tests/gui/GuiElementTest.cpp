#include "Gfx/KGfxAnimation.h"
#include "Gfx/KGfxImageRef.h"
#include "Gui/KGuiButton.h"
#include "Gui/KGuiComboBox.h"
#include "Gui/KGuiEdit.h"
#include "Gui/KGuiElementAnimationButton.h"
#include "Gui/KGuiElementCaretSolidRectangle.h"
#include "Gui/KGuiElementImageFrame.h"
#include "Gui/KGuiElementSolidRectangle.h"
#include "Gui/KGuiListBox.h"
#include "Gui/KGuiListCtrl.h"
#include "Gui/KGuiSliderCtrl.h"
#include "Gui/KGuiStaticText.h"
#include "Gui/KGuiTextButton.h"

#include "../gfx_art/ElementTestSupport.h"
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

using namespace Karvo;
using namespace GuiTest;

namespace
{

using ArtTest::RecordingImage;
using Points = std::vector<std::pair<int32_t, int32_t>>;

class HeldAnimation : public KGfxAnimation
{
public:
    HeldAnimation() { AddRef(); }
};

// One layer; frame i shows image i of the table.
void Build(KGfxAnimation& animation, std::vector<std::unique_ptr<RecordingImage>>& images,
           int32_t frames, int32_t size)
{
    const int32_t layer = animation.AddLayer(0);
    animation.SetFrameCount(static_cast<uint32_t>(frames));
    for (int32_t frame = 0; frame < frames; ++frame)
    {
        images.push_back(std::make_unique<RecordingImage>(size, size));
        const int32_t index = animation.AddImage("piece");
        animation.GetImageRef(index)->SetImage(images.back().get());
        const KGfxAnimFrame record = {static_cast<uint16_t>(index), 0, 0, 0};
        animation.SetFrame(layer, &record, frame);
    }
}

class GuiElements : public GuiFixture
{
protected:
    std::unique_ptr<KGfxMemSurface> surface = MakeScreen(320, 100);
};

TEST_F(GuiElements, TheManagerRegistersTheWindowClassesAndTheElementKinds)
{
    const std::pair<const char*, const KSysClassRecord*> windows[] = {
        {"Window", KSYS_CLASS(KGuiWindow)},         {"Button", KSYS_CLASS(KGuiButton)},
        {"TextButton", KSYS_CLASS(KGuiTextButton)}, {"Edit", KSYS_CLASS(KGuiEdit)},
        {"Static", KSYS_CLASS(KGuiStaticText)},     {"Slider", KSYS_CLASS(KGuiSliderCtrl)},
        {"ListBox", KSYS_CLASS(KGuiListBox)},       {"ComboBox", KSYS_CLASS(KGuiComboBox)},
        {"ListCtrl", KSYS_CLASS(KGuiListCtrl)},
    };
    for (const auto& [name, record] : windows)
    {
        EXPECT_EQ(KGuiWindow::FindClass(name), record) << name;
    }
    EXPECT_EQ(KGuiWindow::FindClass("button"), nullptr);
    const std::pair<const char*, const KSysClassRecord*> elements[] = {
        {"SolidRectangle", KSYS_CLASS(KGfxElementSolidRectangle)},
        {"GuiSolidRectangle", KSYS_CLASS(KGuiElementSolidRectangle)},
        {"GuiImageFrame", KSYS_CLASS(KGuiElementImageFrame)},
        {"CaretSolidRectangle", KSYS_CLASS(KGuiElementCaretSolidRectangle)},
    };
    for (const auto& [name, record] : elements)
    {
        EXPECT_EQ(KGfxElement::FindClass(name), record) << name;
    }
    EXPECT_EQ(KGfxElement::FindClass("AnimationButton"), nullptr);
    EXPECT_NE(KSYS_CLASS(KGuiElementAnimationButton)->create, nullptr);
}

TEST_F(GuiElements, TheGuiSolidRectangleFillsTheClipRectangle)
{
    KGuiElementSolidRectangle element;
    element.SetFillColour(0x0000FF);
    surface->SetOrigin(10, 20);
    surface->SetClipRect({-4, -2, 16, 8});
    surface->SetViewport({-4, -2, 16, 8});
    element.Draw(surface.get(), 100, 100, nullptr);
    EXPECT_EQ(element.GetWidth(), 20);
    EXPECT_EQ(element.GetHeight(), 10);
    const uint16_t red =
        static_cast<uint16_t>(KGfxElement::ColourToPixel(0x0000FF, surface->GetPixelFormat()));
    EXPECT_EQ(ArtTest::Pixel(*surface, 10, 20), 0xFFFF); // the border's corner
    EXPECT_EQ(ArtTest::Pixel(*surface, 29, 29), 0xFFFF);
    EXPECT_EQ(ArtTest::Pixel(*surface, 11, 21), red);
    EXPECT_EQ(ArtTest::Pixel(*surface, 30, 25), 0);
}

TEST_F(GuiElements, TheGuiImageFrameTakesTheClipRectangle)
{
    std::vector<std::unique_ptr<RecordingImage>> pieces; // outlive the animation
    HeldAnimation animation;
    Build(animation, pieces, 9, 8);
    KGuiElementImageFrame element;
    element.SetAnimation(&animation);
    surface->SetClipRect({5, 6, 45, 30});
    surface->SetViewport({5, 6, 45, 30});
    element.Draw(surface.get(), 0, 0, nullptr);
    EXPECT_EQ(element.GetWidth(), 40);
    EXPECT_EQ(element.GetHeight(), 24);
    EXPECT_EQ(pieces[1]->Points(), (Points{{5, 6}}));
    EXPECT_EQ(pieces[8]->Points(), (Points{{37, 22}}));
}

TEST_F(GuiElements, TheCaretIsPlacedFromTheClipRectangleAndKeepsItsSize)
{
    const uint16_t red =
        static_cast<uint16_t>(KGfxElement::ColourToPixel(0x0000FF, surface->GetPixelFormat()));
    const struct
    {
        int32_t width;
        int32_t height;
        KGfxRect drawn;
    } cases[] = {
        {0, 0, {105, 20, 106, 44}},
        {3, 5, {105, 20, 108, 25}},
    };
    for (const auto& test : cases)
    {
        auto cleared = MakeScreen(320, 100);
        KGuiElementCaretSolidRectangle caret;
        EXPECT_FALSE(caret.HasBorder());
        caret.SetFillColour(0x0000FF);
        caret.SetSize(test.width, test.height);
        cleared->SetOrigin(100, 20); // logical coordinates are the surface's
        cleared->SetClipRect({100, 20, 300, 44});
        cleared->SetViewport({100, 20, 300, 44});
        caret.Draw(cleared.get(), 5, 0, nullptr);
        EXPECT_EQ(caret.GetWidth(), test.width);
        EXPECT_EQ(caret.GetHeight(), test.height);
        for (int32_t y = 0; y < 50; ++y)
        {
            for (int32_t x = 0; x < 320; ++x)
            {
                const bool inside = x >= test.drawn.left && x < test.drawn.right &&
                                    y >= test.drawn.top && y < test.drawn.bottom;
                ASSERT_EQ(ArtTest::Pixel(*cleared, x, y), inside ? red : 0) << x << "," << y;
            }
        }
    }
}

TEST_F(GuiElements, TheAnimationButtonShowsTheFrameOfItsWindowsState)
{
    std::vector<std::unique_ptr<RecordingImage>> frames; // outlive the animation
    HeldAnimation animation;
    Build(animation, frames, 3, 4);
    KGuiElementAnimationButton element;
    element.SetAnimation(&animation);
    Probe* window = Make("window", nullptr, 0, 0, 10, 10);
    const struct
    {
        int32_t state;
        size_t frame;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}};
    for (const auto& test : cases)
    {
        for (auto& image : frames)
        {
            image->calls.clear();
        }
        window->SetStateIndex(test.state);
        element.Draw(surface.get(), 7, 8, window);
        for (size_t frame = 0; frame < frames.size(); ++frame)
        {
            const Points expected = frame == test.frame ? Points{{7, 8}} : Points{};
            EXPECT_EQ(frames[frame]->Points(), expected) << test.state;
        }
    }
    frames[0]->calls.clear();
    element.Draw(surface.get(), 1, 1, &animation);
    EXPECT_EQ(frames[0]->Points(), (Points{{1, 1}}));
}

} // namespace
