// A dialog with a control of every class, built from a description file and drawn on a memory
// surface, compared pixel for pixel with a picture kept beside the test.

#include "Gfx/KGfxAnimation.h"
#include "Gfx/KGfxImageRef.h"
#include "Gui/KGuiComboBox.h"
#include "Gui/KGuiEdit.h"
#include "Gui/KGuiListBox.h"
#include "Gui/KGuiListCtrl.h"
#include "TreePaths.h"

#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

using namespace Karvo;
using namespace GuiTest;

namespace
{

// The dialog, the screen rectangle and the surface share this size, so a drawn picture has 112
// rows of 160 characters.
constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 112;
const std::string kGolden = std::string(GUI_FIXTURES) + "/GoldenDialog.golden";

// A picture file: lines "legend <char> <pixel in hex>", then one row of characters per line.
struct Picture
{
    std::map<uint16_t, char> legend;
    std::vector<std::string> rows;
};

// A file that cannot be opened gives an empty picture, which then differs from the drawn one at
// row 0.
Picture ReadPicture(const std::string& path)
{
    Picture picture;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.compare(0, 7, "legend ") == 0)
        {
            // The columns are fixed: the character sits at index 7 and the hex digits start at 9,
            // so "legend # F800" maps 0xF800 to '#'. Because nothing is split at blanks, the
            // character may itself be a space.
            picture.legend[static_cast<uint16_t>(std::stoul(line.substr(9), nullptr, 16))] =
                line[7];
        }
        else if (!line.empty())
        {
            picture.rows.push_back(line);
        }
    }
    return picture;
}

// The surface in the legend's characters; pixels the legend lacks get letters of their own.
Picture Draw(const KGfxSurface& surface, std::map<uint16_t, char> legend)
{
    // legend is a copy: letters added below go into the returned picture and leave the caller's
    // legend alone.
    const std::string spare = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    Picture picture;
    for (int32_t y = 0; y < kHeight; ++y)
    {
        std::string row;
        for (int32_t x = 0; x < kWidth; ++x)
        {
            const uint16_t pixel = ArtTest::Pixel(surface, x, y);
            auto found = legend.find(pixel);
            // A pixel value met for the first time takes the first spare letter not yet in the
            // legend, and the entry is kept so that the same value gets the same letter from then
            // on. Once the 62 letters and digits are used up, further values share '?'.
            if (found == legend.end())
            {
                char letter = '?';
                for (char candidate : spare)
                {
                    bool used = false;
                    for (const auto& [value, taken] : legend)
                    {
                        used = used || taken == candidate;
                    }
                    if (!used)
                    {
                        letter = candidate;
                        break;
                    }
                }
                found = legend.emplace(pixel, letter).first;
            }
            row.push_back(found->second);
        }
        picture.rows.push_back(row);
    }
    picture.legend = legend;
    return picture;
}

// Writes the layout that ReadPicture takes in, with the pixel as four hex digits from index 9.
void WritePicture(const Picture& picture, const std::string& path)
{
    std::ofstream out(path);
    for (const auto& [pixel, letter] : picture.legend)
    {
        char line[32];
        std::snprintf(line, sizeof(line), "legend %c %04X\n", letter, pixel);
        out << line;
    }
    for (const std::string& row : picture.rows)
    {
        out << row << "\n";
    }
}

class HeldAnimation : public KGfxAnimation
{
public:
    // This object is a member of the fixture, not a heap object. The reference taken here is never
    // given back, so releases by its users cannot bring the count to zero and have it deleted.
    HeldAnimation() { AddRef(); }
};

class GuiGolden : public GuiFixture
{
protected:
    GuiGolden()
    {
        manager->SetScreenRect({0, 0, kWidth, kHeight});
        const char* characters = " abcdefghijklmnopqrstuvwxyz";
        small = MakeBitmapFont("small", characters, 0xFFFF);
        bright = MakeBitmapFont("bright", characters, 0xFFE0);
        factory.Add("small", small);
        factory.Add("bright", bright);
        AddImage("button", 16, 10, 0x07E0);
        AddImage("button.lit", 16, 10, 0x07FF);
        BuildFrame();
        factory.Add("frame", &frame);
    }
    ~GuiGolden() override
    {
        // The windows use the fonts, images and frame, so they are destroyed before the references
        // held here are released.
        manager.reset();
        KSysObject::Release(small);
        KSysObject::Release(bright);
        for (KGfxImage* image : images)
        {
            KSysObject::Release(image);
        }
    }

    // The fixture keeps the image's reference and releases it in its destructor, so callers must
    // not. With an empty name the image stays out of the factory and is reached by pointer.
    KGfxImage* AddImage(const std::string& name, uint16_t width, uint16_t height, uint16_t pixel)
    {
        KGfxImage* image = ArtTest::MakeImage(width, height, pixel);
        images.push_back(image);
        if (!name.empty())
        {
            factory.Add(name, image);
        }
        return image;
    }

