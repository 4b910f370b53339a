// Presenting, page rotation, lost surfaces, locks and the surfaces of the DirectDraw back end.
#include "DisplayFixture.h"

#include "Gfx/KGfxDefaultPalette.h"
#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxMemSurface.h"

#include <cstring>

namespace
{

using namespace Karvo;
using namespace Karvo::Test;

// The surface hands out its address during a lock, so it is fetched there. The result is for
// comparing identities; it must not be read or written after the unlock.
uint8_t* MemoryOf(KGfxSurface* surface)
{
    EXPECT_TRUE(surface->Lock());
    uint8_t* pixels = surface->GetDesc().GetPixels();
    surface->Unlock();
    return pixels;
}

// Writes a raw pixel value at the top left corner as the page's signature. The lock comes first
// because it switches Ops() to the routines that reach pixels; the unlocked table does not.
void Mark(KGfxSurface* surface, uint32_t value)
{
    ASSERT_TRUE(surface->Lock());
    surface->Ops().SetColour(surface, value);
    surface->Ops().PutPixel(surface, 0, 0);
    surface->Unlock();
}

// Reads the signature back. A fatal assertion cannot be used in a function that returns a value,
// so a failed lock is recorded and the read goes on.
uint32_t MarkOf(KGfxSurface* surface)
{
    EXPECT_TRUE(surface->Lock());
    const uint32_t value = surface->Ops().GetPixel(surface, 0, 0);
    surface->Unlock();
    return value;
}

// Builds a 565 description without pixels of its own; the caps are assigned directly after Set, so
// the caller's value is what remains.
KGfxSurfaceDesc Offscreen(uint32_t width, uint32_t height, uint32_t caps)
{
    KGfxSurfaceDesc desc;
    desc.Set(width, height, KGfxPixelFormat565, 0, nullptr);
    desc.caps = caps;
    return desc;
}

class PresentTest : public DisplayTest
{
protected:
    // Clears the back end's records after opening, so call counts and frames in the tests start
    // from zero. The assertion leaves just this helper when it fails, not the test that called it.
    void Open(uint32_t pages, bool fullScreen = true)
    {
        StartSystem();
        ASSERT_EQ(m_display->Open(Request(640, 480, 16, fullScreen, pages)), 0);
        m_backend.ClearRecords();
    }

    pd::Surface* PrimaryDD() const
    {
        return static_cast<KGfxDX6Surface*>(m_display->GetPrimary())->GetDDSurface();
    }
};

// Each page object keeps its memory, and pages[front] is the frame just shown.
TEST_F(PresentTest, PageRotationKeepsEachPagesMemoryWithTwoAndThreePages)
{
    // The pairs are the front and back index after successive presents, starting from page 0 in
    // front. Front moves on by one and back is the page after it: with three pages the third
    // present gives front 0 and back 1. With two pages the indices simply change places.
    const struct
    {
        uint32_t pages;
        std::vector<std::pair<uint32_t, uint32_t>> indices;
    } cases[] = {
        {2, {{1, 0}, {0, 1}, {1, 0}, {0, 1}}},
        {3, {{1, 2}, {2, 0}, {0, 1}, {1, 2}}},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.pages);
        Open(entry.pages);
        ASSERT_EQ(m_display->GetPageCount(), static_cast<int>(entry.pages));
        std::vector<uint8_t*> memory;
        // Notes the pixel addresses before the first flip, as the reference for every later frame.
        for (uint32_t index = 0; index < entry.pages; ++index)
            memory.push_back(MemoryOf(Page(index)));
        uint32_t frame = 0;
        for (const auto& [front, back] : entry.indices)
        {
            ++frame;
            // A different value per frame, 0x101, 0x102 and so on, so a page left over from an
            // earlier frame cannot pass as the new one.
            Mark(m_display->GetBackPage(), 0x100 + frame);
            ASSERT_TRUE(m_display->Present(1));
            EXPECT_EQ(m_display->GetFrontPageIndex(), front);
            EXPECT_EQ(m_display->GetBackPageIndex(), back);
            // A flip exchanges the memory behind the display surfaces, so the page objects have to
            // exchange display surfaces to keep their own memory. That is why the new front page
            // must hold the primary surface while its address is unchanged.
            for (uint32_t index = 0; index < entry.pages; ++index)
                EXPECT_EQ(MemoryOf(Page(index)), memory[index]) << "page " << index;
            EXPECT_EQ(m_display->GetFrontPage()->IsKindOf(KSYS_CLASS(KGfxDX6Surface)), true);
            EXPECT_EQ(static_cast<KGfxDX6Surface*>(m_display->GetFrontPage())->GetDDSurface(),
                      PrimaryDD());
            EXPECT_EQ(MarkOf(m_display->GetFrontPage()), 0x100 + frame);
            EXPECT_EQ(m_backend.Frames().back().Pixel(0, 0), 0x100 + frame);
            EXPECT_EQ(m_backend.Frames().back().kind, pd::ShowKind::Flip);
        }
        // The next round opens a new system with another page count, so this one is closed first
        // and the pointer cleared.
        delete m_system;
        m_system = nullptr;
    }
}

