// Sprite images drawn through the real Sprindle library on a 64x64 memory surface filled with a
// sentinel: clipping, anchors, row stepping, the run-operation table index, refused flags and
// rows, and the binding of the library itself.

#include "TreePaths.h"
#include "WorldTestSupport.h"

#include "world/art/DbxImage.h"
#include "world/art/SprindleBinding.h"

#include "Gfx/KGfxBlitterLibraryException.h"
#include "Gfx/KGfxMemSurface.h"
#include "Sys/KSysMemoryPools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace WorldTest;

namespace
{

constexpr int kSize = 64;
// The same value as two of the 0xEE bytes that SetUp fills the surface with. The two must be
// changed together, or untouched pixels no longer compare equal.
constexpr uint16_t kSentinel = 0xEEEE;
constexpr uint32_t kMirrored = DbxImage::kModeMirrored;

// Packs the run operation into the upper 16 bits and the mode into the lower 16. Operation 23 with
// mode 0 gives 0x170000.
uint32_t Flags(uint32_t mode, uint32_t operation)
{
    return operation << 16 | mode;
}

// Binds the library only when it is not loaded, so it can be called before each test. Some tests
// leave it unbound, and the next SetUp makes up for that here.
void Bind()
{
    if (!GetSprindle().IsLoaded())
    {
        BindSprindle(SPRINDLE_LIBRARY_PATH);
    }
}

// The pixel of column c, row r of the test images: never the sentinel, never 0.
uint16_t Source(int c, int r)
{
    // Row and column can be read back from a pixel: column 2 of row 1 is 0x0203. A picture that is
    // shifted or flipped therefore never compares equal by chance.
    return static_cast<uint16_t>(0x0100 * (r + 1) + c + 1);
}

// The shape of a test image. The logical width is the frame the image is mirrored in, and the
// offsets place the stored pixels inside that frame.
struct Look
{
    uint16_t width = 8;
    uint16_t height = 4;
    uint16_t logicalWidth = 8;
    uint16_t offsetX = 0;
    uint16_t offsetY = 0;
    uint16_t format = Karvo::KGfxPixelFormat565;
};

// Rows of literal runs: each row one run of the whole width.
Bytes RowsOf(const Look& look, const std::function<uint16_t(int, int)>& pixel)
{
    Bytes rows;
    for (int r = 0; r < look.height; ++r)
    {
        // The run's length is one byte and has to stay below 0x80, the byte that ends a row. A
        // look wider than 127 could not be written as a single run.
        ImageTest::Put8(rows, look.width);
        for (int c = 0; c < look.width; ++c)
        {
            ImageTest::Put16(rows, pixel(c, r));
        }
        ImageTest::Put8(rows, 0x80);
    }
    return rows;
}

// Builds an image from any rows, also from ones that do not fit the look, which the tests for
// refused rows depend on. The header carries the size of the rows, and Create has to come before
// the rows are filled in.
std::unique_ptr<DbxImage> MakeImage(const Look& look, const Bytes& rows)
{
    auto image = std::make_unique<DbxImage>();
    Karvo::KGfxImageHeader header = ImageTest::RunHeader(look.width, look.height, look.format,
                                                         static_cast<uint32_t>(rows.size()));
    header.logicalWidth = look.logicalWidth;
    header.offsetX = look.offsetX;
    header.offsetY = look.offsetY;
    image->Create(header, nullptr, true, nullptr, false);
    ImageTest::FillRows(*image, rows);
    return image;
}

std::unique_ptr<DbxImage> MakeImage(const Look& look)
{
    return MakeImage(look, RowsOf(look, Source));
}

using Picture = std::vector<uint16_t>;

// Copies the surface row by row, so pixel x, y is at index y * kSize + x, the same order Expected
// uses. The surface must be kSize square with 16-bit pixels.
Picture Snapshot(const Karvo::KGfxSurface& surface)
{
    Picture picture;
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            picture.push_back(ImageTest::Pixel16(surface, x, y));
        }
    }
    return picture;
}

// One call of DbxImage::Draw with its viewport. The tables below fill the fields by position, so
// their order must not change. A width or height of -1 stands for all that is left of the image
// from the source position on.
struct Draw
{
    const char* name;
    int32_t x;
    int32_t y;
    int32_t width = -1;
    int32_t height = -1;
    int32_t sourceX = 0;
    int32_t sourceY = 0;
    bool mirrored = false;
    Look look{};
    Karvo::KGfxRect viewport{0, 0, kSize, kSize};
};

