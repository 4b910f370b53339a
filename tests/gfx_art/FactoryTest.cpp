/*
 * Runs the default factory on small files in a temporary folder and checks its cache, reference
 * counts, choice of reader and classes, and display format conversion. Helpers turn images and
 * animations into file bytes; the fixture writes them and makes the folder the current directory,
 * so tests load them by relative name. Small subclasses play the application's part: one logs
 * image requests, the others are classes handed to the factory by their class records. A first
 * load leaves two references, the cache's and the caller's, and many checks count from there.
 */
#include "Gfx/KGfxAnimation.h"
#include "Gfx/KGfxBitmapFont.h"
#include "Gfx/KGfxDefaultFactory.h"
#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxImageAlphaTE.h"
#include "Gfx/KGfxImageRef.h"
#include "Sys/KSysFile.h"
#include "Sys/KSysMemFile.h"
#include "platform/system/Path.h"

#include "../platform/TempFolder.h"
#include "ArtTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace Karvo;
using namespace ArtTest;

namespace
{

// In 5-6-5 each of these fills one channel: red, blue and green. In 5-5-5 the same colours are
// 0x7C00, 0x001F and 0x03E0, the values that the display format tests expect.
constexpr uint16_t kMarker = 0xF800;
constexpr uint16_t kClear = 0x001F;
constexpr uint16_t kInk = 0x07E0;

// Built from iterators rather than from a C string, so zero bytes within the file are kept.
std::string BytesOf(KSysMemFile& file)
{
    const Bytes bytes = Contents(file);
    return std::string(bytes.begin(), bytes.end());
}

std::string KimgOf(uint16_t width, uint16_t height, uint16_t pixel)
{
    KGfxImage* image = MakeImage(width, height, pixel);
    KSysMemFile file(256);
    KGfxImage::Write(image, &file);
    KSysObject::Release(image);
    return BytesOf(file);
}

// Unlike KimgOf, this leaves the image to the caller, who still has to release it.
std::string BmpOf(KGfxImage* image)
{
    KSysMemFile file(256);
    KGfxImage::WriteBMP(image, &file);
    return BytesOf(file);
}

// A 24-bit TGA, top row first, of one colour; cut drops bytes from its end.
std::string TgaOf(uint16_t width, uint16_t height, size_t cut = 0)
{
    Bytes bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ImageTest::Put16(bytes, width);
    ImageTest::Put16(bytes, height);
    ImageTest::Append(bytes, {24, 0x20});
    for (uint32_t pixel = 0; pixel < uint32_t{width} * height; ++pixel)
    {
        ImageTest::Append(bytes, {0x10, 0x20, 0x30});
    }
    // An 8 by 8 picture has 18 bytes of header and 192 of pixels, 210 in all; a cut of 5 leaves
    // 205. The cut must not exceed the full size, as the subtraction is unsigned.
    bytes.resize(bytes.size() - cut);
    return std::string(bytes.begin(), bytes.end());
}

// Gives the binary form of an animation with one layer and one frame per image: frame 0 refers to
// image 0, frame 1 to image 1. Only the names are stored, so a test can name an image that does
// not exist, or append a tail to the bytes.
std::string AnimOf(const std::vector<std::string>& images)
{
    KGfxAnimation animation;
    animation.SetName("anim");
    animation.SetFrameCount(static_cast<uint32_t>(images.size()));
    animation.AddLayer(0);
    for (size_t index = 0; index < images.size(); ++index)
    {
        animation.AddImage(images[index].c_str());
        const KGfxAnimFrame frame = {static_cast<uint16_t>(index), 0, 0, 0};
        animation.SetFrame(0, &frame, static_cast<int32_t>(index));
    }
    KSysMemFile file(256);
    animation.Write(&file, false);
    return BytesOf(file);
}

// A glyph strip of glyphs for ' ' (2 wide) and '!' (1 wide), 3 rows high.
KGfxImage* MakeStrip()
{
    KGfxImage* strip = MakeImage(6, 3, kInk);
    // A glyph lies between two markers: ' ' has columns 1 and 2, '!' has column 4, which gives the
    // widths 2 and 1.
    for (uint32_t column : {0u, 3u, 5u})
    {
        SetImagePixel(*strip, column, 0, kMarker);
    }
    // The first clear pixel is under a marker, outside both glyphs. The second is the left column
    // of ' ', whose right column stays ink in that row, so a drawn space shows transparency and
    // ink side by side.
    SetImagePixel(*strip, 0, 1, kClear);
    SetImagePixel(*strip, 1, 1, kClear);
    return strip;
}

// An application's factory: counts the images it is asked for and serves them from the base.
class CountingFactory : public KGfxDefaultFactory
{
public:
    KGfxImage* LoadImage(const char* name, KSysFile* file) override
    {
        // Logged before the base looks in its cache, so a name is listed again even when its image
        // is already there. Loads of animations and fonts reach their images through this override
        // as well.
        requested.emplace_back(name);
        return KGfxDefaultFactory::LoadImage(name, file);
    }