// In a window the pages are separate offscreen surfaces and the frame is copied out. Nothing
// changes hands behind them, so the indices rotate but page 0 keeps the display surface it had,
// unlike after a flip.
TEST_F(PresentTest, AWindowedPresentCopiesTheBackPageAndRotatesTheIndices)
{
    Open(2, false);
    KGfxDX6Surface* first = Page(0);
    pd::Surface* firstDD = first->GetDDSurface();
    Mark(m_display->GetBackPage(), 0x0F0F);
    ASSERT_TRUE(m_display->Present(1));
    EXPECT_EQ(m_display->GetFrontPageIndex(), 1u);
    EXPECT_EQ(m_display->GetBackPageIndex(), 0u);
    EXPECT_EQ(Page(0)->GetDDSurface(), firstDD) << "offscreen pages keep their surfaces";
    ASSERT_EQ(m_backend.Frames().size(), 1u);
    EXPECT_EQ(m_backend.Frames()[0].kind, pd::ShowKind::BltToWindow);
    EXPECT_EQ(m_backend.Frames()[0].Pixel(0, 0), 0x0F0Fu);
    EXPECT_EQ(m_backend.CallCount(pd::DisplayCall::Flip), 0);
}

// Front and back are both page 0, so drawing goes straight to what is visible. Present still
// reports a frame, as a show of the primary surface, and there is nothing to rotate.
TEST_F(PresentTest, ASinglePageIsShownAsItIs)
{
    Open(1);
    EXPECT_EQ(m_display->GetBackPageIndex(), 0u);
    Mark(m_display->GetBackPage(), 0x1234);
    ASSERT_TRUE(m_display->Present(1));
    EXPECT_EQ(m_display->GetFrontPageIndex(), 0u);
    EXPECT_EQ(m_display->GetBackPageIndex(), 0u);
    ASSERT_EQ(m_backend.Frames().size(), 1u);
    EXPECT_EQ(m_backend.Frames()[0].kind, pd::ShowKind::ShowPrimary);
    EXPECT_EQ(m_backend.Frames()[0].Pixel(0, 0), 0x1234u);
}

// Shows drawing done on the front page without a present, so the page order must stay as it was.
TEST_F(PresentTest, ShowPrimaryShowsWhatIsOnTheFrontPageNow)
{
    Open(2);
    Mark(m_display->GetFrontPage(), 0x4321);
    ASSERT_TRUE(m_display->ShowPrimary());
    ASSERT_EQ(m_backend.Frames().size(), 1u);
    EXPECT_EQ(m_backend.Frames()[0].kind, pd::ShowKind::ShowPrimary);
    EXPECT_EQ(m_backend.Frames()[0].Pixel(0, 0), 0x4321u);
    EXPECT_EQ(m_display->GetFrontPageIndex(), 0u) << "nothing rotates";
}

// The failing present also restores the surfaces but does not repeat the frame. The caller sees
// false, draws again and presents again; the indices move on that second, successful call.
TEST_F(PresentTest, ALostDisplayIsRestoredAndTheNextFrameShows)
{
    Open(2);
    m_backend.LoseSurfaces();
    EXPECT_FALSE(m_display->Present(1));
    EXPECT_EQ(m_display->GetFrontPageIndex(), 0u) << "nothing was shown, nothing rotates";
    EXPECT_FALSE(m_display->GetPrimary()->IsLost());
    EXPECT_FALSE(m_display->GetBackPage()->IsLost());
    EXPECT_TRUE(m_display->Present(1));
    EXPECT_EQ(m_display->GetFrontPageIndex(), 1u);
}