// Where each pixel of the draw's window lands, by the plain geometry: the window's corner at
// the image's origin, or, mirrored, each column c at left + W - 1 - c.
Picture Expected(const Draw& draw, uint16_t background = kSentinel)
{
    Picture picture(kSize * kSize, background);
    const Look& look = draw.look;
    // With source x 2 and width -1, 6 of the 8 columns are left, and columns 2 to 7 land at x 10
    // to 15 for a draw at 10. A given width is held to the image's width here, and the loop below
    // stops at the last column.
    const int width =
        draw.width == -1 ? look.width - draw.sourceX : std::min<int>(draw.width, look.width);
    const int height =
        draw.height == -1 ? look.height - draw.sourceY : std::min<int>(draw.height, look.height);
    for (int r = draw.sourceY; r < std::min<int>(draw.sourceY + height, look.height); ++r)
    {
        for (int c = draw.sourceX; c < std::min<int>(draw.sourceX + width, look.width); ++c)
        {
            // Mirroring swaps the margins of the logical frame. A frame of 12 with an image of 8
            // at offset 2 drawn at 10 gives 10 + 12 - 2 - 8 = 12 as the left edge, so column 0
            // lands at 19 and column 7 at 12.
            const int left = draw.mirrored ? draw.x + look.logicalWidth - look.offsetX - look.width
                                           : draw.x + look.offsetX;
            const int x = draw.mirrored ? left + look.width - 1 - c : left + c - draw.sourceX;
            const int y = draw.y + look.offsetY + r - draw.sourceY;
            const Karvo::KGfxRect& view = draw.viewport;
            // Right and bottom are exclusive. This is also the only guard for the index below, so
            // a viewport in a table must lie inside the surface.
            if (x >= view.left && x < view.right && y >= view.top && y < view.bottom)
            {
                picture[y * kSize + x] = Source(c, r);
            }
        }
    }
    return picture;
}

// Draws onto a fresh 565 surface of sentinels. The loops call SetUp again for each case, which
// gives a new surface and an empty log without a new fixture.
class DbxImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Bind();
        m_surface = ImageTest::MakeSurface(kSize, kSize, Karvo::KGfxPixelFormat565, 0xEE);
        ClearLog();
    }

    void Run(DbxImage& image, const Draw& draw, uint32_t operation = 0)
    {
        // The viewport stays on the surface after a draw, so it is set again for each one.
        m_surface->SetViewport(draw.viewport);
        image.Draw(m_surface.get(), draw.x, draw.y, draw.width, draw.height, draw.sourceX,
                   draw.sourceY, Flags(draw.mirrored ? kMirrored : 0, operation), 0);
    }

    std::unique_ptr<Karvo::KGfxMemSurface> m_surface;
};

TEST_F(DbxImageTest, DrawsClippedAndWholeWindowsWhereThePlainGeometryPutsThem)
{
    // Leaves 2 columns free on the left and 12 - 2 - 8 = 2 on the right, so the plain and the
    // mirrored image cover the same columns and differ only in their direction.
    Look anchored;
    anchored.logicalWidth = 12;
    anchored.offsetX = 2;
    anchored.offsetY = 1;
    // The edges are passed by a few pixels, so part of the image stays visible. At x = -3, columns
    // 3 to 7 must appear at 0 to 4, and at x = 61 only columns 0 to 2 are seen.
    const Draw cases[] = {
        {"inside", 10, 10},
        {"touching the right edge", kSize - 8, 20},
        {"over the right edge", kSize - 3, 20},
        {"over the left edge", -3, 20},
        {"over the top edge", 20, -2},
        {"over the bottom edge", 20, kSize - 2},
        {"from source x", 10, 10, -1, -1, 2},
        {"a narrow window", 10, 10, 3},
        {"a window wider than the image", 10, 10, 100, 100},
        {"the last row only", 10, 10, -1, -1, 0, 3},
        {"source x and the left edge", -2, 5, -1, -1, 3},
        {"a small viewport", 4, 6, -1, -1, 0, 0, false, {}, {8, 8, 40, 40}},
        {"the image's origin", 10, 10, -1, -1, 0, 0, false, anchored},
        {"mirrored inside", 10, 10, -1, -1, 0, 0, true},
        {"mirrored in a wider logical frame", 10, 10, -1, -1, 0, 0, true, anchored},
        {"mirrored over the right edge", kSize - 3, 30, -1, -1, 0, 0, true},
        {"mirrored over the left edge", -3, 30, -1, -1, 0, 0, true},
        {"mirrored over the top edge", 30, -3, -1, -1, 0, 0, true},
        {"mirrored in a small viewport", 6, 6, -1, -1, 0, 0, true, {}, {8, 8, 40, 40}},
    };
    for (const Draw& draw : cases)
    {
        SetUp();
        std::unique_ptr<DbxImage> image = MakeImage(draw.look);
        Run(*image, draw);
        // Compares the whole surface, so a pixel written outside the window fails the case just
        // like a wrong one inside it.
        EXPECT_EQ(Snapshot(*m_surface), Expected(draw)) << draw.name;
        EXPECT_TRUE(LoggedLines().empty()) << draw.name;
    }
}

