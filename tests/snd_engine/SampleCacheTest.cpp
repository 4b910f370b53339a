// The sample cache: one load per name, shared by reference count, freed at the last release, and
// a closed interface that touches no disk.

#include "../platform/TempFolder.h"
#include "../snd_audio/WavFixtures.h"
#include "SoundFixture.h"

#include "platform/system/TestSystemBackend.h"

using namespace Karvo;

namespace
{

// A 44-byte header and 64 frames of 2 bytes make 172 bytes.
const std::string kFile = wav::PcmWav(16, 1, 44100, std::vector<int16_t>(64, 1000));

// A file that claims a length of its own and counts its reads.
class LengthFile : public KSysMemFile
{
public:
    // The bytes are copied into the object first and the copy is attached, so the caller's string
    // need not outlive the file. The claimed length stays apart from the attached size, so the two
    // can disagree.
    LengthFile(int32_t length, const std::string& bytes) : m_length(length), m_bytes(bytes)
    {
        Attach(m_bytes.data(), uint32_t(m_bytes.size()), 0);
    }
    int32_t GetLength() override { return m_length; }
    uint32_t Read(void* buffer, uint32_t count) override
    {
        ++reads;
        return KSysMemFile::Read(buffer, count);
    }

    int reads = 0;

private:
    int32_t m_length;
    std::string m_bytes;
};

// Every load adds a reference, whether it reads the file or finds the name in the cache, and each
// needs its own release. The entry leaves the cache when the count reaches zero.
TEST_F(SoundTest, ASampleIsLoadedOncePerNameAndFreedAtItsLastRelease)
{
    ASSERT_TRUE(Open());
    KSndCachedSample* first = Sample("pop01.wav", kFile);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(first->GetSize(), kFile.size());
    EXPECT_STREQ(first->GetName(), "pop01.wav");
    // With no file given, a miss would go to the disk for this name, so getting the same object
    // back shows that the cache is asked first.
    KSndCachedSample* again = sound->LoadSample("pop01.wav", nullptr);
    EXPECT_EQ(again, first) << "found in the cache, not on the disk";
    EXPECT_EQ(first->GetRefCount(), 2);
    KSndCachedSample* other = Sample("POP01.wav", kFile);
    EXPECT_NE(other, first) << "names are compared exactly";
    EXPECT_EQ(sound->GetSampleCache().GetCount(), 2);

    sound->ReleaseSample(first);
    EXPECT_EQ(first->GetRefCount(), 1);
    sound->ReleaseSample(first);
    // The second release freed the sample, so first may no longer be used and the cache is asked
    // by name instead.
    void* found = nullptr;
    EXPECT_FALSE(sound->GetSampleCache().Lookup("pop01.wav", found));
    EXPECT_EQ(sound->GetSampleCache().GetCount(), 1);
    sound->ReleaseSample(other);
    EXPECT_EQ(sound->GetSampleCache().GetCount(), 0);
    EXPECT_FALSE(sound->GetSampleCache().HasBuckets()) << "the last release frees the storage";
}

TEST_F(SoundTest, SamplesAreLoadedByNameFromTheDisk)
{
    TempFolder folder;
    folder.WriteFile("splat01.wav", kFile);
    ASSERT_TRUE(Open());
    const std::string path = folder.Path("splat01.wav");
    KSndCachedSample* sample = sound->LoadSample(path.c_str(), nullptr);
    ASSERT_NE(sample, nullptr);
    ASSERT_NE(sample->GetData(), nullptr);
    // The file is kept whole, header included, so its size is that of the file and not of the
    // sound data.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sample->GetData()), sample->GetSize()),
              kFile);
    EXPECT_EQ(sound->LoadSample(folder.Path("missing.wav").c_str(), nullptr), nullptr);
    EXPECT_EQ(sound->GetSampleCache().GetCount(), 1) << "a file that does not open is not cached";
}