TEST_F(PresentTest, RestoreSurfacesRestoresEverySurfaceThatIsLost)
{
    Open(2, false);
    KGfxSurface* listed = m_display->CreateSurface(Offscreen(8, 8, KGfxCapsOffscreenPlain));
    ASSERT_NE(listed, nullptr);
    m_backend.LoseSurfaces();
    EXPECT_TRUE(listed->IsLost());
    m_display->RestoreSurfaces();
    EXPECT_FALSE(listed->IsLost());
    EXPECT_FALSE(Page(0)->IsLost());
    EXPECT_FALSE(Page(1)->IsLost());
    EXPECT_FALSE(m_display->GetPrimary()->IsLost());
    // Four surfaces exist in this windowed setup: the primary, two pages and the one created
    // above. One restore for each means none is missed or restored twice.
    EXPECT_EQ(m_backend.CallCount(pd::DisplayCall::Restore), 4);
}

// The first lock fails on the lost surface, the surface is restored and the lock is tried again,
// which makes two lock calls. The caller sees one success and owes one FinishBackPage.
TEST_F(PresentTest, ALostBackPageIsRestoredAndLockedOnceMore)
{
    Open(2);
    m_backend.LoseSurfaces();
    ASSERT_TRUE(m_display->LockBackPage());
    EXPECT_NE(m_display->GetBackPage()->GetDesc().GetPixels(), nullptr);
    EXPECT_EQ(m_backend.CallCount(pd::DisplayCall::Lock), 2);
    EXPECT_GE(m_backend.CallCount(pd::DisplayCall::Restore), 1);
    m_display->FinishBackPage();
    EXPECT_EQ(m_display->GetBackPage()->GetLockCount(), 0);
}

TEST_F(PresentTest, FinishingTheBackPageUnlocksItAndGivesItTheWholePage)
{
    Open(2);
    KGfxSurface* back = m_display->GetBackPage();
    ASSERT_TRUE(m_display->LockBackPage());
    // A second lock on top of the one from LockBackPage. FinishBackPage has to release both, and
    // the display hears of the last one alone.
    ASSERT_TRUE(back->Lock());
    back->SetOrigin(100, 50);
    back->SetViewport({10, 10, 20, 20});
    m_display->FinishBackPage();
    EXPECT_EQ(back->GetLockCount(), 0);
    EXPECT_EQ(KGfxLockedSurfaceCount.load(), 0);
    // Origin, clip rectangle and viewport return to the full page, so a frame does not inherit the
    // 20 pixel viewport or shifted origin of the one before.
    EXPECT_EQ(back->GetOriginX(), 0);
    EXPECT_EQ(back->GetClipRect(), (KGfxRect{0, 0, 640, 480}));
    EXPECT_EQ(back->GetViewport(), (KGfxRect{0, 0, 640, 480}));
    EXPECT_EQ(m_backend.CallCount(pd::DisplayCall::Unlock), 1) << "only the last unlock";
}

// A failed lock neither counts nor hands out pixels, whatever the display answered.
TEST_F(PresentTest, AFailedLockChangesNoCountAndHandsOutNoPixels)
{
    Open(2);
    KGfxSurface* back = m_display->GetBackPage();
    for (pd::Result answer : {pd::kFailed, pd::kSurfaceLost})
    {
        SCOPED_TRACE(answer);
        // The counter is shared by all surfaces, so it is compared with its value from just before
        // the call rather than with zero.
        const int32_t locked = KGfxLockedSurfaceCount.load();
        m_backend.FailCall(pd::DisplayCall::Lock, answer);
        // A lost surface gets the same answer as any other failure here; restoring and trying
        // again is what LockBackPage adds.
        EXPECT_FALSE(back->Lock());
        EXPECT_EQ(back->GetLockCount(), 0);
        EXPECT_EQ(KGfxLockedSurfaceCount.load(), locked);
        EXPECT_EQ(back->GetDesc().GetPixels(), nullptr);
        // Ops() depends on the lock state. Were it switched before the lock succeeded, drawing
        // would go through the pixel routines with a null address.
        EXPECT_EQ(&back->Ops(), back->GetUnlockedOps()) << "drawing stays on the display table";
    }
}

