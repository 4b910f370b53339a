// The game's graphics factory: resource names through the game's resolver on the default data
// drive, plain files as BMP, iso animations whose images come through the resource database, and
// the answers for names that are not found or do not fit.

#include "WorldTestSupport.h"

#include "app/GameApp.h"
#include "world/art/AppKarvo.h"
#include "world/art/IsoAnimation.h"
#include "world/art/IsoImageRef.h"

#include "Gfx/KGfxImage.h"
#include "Sys/KSysDataDrive.h"
#include "Sys/KSysMemoryPools.h"

#include "../gfx_art/ArtTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace WorldTest;

namespace
{

// Row data for the 2 by 1 images the tests pack into archives. The width and height handed to
// RunKimgBytes have to go on matching these rows.
const Bytes kRows = {0x02, 0x11, 0x11, 0x22, 0x22, 0x80};

// Puts the game's resolver and a fresh resource folder on the default data drive for each test,
// and takes both away again. The drive is shared by the whole test program, so nothing set here
// may outlive the test.
class AppKarvoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Karvo::KSysDataDrive* drive = Karvo::KSysDataDrive::GetDefault();
        // Kept before it is overwritten, since TearDown puts this same function back for the tests
        // that follow.
        m_oldSplit = drive->m_splitFunction;
        drive->m_splitFunction = &GameApp::ResolveResourceName;
        drive->AddSearchPath(m_fixture.Folder().c_str());
        m_factory = new AppKarvo();
    }

    void TearDown() override
    {
        // The factory goes first, while the drive it reads through is still set up. The fixture is
        // a member and is destroyed only after TearDown, so its folder is still there when the
        // drive is released.
        delete m_factory;
        Karvo::KSysDataDrive* drive = Karvo::KSysDataDrive::GetDefault();
        drive->ReleaseAll();
        drive->m_splitFunction = m_oldSplit;
    }

    ResourceFixture m_fixture;
    AppKarvo* m_factory = nullptr;
    Karvo::KSysDataDrive::SplitFunction m_oldSplit = nullptr;
};

// Needs no fixture: the factory is made through its class record alone and opens no file.
TEST(AppKarvoClass, IsMadeByItsRecordWithTheGamesClasses)
{
    const Karvo::KSysClassRecord* record = KSYS_CLASS(AppKarvo);
    EXPECT_STREQ(record->name, "AppKarvo");
    EXPECT_EQ(record->base, KSYS_CLASS(Karvo::KGfxDefaultFactory));
    Karvo::KSysObject* made = record->create(Karvo::kSysHeapPool);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->IsKindOf(KSYS_CLASS(AppKarvo)));
    // The cast is sound only because the ASSERT above stops the test for an object of another
    // class.
    auto* factory = static_cast<AppKarvo*>(made);
    EXPECT_EQ(factory->GetImageClass(), KSYS_CLASS(Karvo::KGfxImage));
    EXPECT_EQ(factory->GetAnimationClass(), KSYS_CLASS(IsoAnimation));
    EXPECT_EQ(factory->GetTag(), 0u);
    EXPECT_EQ(factory->GetPoolIndex(), Karvo::kSysHeapPool);
    delete made;
}

TEST_F(AppKarvoTest, AResourceNameIsFoundThroughTheResolverAndCachedLowerCased)
{
    // The entry is stored as 05splat.img but asked for as 05Splat.IMG, so it is found only when
    // the case of the name does not matter.
    m_fixture.Archive("LoadBar.res", {{"05splat.img", RunKimgBytes(2, 1, kRows)}});
    Karvo::KGfxImage* image = m_factory->LoadImage("LoadBar::05Splat.IMG", nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetHeader().width, 2);
    // FindCached hands out no reference of its own: the count checked below is still 2 after this
    // call.
    EXPECT_EQ(m_factory->FindCached("loadbar::05splat.img"), image);
    // The cache's reference and the caller's.
    EXPECT_EQ(image->GetRefCount(), 2);
    // A third spelling of the same name has to end at the same cache entry. The hit adds one
    // reference for the caller, so the count goes from 2 to 3.
    Karvo::KGfxImage* again = m_factory->LoadImage("LOADBAR::05splat.img", nullptr);
    EXPECT_EQ(again, image);
    EXPECT_EQ(image->GetRefCount(), 3);
    // Each LoadImage is paired with one Release through the factory, also when both calls gave the
    // same image.
    m_factory->Release(again);
    m_factory->Release(image);
}

// A name without the double colon names no archive, so it is taken as the path of a file.
TEST_F(AppKarvoTest, APlainNameIsReadAsABmpFile)
{
    Karvo::KGfxImage* picture = ArtTest::MakeImage(3, 2, 0x1234);
    const std::string path = m_fixture.Folder() + "/Picture.bmp";
    ASSERT_EQ(Karvo::KGfxImage::SaveBMP(picture, path.c_str()), Karvo::KGfxImage::ResultOk);
    // The picture in memory is dropped before the load, so the size checked below can only come
    // from the saved file.
    Karvo::KSysObject::Release(picture);
    Karvo::KGfxImage* image = m_factory->LoadImage(path.c_str(), nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetHeader().width, 3);
    EXPECT_EQ(image->GetHeader().height, 2);
    EXPECT_FALSE(Logged("Could not load image " + path + "\r\n"));
    m_factory->Release(image);
}

