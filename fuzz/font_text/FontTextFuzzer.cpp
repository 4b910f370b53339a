// Reads arbitrary bytes as a font and a text page: the bytes up to the first zero are the page's
// text file, the rest the font's glyph strip, a BMP file. A dialog description names both, as the
// game's rules and credits screens do ("Font" and "File" of a static text): the graphics factory
// reads the strip and imports its glyphs, the text block lays the page out with and without word
// wrap, and the page is painted at every top line and with every alignment.

#include "Gfx/KGfxDefaultFactory.h"
#include "Gfx/KGfxFont.h"
#include "Gfx/KGfxMemSurface.h"
#include "Gui/KGuiDialog.h"
#include "Gui/KGuiManager.h"
#include "Gui/KGuiStaticText.h"
#include "Sys/KSysFile.h"
#include "Sys/KSysMemFile.h"
#include "Sys/KSysScript.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace Karvo;

namespace
{

constexpr int32_t kWidth = 200;
constexpr int32_t kHeight = 120;
constexpr int32_t kMaxTopLines = 40;

const char kDescription[] =
    "Page = { Attributes = { Rect = {0, 0, 200, 120} },"
    " Static = { ID = 1, Style = 0x10000000, Rect = {4, 4, 196, 116}, Font = \"font.bmp\","
    "   File = \"page.txt\" } }";

// A folder of its own, where each input's files are written.
const std::string& Folder()
{
    static const std::string folder = []
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "daubrix-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
        {
            std::abort();
        }
        return pattern;
    }();
    return folder;
}

void WriteFile(const char* name, const uint8_t* data, size_t size)
{
    std::FILE* out = std::fopen((Folder() + "/" + name).c_str(), "wb");
    if (out == nullptr || std::fwrite(data, 1, size, out) != size || std::fclose(out) != 0)
    {
        std::abort();
    }
}

} // namespace

// The files of descriptions and of the factory, found in the input's folder by their names.
class FolderFile : public KSysFile
{
    KSYS_DECLARE_CLASS(FolderFile)

public:
    bool Open(const char* name, uint32_t flags, KSysFileException* error) override
    {
        return KSysFile::Open((Folder() + "/" + name).c_str(), flags, error);
    }
};

KSYS_DEFINE_CLASS(FolderFile, Karvo::KSysFile)

namespace
{

// Every top line of the page and every alignment, painted.
void PaintPage(KGuiManager& manager, KGuiStaticText& page, KGfxSurface& screen)
{
    manager.Render(&screen);
    const int32_t lines = std::min(page.GetLineCount() + 1, kMaxTopLines);
    for (int32_t line = 0; line <= lines; line += 1 + lines / 8)
    {
        page.SetTopLine(line);
        manager.Render(&screen);
    }
    for (int32_t alignment = 0; alignment < 3; ++alignment)
    {
        page.SetAlignmentX(alignment);
        page.SetAlignmentY(alignment);
        manager.Render(&screen);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t split = 0;
    while (split < size && data[split] != 0)
    {
        ++split;
    }
    WriteFile("page.txt", data, split);
    const size_t rest = split < size ? split + 1 : size;
    WriteFile("font.bmp", data + rest, size - rest);

    KGfxDefaultFactory factory;
    factory.SetFileClass(KSYS_CLASS(FolderFile));
    KSysMemFile text(0);
    text.Attach(reinterpret_cast<uint8_t*>(const_cast<char*>(kDescription)),
                static_cast<uint32_t>(sizeof(kDescription) - 1), 0);
    KSysScript descriptions;
    descriptions.LoadFromFile(&text);
    descriptions.SetFileClass(KSYS_CLASS(FolderFile));

    KGfxMemSurface screen;
    KGfxSurfaceDesc desc{};
    desc.Set(kWidth, kHeight, KGfxPixelFormat565, 0, nullptr);
    screen.Create(desc);
    screen.Lock();
    {
        KGuiManager manager;
        manager.SetScreenRect({0, 0, kWidth, kHeight});
        auto* root = new KGuiWindow();
        root->Create(0, WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, 0);
        manager.SetRootWindow(root);
        KGuiDialog::SetDescriptionScript(&descriptions);
        auto* dialog = new KGuiDialog();
        dialog->Create(0, WS_VISIBLE, 0, 0, kWidth, kHeight, root, 1);
        dialog->CreateFromDescription("Page");
        if (auto* page = dynamic_cast<KGuiStaticText*>(manager.GetDlgItem(dialog, 1)))
        {
            PaintPage(manager, *page, screen);
            page->SetWordWrap(false);
            page->SetTextFile((Folder() + "/page.txt").c_str());
            PaintPage(manager, *page, screen);
        }
        KGuiDialog::SetDescriptionScript(nullptr);
    }
    screen.Unlock();
    return 0;
}