// Locks are counted: the first fetches the address from the display, the second raises the count
// to 2, and the address stays valid until the count is back at zero. Pixels and pitch are cleared
// then, though the pitch flag stays set.
TEST_F(PresentTest, NestedLocksReachTheDisplayOnlyFirstAndLast)
{
    Open(2);
    KGfxSurface* back = m_display->GetBackPage();
    const int32_t locked = KGfxLockedSurfaceCount.load();
    ASSERT_TRUE(back->Lock());
    uint8_t* pixels = back->GetDesc().GetPixels();
    ASSERT_TRUE(back->Lock());
    EXPECT_EQ(back->GetLockCount(), 2);
    EXPECT_EQ(m_backend.CallCount(pd::DisplayCall::Lock), 1);
    back->Unlock();
    EXPECT_EQ(back->GetDesc().GetPixels(), pixels) << "still locked once";
    EXPECT_EQ(m_backend.CallCount(pd::DisplayCall::Unlock), 0);
    back->Unlock();
    EXPECT_EQ(m_backend.CallCount(pd::DisplayCall::Unlock), 1);
    EXPECT_EQ(back->GetDesc().GetPixels(), nullptr);
    EXPECT_TRUE(back->GetDesc().flags & KGfxDescPitch);
    EXPECT_EQ(back->GetPitch(), 0);
    EXPECT_EQ(KGfxLockedSurfaceCount.load(), locked);
    // With the count at zero an extra unlock succeeds without effect: neither the surface's count
    // nor the global one may go below where it was, and the display is not called.
    EXPECT_TRUE(back->Unlock()) << "an unlock without a lock";
    EXPECT_EQ(back->GetLockCount(), 0);
    EXPECT_EQ(m_backend.CallCount(pd::DisplayCall::Unlock), 1);
    EXPECT_EQ(KGfxLockedSurfaceCount.load(), locked);
}

// CreateFromSurface needs the pixels, so a refused lock makes it return false, and it leaves no
// lock behind on the surface.
TEST_F(PresentTest, AnImageOfASurfaceThatWillNotLockIsNotMade)
{
    Open(2);
    m_backend.FailCall(pd::DisplayCall::Lock, pd::kFailed);
    KGfxImage image;
    EXPECT_FALSE(image.CreateFromSurface(m_display->GetBackPage()));
    EXPECT_EQ(m_display->GetBackPage()->GetLockCount(), 0);
}

TEST_F(PresentTest, UnlockedSurfacesFillAndCopyThroughTheDisplay)
{
    Open(2, false);
    KGfxSurface* source = m_display->CreateSurface(Offscreen(8, 1, KGfxCapsOffscreenPlain));
    KGfxSurface* target = m_display->CreateSurface(Offscreen(8, 1, KGfxCapsOffscreenPlain));
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(source->Lock());
    for (int32_t x = 0; x < 8; ++x)
    {
        // Steps of 0x0800 raise the five-bit red field by one, so pixel x holds red level x:
        // 0x1000 at 2 and 0x2800 at 5.
        source->Ops().SetColour(source, static_cast<uint32_t>(x) * 0x0800);
        source->Ops().PutPixel(source, x, 0);
    }
    source->Unlock();
    target->SetColour(0x001F);
    // Neither surface is locked here, so the fill and the copies below are carried out by the
    // display. Reading a pixel through the same unlocked table gives 0 even though the fill has
    // put 0x001F there.
    EXPECT_EQ(target->FillRect(0, 0, 8, 1), 0);
    EXPECT_EQ(target->GetColour(), 0x001Fu);
    EXPECT_EQ(target->Ops().GetPixel(target, 0, 0), 0u) << "no pixels without a lock";

    // Colour words red 0x10 .. 0x28 pack to 0x1000 .. 0x2800: source pixels 2 to 5 are keyed.
    source->SetColourKey(0x10, 0x28);
    EXPECT_EQ(source->GetColourKeyLow(), 0x1000u);
    EXPECT_EQ(source->GetColourKeyHigh(), 0x2800u);
    target->Blt(0, 0, source, {0, 0, 8, 1}, KGfxBltKeyed);
    ASSERT_TRUE(target->Lock());
    for (int32_t x = 0; x < 8; ++x)
    {
        // Keyed source pixels are skipped, so the earlier fill shows through at 2 to 5; the others
        // arrive unchanged.
        const uint32_t expected = (x >= 2 && x <= 5) ? 0x001Fu : static_cast<uint32_t>(x) * 0x0800;
        EXPECT_EQ(target->Ops().GetPixel(target, x, 0), expected) << x;
    }
    target->Unlock();
    target->Blt(0, 0, source, {0, 0, 8, 1}, 0);
    EXPECT_EQ(MarkOf(target), 0u);
    ASSERT_TRUE(target->Lock());
    EXPECT_EQ(target->Ops().GetPixel(target, 3, 0), 0x1800u) << "a plain copy keys nothing";
    target->Unlock();
}