    // Nine 4 x 4 pieces: a grey fill and a frame of lighter corners and darker edges.
    void BuildFrame()
    {
        const uint16_t colours[9] = {0x8410, 0xFFFF, 0x4208, 0xFFFF, 0x4208,
                                     0x4208, 0xFFFF, 0x4208, 0xFFFF};
        const int32_t layer = frame.AddLayer(0);
        frame.SetFrameCount(9);
        // Piece n becomes frame n: the index returned by AddImage goes into the record, and the
        // piece number picks the frame that gets it.
        for (int32_t piece = 0; piece < 9; ++piece)
        {
            const int32_t index = frame.AddImage("piece");
            frame.GetImageRef(index)->SetImage(AddImage("", 4, 4, colours[piece]));
            const KGfxAnimFrame record = {static_cast<uint16_t>(index), 0, 0, 0};
            frame.SetFrame(layer, &record, piece);
        }
    }

    KGfxBitmapFont* small = nullptr;
    KGfxBitmapFont* bright = nullptr;
    std::vector<KGfxImage*> images;
    HeldAnimation frame;
    Factory factory;
};

TEST_F(GuiGolden, ADialogWithEveryControlClassDrawsAsItsPicture)
{
    KSysScript descriptions;
    ASSERT_TRUE(descriptions.Load((std::string(GUI_FIXTURES) + "/GoldenDialog.ini").c_str()));
    KGuiDialog::SetDescriptionScript(&descriptions);
    auto* dialog = new KGuiDialog();
    ASSERT_TRUE(dialog->Create(0, WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, 100));
    ASSERT_TRUE(dialog->CreateFromDescription("Golden"));
    // The ids have to match the description file: 4, 7, 8 and 9 are cast below to their control
    // classes without a check.
    for (int32_t id = 1; id <= 9; ++id)
    {
        EXPECT_NE(manager->GetDlgItem(dialog, id), nullptr) << id;
    }

    // What descriptions cannot say: the list control's cells, the choices shown, the focus.
    auto* icons = static_cast<KGuiListCtrl*>(manager->GetDlgItem(dialog, 9));
    icons->SetFonts(small, bright);
    icons->SendToSelf(LVM_SETICONSPACING, 30, 16);
    KGfxImage* pictures[2] = {AddImage("", 10, 6, 0xF800), AddImage("", 10, 6, 0x001F)};
    KGuiImageList normal = {pictures, 2};
    // chosen starts at the second picture and holds one image, so its index 0 is that picture. The
    // selected item 1 therefore gets image 0 below, since 1 % 2 = 1 would lie outside this list.
    KGuiImageList chosen = {pictures + 1, 1};
    icons->SendToSelf(LVM_SETIMAGELIST, 0, KGuiToParam(&normal));
    icons->SendToSelf(LVM_SETIMAGELIST, 2, KGuiToParam(&chosen));
    for (int32_t item = 0; item < 5; ++item)
    {
        const char* captions[] = {"ab", "cd", "ef", "gh", "ij"};
        KGuiListItem record = {LVIF_TEXT | LVIF_IMAGE | LVIF_STATE,
                               item,
                               0,
                               item == 1 ? LVIS_SELECTED : 0u,
                               LVIS_SELECTED,
                               const_cast<char*>(captions[item]),
                               0,
                               item == 1 ? 0 : item % 2,
                               0};
        icons->SendToSelf(LVM_INSERTITEM, 0, KGuiToParam(&record));
    }
    static_cast<KGuiListBox*>(manager->GetDlgItem(dialog, 7))->SetCurSel(1);
    static_cast<KGuiComboBox*>(manager->GetDlgItem(dialog, 8))->ShowDropDown(true);
    auto* edit = static_cast<KGuiEdit*>(manager->GetDlgItem(dialog, 4));
    edit->SendToSelf(WM_KEYDOWN, kGuiKeyEnd, 1);
    manager->SetFocus(edit);
    Mouse(WM_MOUSEMOVE, 70, 8); // the button lights up

    auto screen = MakeScreen(kWidth, kHeight);
    manager->Render(screen.get());
    KGfxRect painted;
    manager->GetPaintedRegion().GetBox(painted);
    // The first Render has to repaint the whole screen, so the box of the painted region equals
    // it.
    EXPECT_EQ(painted, (KGfxRect{0, 0, kWidth, kHeight}));

    const Picture golden = ReadPicture(kGolden);
    // Drawing starts from the golden legend, so equal pixels get equal characters and comparing
    // rows is enough; a colour the legend lacks shows up as an unlisted letter.
    const Picture drawn = Draw(*screen, golden.legend);
    if (drawn.rows != golden.rows)
    {
        const std::string actual = ::testing::TempDir() + "GoldenDialog.actual";
        WritePicture(drawn, actual);
        size_t row = 0;
        while (row < golden.rows.size() && row < drawn.rows.size() &&
               golden.rows[row] == drawn.rows[row])
        {
            ++row;
        }
        ADD_FAILURE() << "the picture differs from row " << row << "; drawn: " << actual;
    }
}

} // namespace