    // Caches object under name as an application's own load would.
    void Cache(const char* name, KSysObject* object)
    {
        KSysString key;
        // A failed ASSERT returns from this function only, which must therefore return void; the
        // object is then not cached and the calling test carries on.
        ASSERT_TRUE(MakeKey(name, key));
        CacheObject(key, object);
    }

    std::vector<std::string> requested;
};

// A file class whose opens all fail, so that the factory falls back to a plain file.
class RefusingFile : public KSysFile
{
    KSYS_DECLARE_CLASS(RefusingFile)

public:
    bool Open(const char*, uint32_t, KSysFileException* = nullptr) override
    {
        ++s_opens;
        return false;
    }
    // Static because the factory creates the file object itself and the test never gets hold of
    // it. A test resets the count before using it.
    static int s_opens;
};
int RefusingFile::s_opens = 0;

// Adds nothing but a class record of its own, by which a test can tell that the factory created
// the class it was given.
class TextAnimation : public KGfxAnimation
{
    KSYS_DECLARE_CLASS(TextAnimation)
};

// An application's animation that keeps a tail of its own after the engine's part of the file,
// opened by the tag "TAIL", and refuses a file without it, as a game's animation class does.
class TailedAnimation : public KGfxAnimation
{
    KSYS_DECLARE_CLASS(TailedAnimation)

public:
    bool Read(KSysFile* file) override
    {
        // The base must read first: it leaves the file just after the engine's part, where the tag
        // is expected.
        if (!KGfxAnimation::Read(file))
        {
            return false;
        }
        char tag[4] = {};
        uint8_t value = 0;
        if (file->Read(tag, 4) != 4 || std::memcmp(tag, "TAIL", 4) != 0 ||
            file->Read(&value, 1) != 1)
        {
            // The base has already filled in layers and images by now. Without this they would
            // outlive the refusal, and the test of an untailed file expects none.
            Clear();
            return false;
        }
        tail = value;
        return true;
    }

    // A tail is one byte, 0 to 255, so -1 can only mean that none was read.
    int tail = -1;
};

} // namespace

// Each line completes the KSYS_DECLARE_CLASS of its class and names the base. The resulting
// records are what KSYS_CLASS yields and what SetFileClass and SetAnimationClass take.
KSYS_DEFINE_CLASS(RefusingFile, Karvo::KSysFile)
KSYS_DEFINE_CLASS(TextAnimation, Karvo::KGfxAnimation)
KSYS_DEFINE_CLASS(TailedAnimation, Karvo::KGfxAnimation)

class Factory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KGfxImage::RegisterClass(KSYS_CLASS(KGfxImage));
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_folder.Path());
        // The recorder is shared by the whole process, so messages from an earlier test would
        // spoil the check for an empty log.
        LogRecorder::Instance().Clear();
    }
    // Runs before m_folder is destroyed with the fixture, so the process is no longer inside the
    // folder by then.
    void TearDown() override { std::filesystem::current_path(m_previous); }

    void Write(const std::string& name, const std::string& bytes)
    {
        m_folder.WriteFile(name, bytes);
    }
    void Remove(const std::string& name) { std::filesystem::remove(m_folder.Path(name)); }

    TempFolder m_folder;
    std::filesystem::path m_previous;
};