// A memory surface has no display surface to copy from. The unlocked table is called directly, and
// it must refuse with an error instead of treating the source as one of its own.
TEST_F(PresentTest, AMemorySurfaceIsNoSourceOfTheDisplaysCopies)
{
    Open(2, false);
    KGfxSurface* target = m_display->CreateSurface(Offscreen(4, 4, KGfxCapsOffscreenPlain));
    KGfxMemSurface memory;
    ASSERT_EQ(memory.Create(Offscreen(4, 4, KGfxCapsOffscreenPlain)), 0);
    EXPECT_EQ(target->Ops().Blt(target, 0, 0, &memory, 0, 0, 4, 4, 0), pd::kInvalidParams);
}

TEST_F(PresentTest, SurfacesFallBackToSystemMemoryOnlyWhenAllowed)
{
    // A 64 by 64 surface of two-byte pixels needs 8192 bytes, well beyond this limit. Asking for
    // video memory alone therefore fails, while naming system memory as well allows the second
    // attempt.
    m_backend.SetVideoMemory(1000);
    Open(2);
    EXPECT_EQ(
        m_display->CreateSurface(Offscreen(64, 64, KGfxCapsOffscreenPlain | KGfxCapsVideoMemory)),
        nullptr);
    KGfxSurface* fallen = m_display->CreateSurface(
        Offscreen(64, 64, KGfxCapsOffscreenPlain | KGfxCapsVideoMemory | KGfxCapsSystemMemory));
    ASSERT_NE(fallen, nullptr);
    // The caps report where the surface ended up, not what was asked for, so the video bit has to
    // be gone.
    EXPECT_EQ(fallen->GetDesc().GetCaps() & (KGfxCapsSystemMemory | KGfxCapsVideoMemory),
              uint32_t{KGfxCapsSystemMemory});
    // The refused surface left no entry, and the pages are not in this list.
    EXPECT_EQ(m_display->GetSurfaces().GetCount(), 1);
}

TEST_F(PresentTest, ASurfaceWithoutAPixelFormatTakesTheDisplays)
{
    Open(2);
    KGfxSurfaceDesc desc;
    // The pixel format flag is left out on purpose, which is what makes the surface take the
    // 16-bit format of the open mode. The pitch of 32 is 16 pixels of two bytes.
    desc.flags = KGfxDescCaps | KGfxDescWidth | KGfxDescHeight;
    desc.width = 16;
    desc.height = 16;
    desc.caps = KGfxCapsOffscreenPlain;
    KGfxSurface* surface = m_display->CreateSurface(desc);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetDesc().GetPixelFormat(), uint32_t{KGfxPixelFormat565});
    EXPECT_EQ(surface->GetPixelFormat().bitsPerPixel, 16u);
    EXPECT_EQ(surface->GetDesc().GetPitch(), 32);
}

TEST_F(PresentTest, ATextureNeedsItsTextureInterface)
{
    Open(2);
    const KGfxSurfaceDesc texture = Offscreen(16, 16, KGfxCapsTexture);
    KGfxSurface* made = m_display->CreateSurface(texture);
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(m_backend.CallCount(pd::DisplayCall::QueryTexture), 1);
    // Counted while the first texture is still alive. The second creation gets as far as a display
    // surface before the texture query fails, so an unchanged count proves that surface was
    // released.
    const int live = m_backend.LiveSurfaces();
    m_backend.FailCall(pd::DisplayCall::QueryTexture);
    EXPECT_EQ(m_display->CreateSurface(texture), nullptr);
    EXPECT_EQ(m_backend.LiveSurfaces(), live) << "the refused texture's surface is given back";
}

