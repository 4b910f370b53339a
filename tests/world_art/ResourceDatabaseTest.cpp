// The resource database: handles by lower-cased name, the archive-name resolver, loading on
// first use, owners and their bytes.

#include "WorldTestSupport.h"

#include "world/art/IsoAnimation.h"
#include "world/art/IsoImageRef.h"
#include "world/art/ResourceDatabase.h"

#include "Snd/KSndCachedSample.h"
#include "Snd/KSndInterface.h"
#include "Sys/KSysDataFile.h"
#include "Sys/KSysMemoryPools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace WorldTest;

namespace
{

// One row of four pixels: a literal run of 4.
const Bytes kRows = {0x04, 1, 0, 2, 0, 3, 0, 4, 0, 0x80};

// Supplies a database and a folder for archives. Tests that need neither, or that control the
// database's life themselves, use plain TEST instead.
class ResourceDatabaseTest : public ::testing::Test
{
protected:
    ResourceFixture m_fixture;
};

// The name is lower-cased before the lookup, and the handle reports the lower-cased form. Finding
// alone does not load anything.
TEST_F(ResourceDatabaseTest, NamesThatDifferOnlyInCaseShareAHandle)
{
    ResourceDatabase& database = m_fixture.Database();
    ImageHandle* first = database.FindImage("Pickups\\Soap.IMG");
    ImageHandle* second = database.FindImage("pickups\\soap.img");
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first->GetName(), "pickups\\soap.img");
    // The map's reference and one for each caller.
    EXPECT_EQ(first->GetRefCount(), 3);
    EXPECT_FALSE(first->IsLoaded());
    // Each kind has its own handles.
    AnimationHandle* animation = database.FindAnimation("pickups\\soap.img");
    // The two pointers have unrelated handle types, so they are compared as their common base. The
    // same name under another kind must not give the same object.
    EXPECT_NE(static_cast<ResourceHandle*>(animation), static_cast<ResourceHandle*>(first));
    for (ResourceHandle* handle :
         {static_cast<ResourceHandle*>(first), static_cast<ResourceHandle*>(second),
          static_cast<ResourceHandle*>(animation)})
    {
        // Every find adds a reference, even when it returns a handle already given out, so first
        // and second are both released although they are one object.
        Karvo::KSysObject::Release(handle);
    }
    // Reading through first is still valid here because the map's reference keeps the handle
    // alive.
    EXPECT_EQ(first->GetRefCount(), 1);
}

// path is the expected content of the name buffer, which the call rewrites in place: the archive
// name on success, the unchanged input on failure.
struct MapCase
{
    const char* name;
    bool mapped;
    const char* path;   // after the call
    const char* member; // when mapped
};

// The first backslash separates group and member, and the extension picks the archive: .bobj gives
// .o, .anm gives .a, .img and .wav give .res, and another extension leaves the bare group name.
// The comparison is case sensitive, so x.IMG maps to "dir"; the finds are not affected because
// they lower-case the name first. A name fails without a backslash, with nothing after it, without
// a dot in the member, or in the case that begins with a slash.
TEST(ResourceDatabaseMapArchiveName, MapsTheGroupAndExtensionToTheArchive)
{
    const MapCase cases[] = {
        {"pickups\\powerups.bobj", true, "pickups.o", "powerups.bobj"},
        {"zel\\walk_d0_f0.anm", true, "zel.a", "walk_d0_f0.anm"},
        {"zel\\stand_4.img", true, "zel.res", "stand_4.img"},
        {"sounds\\splat.wav", true, "sounds.res", "splat.wav"},
        {"dir\\sub\\x.img", true, "dir.res", "sub\\x.img"},
        {"dir\\readme.txt", true, "dir", "readme.txt"},
        {"dir\\x.IMG", true, "dir", "x.IMG"},
        {"dir\\a.b\\c", true, "dir", "a.b\\c"},
        // Every failure leaves the name as it was.
        {"noslash.img", false, "noslash.img", nullptr},
        {"dir\\", false, "dir\\", nullptr},
        {"dir\\noextension", false, "dir\\noextension", nullptr},
        {"/etc\\passwd.img", false, "/etc\\passwd.img", nullptr},
    };
    for (const MapCase& c : cases)
    {
        char path[260];
        // The marker shows whether a failing call wrote to the member buffer.
        char member[260] = "untouched";
        // Copied for each case because the call changes its argument, which a string literal does
        // not allow.
        std::strcpy(path, c.name);
        EXPECT_EQ(ResourceDatabase::MapArchiveName(path, member), c.mapped) << c.name;
        EXPECT_STREQ(path, c.path) << c.name;
        EXPECT_STREQ(member, c.mapped ? c.member : "untouched") << c.name;
    }
}