// A length of -1, or one that would wrap when the slack is added, is neither allocated nor read:
// the sample is cached without data. So is one whose bytes come short.
TEST_F(SoundTest, AFileLengthThatCannotBeReadCachesTheSampleWithoutData)
{
    ASSERT_TRUE(Open());
    struct Case
    {
        const char* name;
        int32_t length;
        int reads;
    };
    // The last row claims 182 bytes where 172 exist, so it gets as far as a read that comes back
    // short. The others are turned away by their length alone.
    const Case cases[] = {
        {"negative", -1, 0},
        {"wraps with the slack", INT32_MAX - 1, 0},
        {"the largest length", INT32_MAX, 0},
        {"longer than the file", int32_t(kFile.size()) + 10, 1},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // The file lives on the stack, so loading must leave it to the caller. Each row's name is
        // also its cache key, so no row finds the sample of another.
        LengthFile file(test.length, kFile);
        KSndCachedSample* sample = sound->LoadSample(test.name, &file);
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(sample->GetData(), nullptr);
        EXPECT_EQ(sample->GetSize(), 0u);
        EXPECT_LE(file.reads, test.reads);
        // Playing it plays nothing, and the channel is free again.
        KSndChannel* channel = sound->GetChannel(-1);
        channel->SetSampleEndCallback(&SampleEnds::Count);
        // A sample without data still counts as played: the call succeeds and the end callback
        // comes, so code that waits for the end is not left hanging.
        EXPECT_TRUE(channel->PlaySample(sample));
        // The callback runs on another thread and has to be waited for before it is counted.
        backend.WaitForCallbacks();
        EXPECT_EQ(SampleEnds::Instance().CountOf(channel), 1);
        EXPECT_FALSE(channel->IsBusy());
        SampleEnds::Instance().Clear();
    }
}

// The cache gives up one reference for each entry, not one for each load. The sample loaded twice
// goes from 2 to 1 and outlives the close, and the one loaded once is freed.
TEST_F(SoundTest, CloseReleasesEveryCachedSampleOnce)
{
    ASSERT_TRUE(Open());
    KSndCachedSample* held = Sample("held", kFile);
    sound->LoadSample("held", nullptr); // a second reference, kept by its caller
    Sample("once", kFile);
    sound->Close();
    EXPECT_EQ(held->GetRefCount(), 1);
    EXPECT_EQ(sound->GetSampleCache().GetCount(), 0);
    EXPECT_EQ(held->GetOwnerMap(), nullptr) << "it has forgotten the emptied cache";
    ASSERT_TRUE(Open());
    KSndCachedSample* fresh = Sample("held", kFile);
    EXPECT_NE(fresh, held);
    // Both samples have the same name. If the old one still knew the cache, its deletion could
    // take out the entry that now belongs to the new one.
    KSysObject::Release(held); // deleting the old one leaves the new entry alone
    void* found = nullptr;
    EXPECT_TRUE(sound->GetSampleCache().Lookup("held", found));
    EXPECT_EQ(found, fresh);
}

TEST_F(SoundTest, AClosedInterfaceTouchesNoDisk)
{
    TempFolder folder;
    // The file exists, so the refusals below come from the closed interface and not from a missing
    // file.
    folder.WriteFile("music.wav", kFile);
    platform::system::TestSystemBackend files;
    platform::system::ScopedBackend installed(files);
    EXPECT_EQ(sound->LoadSample(folder.Path("music.wav").c_str(), nullptr), nullptr);
    // A closed interface hands out no channels, so one is made by hand and tied to it.
    KSndMilesChannel channel;
    channel.SetInterface(sound);
    EXPECT_FALSE(channel.PlayStreamFile(folder.Path("music.wav").c_str()));
    // Both attempts were turned down before the system was asked to open anything.
    EXPECT_EQ(files.CallCount(platform::system::Call::Open), 0);
    EXPECT_FALSE(sound->AddSample("x", nullptr));
}

} // namespace