// The colour word 0xFF is red level 31 after dropping three bits, and packs to 0xF800. Reading it
// back shifts 31 up by 3 and gives 0xF8, so the description afterwards differs from the one passed
// in.
TEST_F(PresentTest, ASourceKeyInTheDescriptionReachesTheDisplayPacked)
{
    Open(2);
    KGfxSurfaceDesc desc = Offscreen(4, 4, KGfxCapsOffscreenPlain);
    desc.flags |= KGfxDescSourceColourKey;
    desc.sourceColourKey = 0x0000FF; // red
    auto* surface = static_cast<KGfxDX6Surface*>(m_display->CreateSurface(desc));
    ASSERT_NE(surface, nullptr);
    pd::SurfaceDesc dd;
    surface->GetDDSurface()->GetSurfaceDesc(dd);
    EXPECT_EQ(dd.sourceKeyLow, 0xF800u);
    EXPECT_EQ(surface->GetDesc().sourceColourKey, 0x0000F8u) << "read back as a colour word";
}

TEST_F(PresentTest, DestroyingASurfaceGoesThroughItsInterface)
{
    Open(2);
    const int live = m_backend.LiveSurfaces();
    KGfxSurface* surface = m_display->CreateSurface(Offscreen(4, 4, KGfxCapsOffscreenPlain));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(m_backend.LiveSurfaces(), live + 1);
    // The interface takes the surface off its list and releases the display surface. The pointer
    // must not be used after this call.
    surface->Destroy();
    EXPECT_TRUE(m_display->GetSurfaces().IsEmpty());
    EXPECT_EQ(m_backend.LiveSurfaces(), live);

    // A surface the interface does not list is only deleted.
    auto* unlisted = new KGfxDX6Surface;
    unlisted->SetInterface(m_display);
    ASSERT_EQ(unlisted->Create(Offscreen(4, 4, KGfxCapsOffscreenPlain)), 0);
    EXPECT_TRUE(m_display->DestroySurface(unlisted));
    EXPECT_EQ(m_backend.LiveSurfaces(), live);
}

TEST_F(PresentTest, AnEightBitSurfaceGetsTheDefaultPaletteWithoutACopy)
{
    // The mode list and the system are set up here instead of through Open, because that helper
    // asks for 16 bits.
    m_backend.SetModes({{640, 480, pd::kFormatIndex8}});
    StartSystem();
    ASSERT_EQ(m_display->Open(Request(640, 480, 8, true)), 0);
    KGfxSurface* back = m_display->GetBackPage();
    uint8_t entries[256 * 4] = {};
    ASSERT_EQ(back->GetPalette(entries), 256u);
    EXPECT_EQ(std::memcmp(entries, KGfxDefaultPalette.data(), sizeof entries), 0);
    // Not a copy: a change of the default palette shows in the surface's.
    const uint8_t before = KGfxDefaultPalette[9 * 4];
    // Changes the shared palette to show that the surface reads it directly. The palette is
    // global, so the old value is put back at the end, or later tests would see the change.
    KGfxDefaultPalette[9 * 4] = static_cast<uint8_t>(before + 4);
    back->GetPalette(entries);
    EXPECT_EQ(entries[9 * 4], before + 4);
    KGfxDefaultPalette[9 * 4] = before;
}

TEST_F(PresentTest, AFailedRenderTargetIsLoggedWithTheBackIndex)
{
    m_backend.Add3DDevice(HardwareDevice());
    StartSystem();
    KGfxModeRequest request = Request(640, 480, 16, false);
    request.device = Device(1);
    ASSERT_EQ(m_display->Open(request), 0);
    ASSERT_TRUE(m_display->Present(1));
    // After a present the 3D device has to draw to the new back page, so its render target follows
    // the rotation.
    EXPECT_EQ(m_backend.RenderTarget(),
              static_cast<KGfxDX6Surface*>(m_display->GetBackPage())->GetDDSurface());
    LogRecorder::Instance().Clear();
    m_backend.FailCall(pd::DisplayCall::SetRenderTarget);
    // Failing to move the render target does not fail the present: the call returns true, and the
    // failure shows in the log alone, with the back page's index.
    EXPECT_TRUE(m_display->Present(1));
    EXPECT_EQ(Logged(),
              std::vector<std::string>{"KARVO: Video: SetRenderTarget failed (active page = 1)\n"});
}

} // namespace