// Goes the whole way from a mixed-case name to loaded data: pickups\powerups.bobj becomes member
// powerups.bobj of pickups.o, and the first Get reads it.
TEST_F(ResourceDatabaseTest, OpensTheMemberOfTheGroupArchive)
{
    m_fixture.Archive("pickups.o", {{"powerups.bobj", BaseObjectBytes(kTestType, "p", 4, {})}});
    BaseObjectHandle* handle = m_fixture.Database().FindBaseObject("Pickups\\PowerUps.bobj");
    ASSERT_NE(handle->Get(), nullptr);
    // The 4 given to BaseObjectBytes comes back, so the member was parsed and not just found.
    EXPECT_EQ(handle->Get()->GetTypeNumber(), 4);
    Karvo::KSysObject::Release(handle);
}

// Follows the byte count of an owner through find, load, release and reload: 0, 10, 0, 10.
TEST_F(ResourceDatabaseTest, BytesAreChargedOnceAndAgainAfterAReload)
{
    const Bytes image = RunKimgBytes(4, 1, kRows);
    m_fixture.Archive("g.res", {{"a.img", image}});
    ResourceDatabase& database = m_fixture.Database();
    database.SetCurrentOwner(1);
    ImageHandle* first = database.FindImage("g\\a.img");
    ImageHandle* again = database.FindImage("g\\a.img");
    EXPECT_EQ(database.GetOwnerBytes(1), 0u);
    ASSERT_NE(first->Get(), nullptr);
    // The second Get returns the object already loaded and must not charge its bytes again.
    EXPECT_EQ(again->Get(), first->Get());
    // The charge is the 10 bytes of row data, without the header that the image file has as well.
    EXPECT_EQ(database.GetOwnerBytes(1), kRows.size());
    EXPECT_EQ(first->GetSize(), kRows.size());

    // Releasing an owner unloads its resources but leaves the handles valid, so the next Get loads
    // the image again and charges it anew.
    EXPECT_TRUE(database.ReleaseOwner(1));
    EXPECT_EQ(database.GetOwnerBytes(1), 0u);
    EXPECT_FALSE(first->IsLoaded());
    ASSERT_NE(first->Get(), nullptr);
    EXPECT_EQ(database.GetOwnerBytes(1), kRows.size());
    Karvo::KSysObject::Release(first);
    Karvo::KSysObject::Release(again);
}

// A handle takes its owner when it is first found, while the bytes are charged to whichever owner
// is current at the load. The two differ when the owner changes in between, as it does here from 2
// to 0.
TEST_F(ResourceDatabaseTest, HandlesKeepTheirOwnerWhileBytesGoToTheCurrentOne)
{
    m_fixture.Archive("g.res", {{"a.img", RunKimgBytes(4, 1, kRows)}});
    ResourceDatabase& database = m_fixture.Database();
    database.SetCurrentOwner(2);
    ImageHandle* handle = database.FindImage("g\\a.img");
    EXPECT_EQ(handle->GetOwner(), 2u);
    database.SetCurrentOwner(0);
    handle->Get();
    EXPECT_EQ(database.GetOwnerBytes(0), kRows.size());
    EXPECT_EQ(database.GetOwnerBytes(2), 0u);
    // Releasing owner 0 leaves the handle of owner 2 loaded; releasing owner 2 unloads it.
    database.ReleaseOwner(0);
    EXPECT_TRUE(handle->IsLoaded());
    // Unloading goes by the handle's owner, not by who was charged, so this call and not the one
    // for owner 0 drops the image.
    database.ReleaseOwner(2);
    EXPECT_FALSE(handle->IsLoaded());
    Karvo::KSysObject::Release(handle);
}

// Loading an animation loads the images its frames name. Three frames with two different images
// make it visible where something is counted per frame and where per image.
TEST_F(ResourceDatabaseTest, AnAnimationLoadsItsImagesAndTheyAreChargedApart)
{
    const Bytes animation =
        IsoAnimationBytes({ImageFrame("g\\a.img"), ImageFrame("g\\b.img"), ImageFrame("g\\a.img")});
    m_fixture.Archive("g.a", {{"walk.anm", animation}});
    m_fixture.Archive("g.res", {{"a.img", RunKimgBytes(4, 1, kRows)},
                                {"b.img", RunKimgBytes(4, 2, {0x80, 0x80})}});
    ResourceDatabase& database = m_fixture.Database();
    AnimationHandle* handle = database.FindAnimation("g\\walk.anm");
    IsoAnimation* loaded = handle->Get();
    ASSERT_NE(loaded, nullptr);
    // One entry per frame: a.img appears twice and is not merged.
    ASSERT_EQ(loaded->GetImageCount(), 3);
    ImageHandle* image = database.FindImage("g\\a.img");
    EXPECT_TRUE(image->IsLoaded());
    // The animation uses the database's shared handle, so a find by name gives the same one.
    EXPECT_EQ(loaded->GetIsoImageRef(0)->GetHandle(), image);
    EXPECT_EQ(loaded->GetImage(0), image->Get());
    // Image 1 is b.img, the one made with two rows.
    EXPECT_EQ(loaded->GetImage(1)->GetHeader().height, 2);
    // The animation file's length, then the data sizes of its two images.
    EXPECT_EQ(handle->GetSize(), animation.size());
    // a.img adds its 10 bytes once although two frames use it, and b.img adds 2. The animation's
    // own size, checked above, excludes them.
    EXPECT_EQ(database.GetOwnerBytes(0), animation.size() + kRows.size() + 2);
    // The map, the animation's two references of a.img and this find.
    EXPECT_EQ(image->GetRefCount(), 4);
    Karvo::KSysObject::Release(image);
    Karvo::KSysObject::Release(handle);
}