// The inner block ends the factory's life before the last check, which expects the global pointer
// to be null again.
TEST_F(Factory, IsTheProcessWideFactoryWhileItLives)
{
    {
        KGfxDefaultFactory factory;
        EXPECT_EQ(KGfxFactory::GetFactory(), &factory);
        EXPECT_EQ(factory.GetImageClass(), KSYS_CLASS(KGfxImage));
        EXPECT_EQ(factory.GetAnimationClass(), KSYS_CLASS(KGfxAnimation));
        EXPECT_EQ(factory.GetFontClass(), KSYS_CLASS(KGfxBitmapFont));
        EXPECT_EQ(factory.GetFileClass(), KSYS_CLASS(KSysFile));
        EXPECT_EQ(factory.GetDisplayFormat(), 0u);
    }
    EXPECT_EQ(KGfxFactory::GetFactory(), nullptr);
}

TEST_F(Factory, TheBaseFactoryLoadsNothing)
{
    Write("pic.img", KimgOf(2, 2, 1));
    KGfxFactory factory;
    EXPECT_EQ(factory.LoadImage("pic.img", nullptr), nullptr);
    EXPECT_EQ(factory.LoadAnimation("pic.img", nullptr), nullptr);
    EXPECT_EQ(factory.LoadFont("pic.img", nullptr), nullptr);
    KGfxImage* image = MakeImage(1, 1, 0);
    // The base factory's Release returns 0 and leaves the reference alone, so the image must be
    // given back through KSysObject at the end.
    EXPECT_EQ(factory.Release(image), 0u);
    EXPECT_EQ(image->GetRefCount(), 1);
    factory.Purge();
    KSysObject::Release(image);
}

TEST_F(Factory, NamesDifferingInCaseShareOneEntry)
{
    Write("pic.img", KimgOf(3, 2, 0x1234));
    KGfxDefaultFactory factory;
    KGfxImage* first = factory.LoadImage("Pic.IMG", nullptr);
    ASSERT_NE(first, nullptr);
    // One reference is the cache's and one the caller's. The second load makes it 3, and the two
    // releases bring it back to 1: releasing alone never empties the cache.
    EXPECT_EQ(first->GetRefCount(), 2);
    Remove("pic.img"); // nothing is read again
    KGfxImage* second = factory.LoadImage("pic.img", nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->GetRefCount(), 3);
    EXPECT_EQ(factory.GetCacheCount(), 1);
    EXPECT_EQ(factory.Release(first), 2u);
    EXPECT_EQ(factory.Release(second), 1u);
    EXPECT_EQ(factory.Release(nullptr), 0u);
}

TEST_F(Factory, TheLowerCasedExtensionChoosesTheReader)
{
    Write("pic.img", KimgOf(3, 2, 0x1234));
    Write("PIC.TGA", TgaOf(4, 2));
    Write("noext", KimgOf(5, 1, 0x4321));
    KGfxImage* source = MakeImage(6, 2, 0xF81F);
    Write("pic.bmp", BmpOf(source));
    KSysObject::Release(source);
    KGfxDefaultFactory factory;

    struct Case
    {
        const char* name;
        const KSysClassRecord* kind;
        uint16_t width;
    };
    // Each file has a width of its own, so the width shows which file was read, while the class
    // shows which reader was chosen.
    const Case cases[] = {
        {"pic.img", KSYS_CLASS(KGfxImage), 3},
        {"PIC.TGA", KSYS_CLASS(KGfxImageAlphaTE), 4},
        {"noext", KSYS_CLASS(KGfxImage), 5},
        {"pic.bmp", KSYS_CLASS(KGfxImage), 6},
    };
    for (const Case& test : cases)
    {
        KGfxImage* image = factory.LoadImage(test.name, nullptr);
        ASSERT_NE(image, nullptr) << test.name;
        EXPECT_EQ(image->GetClass(), test.kind) << test.name;
        EXPECT_EQ(image->GetHeader().width, test.width) << test.name;
        factory.Release(image);
    }
    // The TGA was turned into alpha runs.
    auto* alpha = static_cast<KGfxImage*>(factory.FindCached("pic.tga"));
    // FindCached adds no reference, so there is nothing to release here.
    EXPECT_FALSE(alpha->GetHeader().IsPlain());
}

