// Builds dialogs from arbitrary description text: every root entry becomes a dialog of its own,
// which is then painted, clicked, typed into, scrolled through and destroyed. Fonts, images and
// an animation are served under any name; included and named files never open.

#include "Gfx/KGfxAnimation.h"
#include "Gfx/KGfxBitmapFont.h"
#include "Gfx/KGfxFactory.h"
#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxImageRef.h"
#include "Gfx/KGfxMemSurface.h"
#include "Gui/KGuiDialog.h"
#include "Gui/KGuiManager.h"
#include "Sys/KSysMemFile.h"
#include "Sys/KSysScript.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace Karvo;

namespace
{

// Parses the input as a description script, then builds a dialog from each of its first root
// entries under one shared root window and manager. Each dialog is rendered, sent a burst of input
// derived from the same bytes, updated and rendered again, and then ended in one of three ways
// chosen by its index. AnyNameFactory supplies the art from three objects made in memory. The
// script is published through a static setter, so it has to be withdrawn before the local script
// object goes away.
constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 120;
// Bounds the work for one input, as each dialog costs several renders and a full round of
// Exercise.
constexpr int kMaxDialogs = 8;

KGfxImage* MakeImage(uint16_t width, uint16_t height, uint16_t pixel)
{
    auto* image = new KGfxImage();
    KGfxImageHeader header{};
    header.width = width;
    header.height = height;
    header.logicalWidth = width;
    header.logicalHeight = height;
    header.pixelFormat = KGfxPixelFormat565;
    header.flags = KGfxImageHeader::FlagPlain;
    header.pitch = KGfxImage::DefaultPitch(16, width);
    header.dataSize = header.pitch * height;
    image->Create(header, nullptr, true, nullptr, false);
    // Runs over dataSize and not width times height, so that any padding at the end of a row is
    // filled too.
    for (uint32_t at = 0; at < header.dataSize / 2; ++at)
    {
        std::memcpy(image->GetPixels() + at * 2, &pixel, 2);
    }
    // The caller gets a reference of its own and gives it back with KSysObject::Release.
    image->AddRef();
    return image;
}

// Glyphs of 3 columns for the blank, the letters and the digits.
KGfxBitmapFont* MakeFont()
{
    const char* characters = " abcdefghijklmnopqrstuvwxyz0123456789";
    const int count = static_cast<int>(std::strlen(characters));
    // Row 0 holds the markers and rows 1 to 5 the glyphs. The 37 characters take four columns each
    // after the first marker, which makes 149 columns.
    KGfxImage* strip = MakeImage(static_cast<uint16_t>(1 + count * 4), 6, 0x0001);
    const int32_t pitch = static_cast<int32_t>(strip->GetHeader().pitch);
    const auto set = [&](int x, int y, uint16_t pixel)
    { std::memcpy(strip->GetPixels() + y * pitch + x * 2, &pixel, 2); };
    set(0, 0, 0xF81F);
    // Glyph 0 fills columns 1 to 3 with its end marker in column 4, glyph 1 columns 5 to 7 with
    // its marker in column 8; the last marker falls in column 148, the strip's last.
    for (int index = 0; index < count; ++index)
    {
        // Lights one pixel in each row, shifted by row and index, so that no glyph is blank, not
        // even the one for the space.
        for (int row = 1; row < 6; ++row)
        {
            set(1 + index * 4 + (row + index) % 3, row, 0xFFFF);
        }
        set(4 + index * 4, 0, 0xF81F);
    }
    auto* font = new KGfxBitmapFont();
    // The strip has to be complete by now, since the import is given the markers and glyphs drawn
    // above.
    font->Import("font", strip, characters);
    KSysObject::Release(strip);
    font->AddRef();
    return font;
}

// Nine pieces, every one of them a small image.
KGfxAnimation* MakeFrame(KGfxImage* piece)
{
    auto* animation = new KGfxAnimation();
    const int32_t layer = animation->AddLayer(0);
    animation->SetFrameCount(9);
    animation->SetFramesPerSecond(10);
    for (int32_t frame = 0; frame < 9; ++frame)
    {
        // Each frame's image entry is given the shared piece directly, and the record then refers
        // to that entry by its index.
        const int32_t index = animation->AddImage("piece");
        animation->GetImageRef(index)->SetImage(piece);
        const KGfxAnimFrame record = {static_cast<uint16_t>(index), 0, 0, 0};
        animation->SetFrame(layer, &record, frame);
    }
    animation->AddRef();
    return animation;
}

// Answers every load with the same image, font or animation and a new reference to it. The factory
// keeps one reference to each until its destructor, so callers that release theirs never destroy
// the shared object.
class AnyNameFactory : public KGfxFactory
{
public:
    AnyNameFactory()
        : m_image(MakeImage(6, 5, 0x07E0)), m_font(MakeFont()), m_frame(MakeFrame(m_image))
    {
    }
    ~AnyNameFactory() override
    {
        KSysObject::Release(m_frame);
        KSysObject::Release(m_font);
        KSysObject::Release(m_image);
    }
    KGfxImage* LoadImage(const char*, KSysFile*) override { return Hand(m_image); }
    KGfxAnimation* LoadAnimation(const char*, KSysFile*) override { return Hand(m_frame); }
    KGfxFont* LoadFont(const char* name, KSysFile*) override
    {
        // A name that starts with 'x' gets no font, which lets the input reach the handling of a
        // font that failed to load. A null name still gets one.
        return name && *name == 'x' ? nullptr : Hand(m_font);
    }
    unsigned Release(KSysObject* object) override { return KSysObject::Release(object); }

private:
    template <class Kind> static Kind* Hand(Kind* object)
    {
        object->AddRef();
        return object;
    }