// A failed load is not remembered in the handle: Get returns null, logs, and starts over at the
// next call.
TEST_F(ResourceDatabaseTest, AMissingMemberIsLoggedAndTheNextGetTriesAgain)
{
    m_fixture.Archive("g.res", {{"other.img", RunKimgBytes(4, 1, kRows)}});
    ResourceDatabase& database = m_fixture.Database();
    ImageHandle* handle = database.FindImage("g\\a.img");
    EXPECT_EQ(handle->Get(), nullptr);
    EXPECT_TRUE(Logged("Could not find image g\\a.img\r\n"));
    // The drive keeps archives open; a later archive of the same name is found once they close.
    database.GetDataDrive().ReleaseAll();
    // Written under the same archive name, this time with the member the handle asks for.
    m_fixture.Archive("g.res", {{"a.img", RunKimgBytes(4, 1, kRows)}});
    EXPECT_NE(handle->Get(), nullptr);
    Karvo::KSysObject::Release(handle);
}

// Each kind has its own wording, and a member that is not found is logged differently from one
// that is found but cannot be loaded.
TEST_F(ResourceDatabaseTest, EachKindLogsWhatCannotBeLoaded)
{
    // Both members exist but are too short to be of use: the image file ends after six bytes.
    m_fixture.Archive("g.res", {{"bad.img", Bytes{'K', 'I', 'M', 'G', 1, 2}},
                                {"shot.wav", Bytes{'R', 'I', 'F', 'F'}}});
    ResourceDatabase& database = m_fixture.Database();
    struct Case
    {
        ResourceHandle* handle;
        const char* logged;
    };
    // Each find in the table hands over a reference, which the loop releases once the case is
    // checked.
    const Case cases[] = {
        {database.FindImage("g\\bad.img"), "Could not LoadCreate image g\\bad.img\r\n"},
        {database.FindAnimation("g\\none.anm"), "Could not find animation g\\none.anm\r\n"},
        {database.FindBaseObject("g\\none.bobj"), "Could not find base object g\\none.bobj\r\n"},
        {database.FindSound("g\\none.wav"), "Could not find sound file g\\none.wav\r\n"},
        // Found, but there is no sound interface to load it.
        {database.FindSound("g\\shot.wav"), "Could not load sound file g\\shot.wav\r\n"},
    };
    for (const Case& c : cases)
    {
        // Cleared before the Get so that the line found must come from this handle.
        ClearLog();
        EXPECT_EQ(c.handle->Get(), nullptr) << c.logged;
        EXPECT_TRUE(Logged(c.logged)) << c.logged;
        Karvo::KSysObject::Release(c.handle);
    }
}

// A sound interface that loads every sample from the file it is given, or refuses them all.
class FileSound : public Karvo::KSndInterface
{
public:
    // Copies the whole file into a buffer and wraps it in a sample, without looking at the format.
    // The sample is returned with one reference, which passes to the caller and is given back
    // through ReleaseSample.
    Karvo::KSndCachedSample* LoadSample(const char* name, Karvo::KSysFile* file) override
    {
        if (refuse)
        {
            return nullptr;
        }
        const uint32_t size = static_cast<uint32_t>(file->GetLength());
        auto* data = static_cast<uint8_t*>(std::malloc(size));
        file->Read(data, size);
        auto* sample = new Karvo::KSndCachedSample(name, data, size);
        // A new sample starts with a count of 0; this makes it the single reference that the test
        // finds on the loaded sample.
        sample->AddRef();
        return sample;
    }
    void ReleaseSample(Karvo::KSndCachedSample* sample) override
    {
        Karvo::KSysObject::Release(sample);
    }
    bool Open(int, int, bool, int) override { return true; }
    void Close() override {}
    Karvo::KSndChannel* GetChannel(int) override { return nullptr; }
    void SetMasterVolume(int) override {}
    int GetMasterVolume() override { return 0; }
    void SetCDVolume(int) override {}
    int GetCDVolume() override { return 0; }
    void Resume() override {}
    void Pause() override {}
    bool PlayCDTrack(int, bool, void*) override { return false; }
    void StopCD() override {}
    bool IsCDPlaying() override { return false; }