TEST_F(DbxImageTest, WindowsClippedAwayTouchNothing)
{
    // Many of these miss by the smallest step: the image is 4 rows high, so at y = -4 its last row
    // lies at -1. With source x 2 and width 4 at x = -6, the columns shown would end at -3.
    const Draw cases[] = {
        {"above", 10, -4},
        {"below", 10, kSize},
        {"left", -8, 10},
        {"right", kSize, 10},
        // The plain path once went on with a negative width here and wrote out of bounds.
        {"far right", kSize + 6, 10},
        {"source x beyond the window", -6, 10, 4, -1, 2},
        {"mirrored far right", kSize + 6, 10, -1, -1, 0, 0, true},
        {"mirrored far left", -20, 10, -1, -1, 0, 0, true},
        {"outside a small viewport", 0, 0, -1, -1, 0, 0, false, {}, {30, 30, 40, 40}},
        {"empty viewport", 10, 10, -1, -1, 0, 0, false, {}, {10, 10, 10, 10}},
    };
    for (const Draw& draw : cases)
    {
        SetUp();
        std::unique_ptr<DbxImage> image = MakeImage(draw.look);
        // Even a bad mode logs nothing for a window that was clipped away.
        m_surface->SetViewport(draw.viewport);
        // Mode 1 is refused with a log line when something is visible, as a test below shows. No
        // line may come here, so clipping has to be done before the flags are checked.
        image->Draw(m_surface.get(), draw.x, draw.y, draw.width, draw.height, draw.sourceX,
                    draw.sourceY, Flags(draw.mirrored ? kMirrored : 1, 0), 0);
        // The same window again with good flags, since the refusal of a bad mode could otherwise
        // hide a stray write.
        Run(*image, draw);
        EXPECT_EQ(Snapshot(*m_surface), Picture(kSize * kSize, kSentinel)) << draw.name;
        EXPECT_TRUE(LoggedLines().empty()) << draw.name;
    }
}

TEST_F(DbxImageTest, AMovedOriginIsKeptToTheSurfacesPixels)
{
    std::unique_ptr<DbxImage> image = MakeImage(Look{});
    // The origin moves the logical frame while the viewport still reaches past the pixels.
    m_surface->SetOrigin(-20, -20);
    m_surface->SetViewport({0, 0, kSize, kSize});
    // Both draws start at 74, the plain one past the right side and the mirrored one past the
    // bottom, so no pixel of the surface may change.
    image->Draw(m_surface.get(), kSize + 10, 10, -1, -1, 0, 0, 0, 0);
    image->Draw(m_surface.get(), 10, kSize + 10, -1, -1, 0, 0, Flags(kMirrored, 0), 0);
    EXPECT_EQ(Snapshot(*m_surface), Picture(kSize * kSize, kSentinel));
}