TEST_F(Factory, AGivenFileIsReadAsAnEngineImageWhateverTheName)
{
    // The two extra bytes in front show that reading starts at the file's current position, not at
    // its beginning.
    const std::string kimg = "xx" + KimgOf(2, 3, 0x00FF);
    Bytes bytes(kimg.begin(), kimg.end());
    ImageTest::ByteFile file(bytes);
    file->Seek(2, 0);
    KGfxDefaultFactory factory;
    KGfxImage* image = factory.LoadImage("looks-like.bmp", file.get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetHeader().height, 3);
    EXPECT_EQ(file->GetPosition(), static_cast<int32_t>(bytes.size()));
    // Cached under the name: the next load of it reads nothing, even with a file.
    file->Seek(0, 0);
    EXPECT_EQ(factory.LoadImage("LOOKS-LIKE.BMP", file.get()), image);
    EXPECT_EQ(file->GetPosition(), 0);
    // One release for each of the two loads, although both returned the same image.
    factory.Release(image);
    factory.Release(image);
}

TEST_F(Factory, FailedLoadsCacheNothing)
{
    Write("bad.img", "KIMG but not really");
    Write("short.tga", TgaOf(8, 8, 5));
    Write("bad.anm", "");
    KGfxDefaultFactory factory;
    // The missing names have no file to open; the other two open but hold no complete image. All
    // four must give null.
    for (const char* name : {"missing.img", "bad.img", "short.tga", "missing.bmp"})
    {
        EXPECT_EQ(factory.LoadImage(name, nullptr), nullptr) << name;
    }
    EXPECT_EQ(factory.LoadAnimation("missing.anm", nullptr), nullptr);
    EXPECT_EQ(factory.GetCacheCount(), 0);
    // An animation file that reads in neither form is still an animation: an empty one.
    KGfxAnimation* empty = factory.LoadAnimation("bad.anm", nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetLayerCount(), 0);
    factory.Release(empty);
}

TEST_F(Factory, NamesOf260CharactersOrMoreAreRefused)
{
    // A relative name of exactly 259 characters loads; one more is refused unread.
    std::string folder;
    // Short folder names keep each part of the path within what file systems allow. The loop stops
    // at 250 characters, and five 'p' and ".img" then make 259.
    while (folder.size() + 2 + 8 <= 259)
    {
        folder += "d/";
    }
    const std::string name = folder + std::string(259 - folder.size() - 4, 'p') + ".img";
    ASSERT_EQ(name.size(), 259u);
    // The extra letter only renames the first folder to "ed". The file is written there as well,
    // so a refusal can only come from the length.
    const std::string tooLong = "e" + name;
    Write(name, KimgOf(1, 1, 0));
    Write(tooLong, KimgOf(1, 1, 0));
    KGfxDefaultFactory factory;
    KGfxImage* image = factory.LoadImage(name.c_str(), nullptr);
    EXPECT_NE(image, nullptr);
    factory.Release(image);
    EXPECT_EQ(factory.LoadImage(tooLong.c_str(), nullptr), nullptr);
    EXPECT_EQ(factory.LoadAnimation(tooLong.c_str(), nullptr), nullptr);
    EXPECT_EQ(factory.LoadFont(tooLong.c_str(), nullptr), nullptr);
    EXPECT_EQ(factory.GetCacheCount(), 1);
}

TEST_F(Factory, PurgeDeletesWhatOnlyTheCacheHolds)
{
    Write("pic.img", KimgOf(3, 2, 0x1234));
    KGfxDefaultFactory factory;
    KGfxImage* image = factory.LoadImage("pic.img", nullptr);
    // The same image again, now with 3 references. Releasing one leaves 2, so the first purge must
    // keep it; after the next release only the cache's is left and the second purge removes it.
    KGfxImage* kept = factory.LoadImage("pic.img", nullptr);
    EXPECT_EQ(factory.Release(image), 2u);
    factory.Purge();
    EXPECT_EQ(factory.GetCacheCount(), 1);
    EXPECT_EQ(factory.Release(kept), 1u);
    factory.Purge();
    EXPECT_EQ(factory.GetCacheCount(), 0);
    // The next load reads the file again.
    Write("pic.img", KimgOf(7, 2, 0x1234));
    KGfxImage* again = factory.LoadImage("pic.img", nullptr);
    ASSERT_NE(again, nullptr);
    // The old file was 3 wide, so 7 proves that the image did not come from the cache.
    EXPECT_EQ(again->GetHeader().width, 7);
    factory.Release(again);
}