    // Can be switched between loads, so a test can let the first one succeed and the next one
    // fail.
    bool refuse = false;
};

// The database passes the opened member to its sound interface and keeps what that returns. The
// test loads once, releases the owner, then lets the interface refuse.
TEST_F(ResourceDatabaseTest, SoundsComeFromTheDatabasesSoundInterface)
{
    const Bytes wave = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
    m_fixture.Archive("s.res", {{"shot.wav", wave}});
    ResourceDatabase& database = m_fixture.Database();
    EXPECT_EQ(database.GetSoundInterface(), nullptr);
    // A local object, destroyed before the fixture's database. By then the handle is unloaded, so
    // no sample is left to be given back to it.
    FileSound sound;
    database.SetSoundInterface(&sound);
    SoundHandle* handle = database.FindSound("S\\Shot.wav");
    ASSERT_NE(handle->Get(), nullptr);
    auto* sample = static_cast<Karvo::KSndCachedSample*>(handle->Get());
    // The interface receives the lower-cased name of the handle, not the spelling used in the
    // find.
    EXPECT_STREQ(sample->GetName(), "s\\shot.wav");
    // All 12 bytes of the member arrive unchanged, so the file was handed over at its start and
    // with its own length.
    EXPECT_EQ(Bytes(sample->GetData(), sample->GetData() + sample->GetSize()), wave);
    // The handle keeps the interface's reference and adds none.
    EXPECT_EQ(sample->GetRefCount(), 1);
    EXPECT_EQ(database.GetOwnerBytes(0), wave.size());
    database.ReleaseOwner(0);
    EXPECT_FALSE(handle->IsLoaded());

    // The handle was just unloaded, so the next Get has to ask the interface again and meets the
    // refusal.
    sound.refuse = true;
    EXPECT_EQ(handle->Get(), nullptr);
    EXPECT_TRUE(Logged("Could not load sound file s\\shot.wav\r\n"));
    Karvo::KSysObject::Release(handle);
}

// The format has to be set before the first Get, since the conversion is part of loading; the
// header then reports the new format.
TEST_F(ResourceDatabaseTest, ImagesAreConvertedToTheDisplayFormat)
{
    m_fixture.Archive("g.res", {{"a.img", RunKimgBytes(4, 1, kRows)}});
    ResourceDatabase& database = m_fixture.Database();
    database.SetDisplayFormat(Karvo::KGfxPixelFormat555);
    ImageHandle* handle = database.FindImage("g\\a.img");
    ASSERT_NE(handle->Get(), nullptr);
    EXPECT_EQ(handle->Get()->GetHeader().pixelFormat, Karvo::KGfxPixelFormat555);
    Karvo::KSysObject::Release(handle);
}

// Loaded art is allocated from a pool that belongs to the database, with an index above that of
// the general heap.
TEST_F(ResourceDatabaseTest, LoadedArtIsMadeInTheDatabasesPool)
{
    m_fixture.Archive("g.res", {{"a.img", RunKimgBytes(4, 1, kRows)}});
    ResourceDatabase& database = m_fixture.Database();
    ImageHandle* handle = database.FindImage("g\\a.img");
    ASSERT_NE(handle->Get(), nullptr);
    EXPECT_EQ(handle->Get()->GetPoolIndex(), database.GetPoolIndex());
    EXPECT_GT(database.GetPoolIndex(), Karvo::kSysHeapPool);
    Karvo::KSysObject::Release(handle);
}

// Uses its own database instead of the fixture's, because the test has to end its life while a
// handle is still held.
TEST(ResourceDatabaseLife, HandlesHeldPastTheDatabaseLoadNothing)
{
    ImageHandle* handle = nullptr;
    {
        ResourceDatabase database;
        ASSERT_EQ(ResourceDatabase::GetInstance(), &database);
        handle = database.FindImage("g\\a.img");
    }
    // Destroying the database clears the instance pointer, which is how a handle left over can
    // tell that there is nothing to load from.
    EXPECT_EQ(ResourceDatabase::GetInstance(), nullptr);
    // The map's reference went with the database; the caller's keeps the handle itself valid, so
    // Get may be called and returns null.
    EXPECT_EQ(handle->GetRefCount(), 1);
    EXPECT_EQ(handle->Get(), nullptr);
    Karvo::KSysObject::Release(handle);
}

} // namespace