TEST_F(DbxImageTest, A565MirroredBlendUsesEntry71)
{
    // White instead of the sentinel, and a black image below, so the result depends only on how
    // much of the background the blend keeps.
    auto surface = ImageTest::MakeSurface(kSize, kSize, Karvo::KGfxPixelFormat565, 0xFF);
    Look look;
    std::unique_ptr<DbxImage> image = MakeImage(look, RowsOf(look, [](int, int) { return 0; }));
    image->Draw(surface.get(), 10, 10, -1, -1, 0, 0, Flags(kMirrored, 2), 0);
    // A quarter of black over white, by the 5-6-5 masks: 0xFFFF / 2 + 0xFFFF / 4 per field.
    EXPECT_EQ(ImageTest::Pixel16(*surface, 10, 10), 0x7BEF + 0x39E7);
    // The far corner, column 10 + 7 and row 10 + 3, must be blended too. The next check, one pixel
    // further right, must still find white.
    EXPECT_EQ(ImageTest::Pixel16(*surface, 17, 13), 0x7BEF + 0x39E7);
    EXPECT_EQ(ImageTest::Pixel16(*surface, 18, 10), 0xFFFF);
}

// The same blend in 5-5-5 pixels gives 0x3DEF + 0x1CE7 = 0x5AD6. With the 5-6-5 masks it would be
// 0xB5D6, so a wrong choice of group shows at once.
TEST_F(DbxImageTest, A555ImageUsesThe555Groups)
{
    auto surface = ImageTest::MakeSurface(kSize, kSize, Karvo::KGfxPixelFormat555, 0xFF);
    Look look;
    look.format = Karvo::KGfxPixelFormat555;
    std::unique_ptr<DbxImage> image = MakeImage(look, RowsOf(look, [](int, int) { return 0; }));
    image->Draw(surface.get(), 10, 10, -1, -1, 0, 0, Flags(0, 2), 0);
    // The mirrored image is drawn beside the plain one, since both directions have to choose the
    // group by the format. Its far corner is at 30 + 7 and 10 + 3.
    image->Draw(surface.get(), 30, 10, -1, -1, 0, 0, Flags(kMirrored, 2), 0);
    EXPECT_EQ(ImageTest::Pixel16(*surface, 10, 10), 0x3DEF + 0x1CE7);
    EXPECT_EQ(ImageTest::Pixel16(*surface, 37, 13), 0x3DEF + 0x1CE7);
}

TEST_F(DbxImageTest, TheRunOperationComesFromTheHighHalfOfTheFlags)
{
    std::unique_ptr<DbxImage> image = MakeImage(Look{});
    image->Draw(m_surface.get(), 10, 10, -1, -1, 0, 0, Flags(0, 1), 0);
    // Twenty pixels further right, so the two images of 8 columns do not overlap.
    image->Draw(m_surface.get(), 30, 10, -1, -1, 0, 0, Flags(0, 0), 0);
    EXPECT_EQ(ImageTest::Pixel16(*m_surface, 10, 10), 0) << "operation 1 writes black";
    EXPECT_EQ(ImageTest::Pixel16(*m_surface, 30, 10), Source(0, 0));
}

// One image serves for all flags and each refused draw logs again, so a bad flag is the fault of
// the call and leaves no mark on the image. Bad rows, tested below, are logged once for the image.
TEST_F(DbxImageTest, BadModesAndOperationsAreLoggedOnceAndDrawNothing)
{
    std::unique_ptr<DbxImage> image = MakeImage(Look{});
    for (uint32_t flags :
         {Flags(1, 0), Flags(2, 0), Flags(3, 0), Flags(5, 0), Flags(0, 23), Flags(kMirrored, 40)})
    {
        ClearLog();
        image->Draw(m_surface.get(), 10, 10, -1, -1, 0, 0, flags, 0);
        // Compares the whole log, so a second line would fail as well as a missing one.
        EXPECT_EQ(LoggedLines(), std::vector<std::string>{"Bad flags in our blit"}) << flags;
    }
    EXPECT_EQ(Snapshot(*m_surface), Picture(kSize * kSize, kSentinel));
}

TEST_F(DbxImageTest, ASurfaceWithoutPixelMemoryIsRefused)
{
    std::unique_ptr<DbxImage> image = MakeImage(Look{});
    // While the surface is unlocked its description has no pixel pointer, which Draw has to notice
    // before it computes an address.
    m_surface->Unlock();
    ASSERT_EQ(m_surface->GetDesc().GetPixels(), nullptr);
    image->Draw(m_surface.get(), 10, 10, -1, -1, 0, 0, 0, 0);
    // Locked again because Snapshot needs the pixel memory to read from.
    m_surface->Lock();
    EXPECT_EQ(Snapshot(*m_surface), Picture(kSize * kSize, kSentinel));
}