TEST_F(Factory, AnAnimationHoldsTheImagesItLoadedByName)
{
    Write("a.img", KimgOf(1, 1, 1));
    Write("b.img", KimgOf(2, 1, 2));
    Write("walk.anm", AnimOf({"a.img", "b.img", "missing.img"}));
    KGfxDefaultFactory factory;
    KGfxAnimation* animation = factory.LoadAnimation("walk.anm", nullptr);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetRefCount(), 2);
    ASSERT_EQ(animation->GetImageCount(), 3);
    KGfxImage* a = animation->GetImage(0);
    KGfxImage* b = animation->GetImage(1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // An image that does not load leaves a null in its place, so the other images keep their
    // indexes.
    EXPECT_EQ(animation->GetImage(2), nullptr);
    // Held by the cache and by the animation. GetImage adds no reference, so the test has none to
    // give back.
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_EQ(b->GetRefCount(), 2);
    EXPECT_EQ(factory.GetCacheCount(), 3);

    factory.Release(animation);
    // Purging drops the animation; its images are at 1 afterwards and go when visited later
    // in the same pass or by the next purge.
    factory.Purge();
    EXPECT_EQ(factory.FindCached("walk.anm"), nullptr);
    factory.Purge();
    EXPECT_EQ(factory.GetCacheCount(), 0);
}

TEST_F(Factory, ImageNamesThatLeaveTheDataFoldersAreNotLoaded)
{
    Write("sub/a.img", KimgOf(1, 1, 1));
    Write("sub/walk.anm", AnimOf({"../x.img", "/etc/passwd", "sub/a.img", "\\sub\\a.img"}));
    const std::string root = platform::system::DataRoot();
    // The data root is process-wide. It points at the temporary folder for this one load and is
    // put back before the first ASSERT, which could leave the test early.
    platform::system::SetDataRoot(".");
    CountingFactory factory;
    KGfxAnimation* animation = factory.LoadAnimation("sub/walk.anm", nullptr);
    platform::system::SetDataRoot(root);
    ASSERT_NE(animation, nullptr);
    // The refused names never reach LoadImage. A leading backslash is accepted where a leading
    // slash is not, and both accepted names give an image.
    EXPECT_EQ(factory.requested, (std::vector<std::string>{"sub/a.img", "\\sub\\a.img"}));
    EXPECT_NE(animation->GetImage(2), nullptr);
    EXPECT_NE(animation->GetImage(3), nullptr);
    EXPECT_TRUE(
        Logged("KARVO: Image: Refused the name \"../x.img\": it leaves the data folders\n"));
    EXPECT_TRUE(
        Logged("KARVO: Image: Refused the name \"/etc/passwd\": it leaves the data folders\n"));
    factory.Release(animation);
}

TEST_F(Factory, AnimationsInTextFormAndFromAGivenFile)
{
    Write("a.img", KimgOf(1, 1, 1));
    const std::string text = "Animation FPS 4 Layer 0 Frame 1 2 \"a.img\" Frame 0 0 \"@\" End End";
    Write("walk.txt", text);
    Bytes bytes(text.begin(), text.end());
    ImageTest::ByteFile given(bytes);

    CountingFactory factory;
    factory.SetAnimationClass(KSYS_CLASS(TextAnimation));
    KGfxAnimation* fromName = factory.LoadAnimation("walk.txt", nullptr);
    // The name "other" has no file behind it, so the text can only come from the given file.
    KGfxAnimation* fromFile = factory.LoadAnimation("other", given.get());
    for (KGfxAnimation* animation : {fromName, fromFile})
    {
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->GetClass(), KSYS_CLASS(TextAnimation));
        EXPECT_EQ(animation->GetFrameCount(), 2u);
        EXPECT_EQ(animation->GetFramesPerSecond(), 4);
        EXPECT_NE(animation->GetImage(0), nullptr);
        factory.Release(animation);
    }
    // Both went through the application's LoadImage; the second found the image cached.
    EXPECT_EQ(factory.requested, (std::vector<std::string>{"a.img", "a.img"}));
    // Both animations were released above, but the cache still holds a reference to each, so the
    // pointers remain valid.
    EXPECT_EQ(fromName->GetImage(0), fromFile->GetImage(0));
}