    // Members are initialised in the order declared here, and MakeFrame is passed m_image, so
    // m_image has to stay ahead of m_frame.
    KGfxImage* m_image;
    KGfxFont* m_font;
    KGfxAnimation* m_frame;
};

KGuiLParam Point(int32_t x, int32_t y)
{
    return KGuiMakePoint(x, y);
}

// Clicks, drags, keys and characters over the whole dialog, derived from the input's bytes.
void Exercise(KGuiManager& manager, const uint8_t* data, size_t size)
{
    static const uint32_t keys[] = {kGuiKeyEnter,    kGuiKeySpace,     kGuiKeyHome,
                                    kGuiKeyEnd,      kGuiKeyUp,        kGuiKeyDown,
                                    kGuiKeyLeft,     kGuiKeyRight,     kGuiKeyPageUp,
                                    kGuiKeyPageDown, kGuiKeyBackspace, kGuiKeyDelete};
    for (int step = 0; step < 24; ++step)
    {
        // An empty input yields 0 and avoids a remainder by zero. With 10 bytes, steps 0, 1 and 2
        // take bytes 0, 7 and 4.
        const uint8_t byte = size ? data[(step * 7) % size] : 0;
        // Byte 200 at step 3 gives x = 2687 % 160 = 127 and y = 1451 % 120 = 11. Both start inside
        // the screen, but the drag below can end just outside it, at most at (162, 121).
        const int32_t x = (byte * 13 + step * 29) % kWidth;
        const int32_t y = (byte * 7 + step * 17) % kHeight;
        manager.PostMessage(nullptr, WM_MOUSEMOVE, 0, Point(x, y));
        manager.PostMessage(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, Point(x, y));
        manager.PostMessage(nullptr, WM_MOUSEMOVE, MK_LBUTTON, Point(x + 3, y + 2));
        // Every fifth step, from step 0 on, sends a double click in place of the release, so the
        // button press of that step gets no release of its own.
        manager.PostMessage(nullptr, step % 5 ? WM_LBUTTONUP : WM_LBUTTONDBLCLK, 0,
                            Point(x + 3, y + 2));
        const uint32_t key = keys[byte % (sizeof(keys) / sizeof(keys[0]))];
        // Follows the Windows layout, with a repeat count of 1 in the low word and the scan code
        // from bit 16, where the key code itself is used.
        manager.PostMessage(nullptr, WM_KEYDOWN, key, static_cast<KGuiLParam>(key << 16 | 1));
        manager.PostMessage(nullptr, WM_KEYUP, key, static_cast<KGuiLParam>(key << 16 | 1));
        manager.PostMessage(nullptr, WM_CHAR, 'a' + byte % 26, 1);
        manager.PostMessage(nullptr, WM_CHAR, 0x0A, 1);
        if (step % 6 == 0)
        {
            manager.FocusNextTabStop();
        }
    }
    // Handles what the 24 steps have posted, whereas FocusNextTabStop was called directly between
    // the posts.
    manager.DispatchMessages();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static AnyNameFactory factory;
    // The memory file is attached to this copy, so the vector has to outlive the parsing.
    std::vector<uint8_t> text(data, data + size);
    KSysMemFile input;
    input.Attach(text.data(), static_cast<uint32_t>(text.size()), 0);
    KSysScript descriptions;
    // Set before LoadFromFile, so that a file the text includes is opened as a memory file and not
    // from disk.
    descriptions.SetFileClass(KSYS_CLASS(KSysMemFile));
    descriptions.LoadFromFile(&input);

    KGfxMemSurface screen;
    KGfxSurfaceDesc desc{};
    desc.Set(kWidth, kHeight, KGfxPixelFormat565, 0, nullptr);
    screen.Create(desc);
    screen.Lock();
    {
        // The inner block ends the manager's life before the screen and the script, which are
        // declared outside it.
        KGuiManager manager;
        manager.SetScreenRect({0, 0, kWidth, kHeight});
        auto* root = new KGuiWindow();
        root->Create(0, WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, 0);
        manager.SetRootWindow(root);
        KGuiDialog::SetDescriptionScript(&descriptions);
        const KSysScriptValue& entries = descriptions.GetRoot();
        for (int index = 0; index < entries.GetChildCount() && index < kMaxDialogs; ++index)
        {
            auto* dialog = new KGuiDialog();
            dialog->Create(0, WS_VISIBLE, 0, 0, kWidth, kHeight, root, index);
            dialog->CreateFromDescription(entries.GetChild(index)->GetName());
            manager.Render(&screen);
            Exercise(manager, data, size);
            manager.Update();
            manager.Render(&screen);
            // Odd indexes force a full redraw, while even ones render again with no input since
            // the last render. The flag is cleared afterwards because the next dialog uses the
            // same manager.
            manager.SetAlwaysRedraw(index % 2 == 1);
            manager.Render(&screen);
            manager.SetAlwaysRedraw(false);
            // Of eight dialogs, 0, 3 and 6 are destroyed by deferral, 1, 4 and 7 at once, and 2
            // and 5 stay under the root, so that later dialogs share the screen with them.
            if (index % 3 == 0)
            {
                manager.DeferDestroyWindow(dialog);
                // Asks a second time while the first request is still pending, to cover a
                // duplicate in the queue.
                manager.DeferDestroyWindow(dialog);
                manager.DispatchMessages();
            }
            else if (index % 3 == 1)
            {
                dialog->Destroy();
            }
        }
        // Clears the static pointer while the script still exists; otherwise it would dangle once
        // this function returns.
        KGuiDialog::SetDescriptionScript(nullptr);
    }
    return 0;
}