// Row data that breaks one rule, with the name shown when the case fails.
struct BadRows
{
    const char* name;
    Bytes rows;
};

TEST_F(DbxImageTest, RowsTheLibraryCannotTakeAreLoggedOnceAndNeverDrawn)
{
    const BadRows cases[] = {
        {"an empty literal run", {0x00, 0x01, 0x11, 0x11, 0x80, 0x80}},
        {"a row without its end", {0x80, 0x01, 0x11, 0x11}},
        {"fewer rows than the height", {0x80}},
        {"a run past the data", {0x80, 0x05, 0x11, 0x11}},
        {"a row wider than the image", {0x89, 0x01, 0x11, 0x11, 0x80, 0x80}},
    };
    for (const BadRows& c : cases)
    {
        // Comes before the image is made, so the count at the end covers lines from filling the
        // rows as well as from both draws.
        SetUp();
        Look look;
        look.width = 4;
        look.height = 2;
        std::unique_ptr<DbxImage> image = MakeImage(look, c.rows);
        image->Draw(m_surface.get(), 10, 10, -1, -1, 0, 0, 0, 0);
        // The second draw, mirrored, must be refused as well but without another line: the verdict
        // on the rows stays with the image.
        image->Draw(m_surface.get(), 10, 10, -1, -1, 0, 0, Flags(kMirrored, 0), 0);
        EXPECT_EQ(Snapshot(*m_surface), Picture(kSize * kSize, kSentinel)) << c.name;
        EXPECT_EQ(LoggedLines().size(), 1u) << c.name;
    }
    // Null rows are refused for a height of 1 and accepted for a height of 0, where there is
    // nothing to read.
    EXPECT_FALSE(DbxImage::AreLibraryRows(nullptr, 0, 1, 4));
    EXPECT_TRUE(DbxImage::AreLibraryRows(nullptr, 0, 0, 4));
    // Skips count towards the width of a row: 127 + 127 skipped columns and one pixel make 255.
    // That row is accepted for a width of 255 and refused for 254.
    const Bytes skips = {0xFF, 0xFF, 0x01, 0x11, 0x11, 0x80};
    EXPECT_TRUE(DbxImage::AreLibraryRows(skips.data(), 6, 1, 255));
    EXPECT_FALSE(DbxImage::AreLibraryRows(skips.data(), 6, 1, 254));
}

TEST_F(DbxImageTest, LoadedRunImagesAreDbxImagesCheckedWhenRead)
{
    // Makes the engine's Load create DbxImage objects for the files it reads. Both load tests call
    // it so that each can run alone, and a repeated call must therefore do no harm.
    DbxImage::Register();
    const Bytes good = RunKimgBytes(2, 1, {0x02, 0x11, 0x11, 0x22, 0x22, 0x80});
    ImageTest::ByteFile goodFile(good);
    Karvo::KGfxImage* image = nullptr;
    ASSERT_EQ(Karvo::KGfxImage::Load(goodFile.get(), image, Karvo::kSysHeapPool),
              Karvo::KGfxImage::ResultOk);
    EXPECT_STREQ(image->GetClassName(), "DbxImage");
    image->Draw(m_surface.get(), 3, 4, -1, -1, 0, 0, 0, 0);
    // The image is drawn at x = 3, so x = 4 shows its second pixel.
    EXPECT_EQ(ImageTest::Pixel16(*m_surface, 4, 4), 0x2222);
    delete image;

    // The engine takes an empty literal run; the library would end the row on it.
    const Bytes empty = RunKimgBytes(2, 1, {0x00, 0x02, 0x11, 0x11, 0x22, 0x22, 0x80});
    ImageTest::ByteFile emptyFile(empty);
    // Emptied before the load, because the rows are checked while they are read and the one
    // expected line comes from there.
    ClearLog();
    // Load still answers ok for rows the library cannot take. The refusal shows only in the log
    // and in the draw that leaves the surface alone.
    ASSERT_EQ(Karvo::KGfxImage::Load(emptyFile.get(), image, Karvo::kSysHeapPool),
              Karvo::KGfxImage::ResultOk);
    EXPECT_EQ(LoggedLines().size(), 1u);
    image->Draw(m_surface.get(), 20, 4, -1, -1, 0, 0, 0, 0);
    EXPECT_EQ(LoggedLines().size(), 1u);
    EXPECT_EQ(ImageTest::Pixel16(*m_surface, 20, 4), kSentinel);
    delete image;
}