TEST_F(Factory, AnApplicationsAnimationClassReadsItsOwnTail)
{
    Write("a.img", KimgOf(1, 1, 1));
    // The last byte is 0x2A, which Read must return as the tail.
    Write("tailed.anm", AnimOf({"a.img"}) + "TAIL" + std::string(1, '\x2A'));
    Write("untailed.anm", AnimOf({"a.img"}));
    Write("text.anm", "Animation Layer 0 Frame 0 0 \"a.img\" End End");
    CountingFactory factory;
    factory.SetAnimationClass(KSYS_CLASS(TailedAnimation));

    auto* tailed = static_cast<TailedAnimation*>(factory.LoadAnimation("tailed.anm", nullptr));
    ASSERT_NE(tailed, nullptr);
    EXPECT_EQ(tailed->GetClass(), KSYS_CLASS(TailedAnimation));
    EXPECT_EQ(tailed->tail, 0x2A);
    EXPECT_NE(tailed->GetImage(0), nullptr);
    // Without its tail the binary form is refused and the text form tried from the same place:
    // it does not read either, so the animation is empty.
    KGfxAnimation* untailed = factory.LoadAnimation("untailed.anm", nullptr);
    ASSERT_NE(untailed, nullptr);
    EXPECT_EQ(untailed->GetLayerCount(), 0);
    EXPECT_EQ(untailed->GetImageCount(), 0);
    KGfxAnimation* text = factory.LoadAnimation("text.anm", nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetFrameCount(), 1u);
    // Three animations but two requests: the untailed file also names a.img, yet its refused read
    // leads to no image load.
    EXPECT_EQ(factory.requested, (std::vector<std::string>{"a.img", "a.img"}));
    for (KGfxAnimation* animation : {static_cast<KGfxAnimation*>(tailed), untailed, text})
    {
        factory.Release(animation);
    }
}

TEST_F(Factory, FontsAreCachedApartFromTheirGlyphImage)
{
    KGfxImage* strip = MakeStrip();
    Write("small.bmp", BmpOf(strip));
    KSysObject::Release(strip);
    CountingFactory factory;
    KGfxFont* font = factory.LoadFont("Small.BMP", nullptr);
    ASSERT_NE(font, nullptr);
    // The font asks for its glyph image through the overridden LoadImage, with the name already in
    // lower case. The font's own entry is that name plus ".fnt", so the two do not collide.
    EXPECT_EQ(factory.requested, (std::vector<std::string>{"small.bmp"}));
    EXPECT_TRUE(font->IsKindOf(KSYS_CLASS(KGfxBitmapFont)));
    EXPECT_STREQ(font->GetName(), "small.bmp.fnt");
    EXPECT_EQ(factory.FindCached("small.bmp.fnt"), font);
    KSysObject* image = factory.FindCached("small.bmp");
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->IsKindOf(KSYS_CLASS(KGfxImage)));
    EXPECT_EQ(image->GetRefCount(), 2); // the cache and the font
    auto* bitmap = static_cast<KGfxBitmapFont*>(font);
    EXPECT_EQ(bitmap->GetGlyphWidth(' '), 2);
    EXPECT_EQ(bitmap->GetGlyphWidth('!'), 1);
    EXPECT_EQ(factory.LoadFont("small.bmp", nullptr), font);
    // Two loads, two releases; the cache's reference is left for the purges.
    factory.Release(font);
    factory.Release(font);
    factory.Purge(); // the font first or the image first: one or two passes
    factory.Purge();
    EXPECT_EQ(factory.GetCacheCount(), 0);
}