// Callers get an image object even for a missing name. A failed load shows as width 0 and null
// pixels, not as a null pointer.
TEST_F(AppKarvoTest, AnImageThatIsNotFoundIsCachedEmptyAndLogged)
{
    Karvo::KGfxImage* image = m_factory->LoadImage("Gone::Missing.img", nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetHeader().width, 0);
    EXPECT_EQ(image->GetPixels(), nullptr);
    EXPECT_TRUE(Logged("Could not load image gone::missing.img\r\n"));
    // The failure is cached as well: asking again gives the same empty image. This call took a
    // second reference, hence the two releases.
    EXPECT_EQ(m_factory->LoadImage("gone::missing.img", nullptr), image);
    m_factory->Release(image);
    m_factory->Release(image);
}

TEST_F(AppKarvoTest, AResourceThatIsNoImageIsCachedEmptyToo)
{
    // The entry is found but is only four bytes long, so here the failure comes from reading the
    // image and not from looking up its name.
    m_fixture.Archive("Broken.res", {{"bad.img", Bytes{'K', 'I', 'M', 'G'}}});
    Karvo::KGfxImage* image = m_factory->LoadImage("Broken::bad.img", nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetPixels(), nullptr);
    EXPECT_TRUE(Logged("Could not load image broken::bad.img\r\n"));
    m_factory->Release(image);
}

TEST_F(AppKarvoTest, NamesTooLongForTheBufferAreAnsweredEmptyAndNotCached)
{
    const std::string name(300, 'n');
    // Remembered so that the checks below measure only what this test adds to the cache.
    const int32_t cached = m_factory->GetCacheCount();
    Karvo::KGfxImage* image = m_factory->LoadImage(name.c_str(), nullptr);
    ASSERT_NE(image, nullptr);
    // One reference means that only the caller holds the image. A cached one would count 2, as in
    // the resource test above.
    EXPECT_EQ(image->GetRefCount(), 1);
    Karvo::KGfxAnimation* animation = m_factory->LoadAnimation(name.c_str(), nullptr);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetRefCount(), 1);
    EXPECT_TRUE(animation->IsKindOf(KSYS_CLASS(IsoAnimation)));
    EXPECT_EQ(m_factory->GetCacheCount(), cached);
    // One line for the image and one for the animation.
    EXPECT_EQ(LoggedLines().size(), 2u);
    m_factory->Release(image);
    m_factory->Release(animation);
    // One character less fits.
    Karvo::KGfxImage* fits = m_factory->LoadImage(std::string(255, 'n').c_str(), nullptr);
    // No file has this name either, but the name fits, so its empty image is cached and the count
    // grows by one.
    EXPECT_EQ(m_factory->GetCacheCount(), cached + 1);
    m_factory->Release(fits);
}

TEST_F(AppKarvoTest, AnimationsAreIsoAnimationsWithImagesFromTheDatabase)
{
    // The animation lies in the .a archive and its image in the .res archive of the same name. The
    // frame names its image in the database's form, with a backslash, not in the factory's form
    // with a double colon.
    m_fixture.Archive("Gui.a", {{"spin.anm", IsoAnimationBytes({ImageFrame("gui\\a.img")})}});
    m_fixture.Archive("gui.res", {{"a.img", RunKimgBytes(2, 1, kRows)}});
    Karvo::KGfxAnimation* loaded = m_factory->LoadAnimation("Gui::Spin.anm", nullptr);
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->IsKindOf(KSYS_CLASS(IsoAnimation)));
    auto* animation = static_cast<IsoAnimation*>(loaded);
    ASSERT_EQ(animation->GetFrameCount(), 1u);
    // FindImage gives the test a reference of its own, which is released further down.
    ImageHandle* handle = m_fixture.Database().FindImage("gui\\a.img");
    EXPECT_EQ(animation->GetIsoImageRef(0)->GetHandle(), handle);
    // Found, not loaded: the image comes on first use.
    EXPECT_FALSE(handle->IsLoaded());
    // Asking the animation for the picture of frame 0 is what makes the handle load it.
    ASSERT_NE(animation->GetImage(0), nullptr);
    EXPECT_TRUE(handle->IsLoaded());
    // The second load is a cache hit with its own reference, so the animation is released twice at
    // the end.
    EXPECT_EQ(m_factory->LoadAnimation("gui::spin.anm", nullptr), loaded);
    Karvo::KSysObject::Release(handle);
    m_factory->Release(loaded);
    m_factory->Release(loaded);
}

TEST_F(AppKarvoTest, AnAnimationWhoseFileDoesNotOpenIsCachedEmpty)
{
    Karvo::KGfxAnimation* animation = m_factory->LoadAnimation("nowhere/spin.anm", nullptr);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetFrameCount(), 0u);
    // The empty animation is found again under another spelling. The count of 3 below is the
    // cache's reference and one for each of the two loads.
    EXPECT_EQ(m_factory->LoadAnimation("NOWHERE/SPIN.ANM", nullptr), animation);
    EXPECT_EQ(animation->GetRefCount(), 3);
    m_factory->Release(animation);
    m_factory->Release(animation);
}

// With a file given, the name serves as the cache key and the frames come from the file: no
// Given.anm exists in the fixture's folder.
TEST_F(AppKarvoTest, AGivenFileIsReadAsItIs)
{
    // No archive here holds gui\b.img, yet both frames must be counted, since reading an animation
    // does not need its images to be there.
    const Bytes bytes = IsoAnimationBytes({ImageFrame("gui\\b.img"), IsoFrame{}});
    ImageTest::ByteFile file(bytes);
    Karvo::KGfxAnimation* animation = m_factory->LoadAnimation("Given.anm", file.get());
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetFrameCount(), 2u);
    EXPECT_EQ(m_factory->FindCached("given.anm"), animation);
    m_factory->Release(animation);
}

// Compares addresses, so a second database with equal contents would not pass.
TEST_F(AppKarvoTest, TheResourceDatabaseIsTheOneDatabase)
{
    EXPECT_EQ(AppKarvo::GetResourceDatabase(), &m_fixture.Database());
}

} // namespace