// An image without runs is of the same class once it is registered, but needs no row data the
// library accepts.
TEST_F(DbxImageTest, PlainImagesDrawAsTheEngineDrawsThem)
{
    DbxImage::Register();
    const Bytes plain = PlainKimgBytes(3, 2, 0x4321);
    ImageTest::ByteFile file(plain);
    Karvo::KGfxImage* image = nullptr;
    ASSERT_EQ(Karvo::KGfxImage::Load(file.get(), image, Karvo::kSysHeapPool),
              Karvo::KGfxImage::ResultOk);
    EXPECT_STREQ(image->GetClassName(), "DbxImage");
    image->Draw(m_surface.get(), 5, 6, -1, -1, 0, 0, 0, 0);
    // The image is 3 by 2 and drawn at 5, 6, so 7, 7 is its last pixel and 8, 7 the first one
    // outside.
    EXPECT_EQ(ImageTest::Pixel16(*m_surface, 7, 7), 0x4321);
    EXPECT_EQ(ImageTest::Pixel16(*m_surface, 8, 7), kSentinel);
    delete image;
}

TEST_F(DbxImageTest, NothingIsDrawnWhileTheLibraryIsNotBound)
{
    std::unique_ptr<DbxImage> image = MakeImage(Look{});
    EXPECT_TRUE(UnbindSprindle());
    // Unbinding clears the table pointer, so Draw must check for it before it looks up an entry.
    EXPECT_EQ(GetSprindle().GetEntries().table, nullptr);
    image->Draw(m_surface.get(), 10, 10, -1, -1, 0, 0, 0, 0);
    EXPECT_EQ(Snapshot(*m_surface), Picture(kSize * kSize, kSentinel));
    // Binds again for the second draw, which uses the same image: a draw left out for want of the
    // library must not mark the image as bad.
    Bind();
    image->Draw(m_surface.get(), 10, 10, -1, -1, 0, 0, 0, 0);
    EXPECT_EQ(ImageTest::Pixel16(*m_surface, 10, 10), Source(0, 0));
}

// Takes the text out of an exception thrown by pointer and frees it. The message is copied before
// Delete, and the caller must not touch the pointer afterwards.
std::string MessageOf(Karvo::KSysException* exception)
{
    char message[1024];
    exception->GetErrorMessage(message, sizeof message);
    exception->Delete();
    return message;
}

TEST(SprindleBinding, ALibraryWithoutAnExportThrowsTheLoadersException)
{
    // Stays empty when nothing is thrown, so the searches below fail in that case too.
    std::string message;
    try
    {
        BindSprindle(SPRINDLE_PARTIAL_LIBRARY_PATH);
    }
    catch (Karvo::KGfxBlitterLibraryException* exception)
    {
        message = MessageOf(exception);
    }
    EXPECT_NE(message.find(SPRINDLE_PARTIAL_LIBRARY_PATH), std::string::npos) << message;
    EXPECT_NE(message.find("DecodeByteBlitClip16"), std::string::npos) << message;
    // Binding is all or nothing: when one export is absent, the other entries must not stay set,
    // or a draw could use half a library.
    EXPECT_FALSE(GetSprindle().IsLoaded());
    EXPECT_EQ(GetSprindle().GetEntries().DecodeByteBlit16, nullptr);
    // The complete library must bind normally after the failure, so nothing of the failed attempt
    // may be left in the way.
    EXPECT_TRUE(BindSprindle(SPRINDLE_LIBRARY_PATH));
    EXPECT_NE(GetSprindle().GetEntries().DecodeByteBlitClipFlip16, nullptr);
}

TEST(SprindleBinding, TheLibraryIsLoadedFromTheProgramsFolderOnly)
{
    // The test program's folder holds no library: the path the loader was given says where it
    // looked.
    const std::string folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    std::string message;
    try
    {
        BindSprindle();
    }
    catch (Karvo::KGfxBlitterLibraryException* exception)
    {
        message = MessageOf(exception);
    }
    // Looks for the full path with its quotes. A bare library name would leave the search to the
    // system's loader, which could find a copy elsewhere.
    EXPECT_NE(message.find("\"" + folder + "/libsprindle.so\""), std::string::npos) << message;
}

} // namespace