TEST_F(Factory, AFontWhoseGlyphsDoNotLoadIsNotImported)
{
    KGfxImage* oneRow = MakeImage(4, 1, kInk);
    Write("flat.bmp", BmpOf(oneRow));
    KSysObject::Release(oneRow);
    KGfxDefaultFactory factory;
    EXPECT_EQ(factory.LoadFont("missing.bmp", nullptr), nullptr);
    // A missing glyph image makes the font load fail without logging anything.
    EXPECT_TRUE(LogRecorder::Instance().Texts().empty());
    EXPECT_EQ(factory.GetCacheCount(), 0);

    // An import that fails gives back the glyph image; only the cache holds it then.
    EXPECT_EQ(factory.LoadFont("flat.bmp", nullptr), nullptr);
    EXPECT_EQ(factory.FindCached("flat.bmp.fnt"), nullptr);
    ASSERT_NE(factory.FindCached("flat.bmp"), nullptr);
    EXPECT_EQ(factory.FindCached("flat.bmp")->GetRefCount(), 1);
    factory.Purge();
    EXPECT_EQ(factory.GetCacheCount(), 0);
}

TEST_F(Factory, ALoadOfAnotherKindFindsTheNameButFails)
{
    Write("pic.img", KimgOf(2, 2, 0));
    KGfxDefaultFactory factory;
    KGfxImage* image = factory.LoadImage("pic.img", nullptr);
    EXPECT_EQ(factory.LoadAnimation("PIC.img", nullptr), nullptr);
    EXPECT_EQ(factory.LoadFont("pic.img", nullptr), nullptr);
    // Neither failed load may keep a reference: the count is still the cache's and the caller's.
    EXPECT_EQ(image->GetRefCount(), 2);
    factory.Release(image);
}

TEST_F(Factory, RemoveByTagDropsEntriesStillHeldElsewhere)
{
    Write("a.img", KimgOf(1, 1, 1));
    Write("b.img", KimgOf(2, 1, 1));
    KGfxDefaultFactory factory;
    // The tag in force when an object is cached marks its entry, so a.img gets 7 and b.img gets 8.
    factory.SetTag(7);
    KGfxImage* a = factory.LoadImage("a.img", nullptr);
    factory.SetTag(8);
    KGfxImage* b = factory.LoadImage("b.img", nullptr);
    EXPECT_TRUE(factory.RemoveByTag(7));
    EXPECT_EQ(factory.FindCached("a.img"), nullptr);
    EXPECT_EQ(factory.FindCached("b.img"), b);
    EXPECT_EQ(a->GetRefCount(), 1); // the caller's, outside the cache
    KGfxImage* second = factory.LoadImage("a.img", nullptr);
    // The first image is still alive, so its address cannot have been reused: a different pointer
    // means a fresh read.
    EXPECT_NE(second, a);
    factory.Release(a);
    factory.Release(b);
    factory.Release(second);
}

TEST_F(Factory, RemovingAnEntryLeavesANewerEntryOfItsName)
{
    CountingFactory factory;
    KGfxImage* older = MakeImage(1, 1, 0);
    KGfxImage* newer = MakeImage(2, 1, 0);
    factory.SetTag(1);
    factory.Cache("name", older);
    factory.SetTag(2);
    factory.Cache("NAME", newer);
    // Both objects are counted, though the name now finds only the later one.
    EXPECT_EQ(factory.GetCacheCount(), 2);
    EXPECT_EQ(factory.FindCached("name"), newer);
    factory.RemoveByTag(1);
    EXPECT_EQ(factory.FindCached("name"), newer);
    // Caching added two references to the one from MakeImage, for the cache and for a caller, as a
    // load would. Removal took the cache's, 3 - 1 = 2, and two releases give back the rest.
    EXPECT_EQ(older->GetRefCount(), 2);
    factory.Release(older);
    factory.Release(older);
    factory.Release(newer);
    factory.Release(newer);
    factory.Purge();
    EXPECT_EQ(factory.GetCacheCount(), 0);
}

TEST_F(Factory, TheFileClassFallsBackToAPlainFile)
{
    Write("pic.img", KimgOf(2, 2, 0));
    KGfxDefaultFactory factory;
    factory.SetFileClass(KSYS_CLASS(RefusingFile));
    RefusingFile::s_opens = 0;
    KGfxImage* image = factory.LoadImage("pic.img", nullptr);
    EXPECT_NE(image, nullptr);
    // The application's file class is tried once, and the image still loads through the plain
    // file.
    EXPECT_EQ(RefusingFile::s_opens, 1);
    factory.Release(image);
}

TEST_F(Factory, DeletingTheFactoryDropsOnlyItsOwnReferences)
{
    Write("pic.img", KimgOf(2, 2, 0));
    KGfxImage* held = nullptr;
    {
        KGfxDefaultFactory factory;
        held = factory.LoadImage("pic.img", nullptr);
        KGfxImage* dropped = factory.LoadImage("pic.img", nullptr);
        factory.Release(dropped);
    }
    // Two loads made 3 references, the release left 2, and the factory's destructor gave back the
    // cache's own.
    EXPECT_EQ(held->GetRefCount(), 1);
    KSysObject::Release(held);
}

TEST_F(Factory, ImagesTakeTheDisplayFormatOnlyOnceThereIsOne)
{
    KGfxImage* source = MakeImage(2, 1, 0xF800);
    Write("early.bmp", BmpOf(source));
    Write("late.bmp", BmpOf(source));
    KSysObject::Release(source);
    KGfxDefaultFactory factory;
    KGfxImage* early = factory.LoadImage("early.bmp", nullptr);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->GetHeader().pixelFormat, KGfxPixelFormat565);

    factory.SetDisplayFormat(KGfxPixelFormat555);
    EXPECT_EQ(early->GetHeader().pixelFormat, KGfxPixelFormat555);
    // Full red moves from bits 11 to 15 down to bits 10 to 14, so 0xF800 becomes 0x7C00.
    EXPECT_EQ(ImageTest::Get16(early->GetPixels()), 0x7C00);
    KGfxImage* late = factory.LoadImage("late.bmp", nullptr);
    EXPECT_EQ(late->GetHeader().pixelFormat, KGfxPixelFormat555);

    // Only the first format converts what was cached before.
    factory.SetDisplayFormat(KGfxPixelFormat565);
    EXPECT_EQ(early->GetHeader().pixelFormat, KGfxPixelFormat555);
    factory.Release(early);
    factory.Release(late);
}

TEST_F(Factory, FontsCachedBeforeTheDisplayFormatKeepTheirTransparency)
{
    KGfxImage* strip = MakeStrip();
    Write("small.bmp", BmpOf(strip));
    KSysObject::Release(strip);
    KGfxDefaultFactory factory;
    auto* font = static_cast<KGfxBitmapFont*>(factory.LoadFont("small.bmp", nullptr));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetKeyColour(), kClear);
    factory.SetDisplayFormat(KGfxPixelFormat555);
    // Blue has the low five bits in both formats, so the key keeps its value. The conversion shows
    // in the image's format and in the ink drawn below.
    EXPECT_EQ(font->GetKeyColour(), 0x001Fu);
    EXPECT_EQ(font->GetGlyphImage()->GetHeader().pixelFormat, KGfxPixelFormat555);

    // The fill matches neither the key nor the ink, so an untouched pixel can be told from a drawn
    // one.
    auto surface = MakeSurface(3, 3, 0x1111, KGfxPixelFormat555);
    font->DrawText(surface.get(), " ", 0, 0, 0);
    // Surface column 0 is strip column 1, the first of ' '. In row 1 it is clear and its neighbour
    // ink; in row 2 it is ink. Ink 0x07E0 loses the lowest of its six green bits and becomes
    // 0x03E0.
    EXPECT_EQ(Pixel(*surface, 0, 1), 0x1111); // transparent
    EXPECT_EQ(Pixel(*surface, 1, 1), 0x03E0); // ink in 5-5-5
    EXPECT_EQ(Pixel(*surface, 0, 2), 0x03E0);
    factory.Release(font);
}
