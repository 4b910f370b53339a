// The sound system and interface: the class records, the output's open ladder, channels and
// their voices, master volume, pause and resume, and the CD answers.

#include "../snd_audio/WavFixtures.h"
#include "SoundFixture.h"

using namespace Karvo;
namespace audio = platform::audio;

namespace
{

// The base class can be created but answers everything with a refusal, so a caller gets no
// interface from it. The derived system comes from its own class record in the same way and keeps
// a list of the interfaces it has made.
TEST(SndSystem, ClassRecordsMakeTheBaseAndTheLibrarySystem)
{
    // The objects below are allocated from a pool, and this test has no fixture to set the pools
    // up.
    InitMemoryPools();
    KSysObject* base = KSYS_CLASS(KSndSystem)->create(kSysHeapPool);
    ASSERT_NE(base, nullptr);
    auto* system = static_cast<KSndSystem*>(base);
    EXPECT_FALSE(system->Init());
    EXPECT_EQ(system->CreateInterface(nullptr), nullptr);
    EXPECT_TRUE(system->GetDriverName().IsEmpty());
    delete system;

    auto* miles = static_cast<KSndSystem*>(KSYS_CLASS(KSndMilesSystem)->create(kSysHeapPool));
    ASSERT_TRUE(miles->IsKindOf(KSYS_CLASS(KSndSystem)));
    EXPECT_STREQ(miles->GetClassName(), "KSndMilesSystem");
    EXPECT_TRUE(miles->Init());
    // A second Init on a system already started succeeds too.
    EXPECT_TRUE(miles->Init());
    EXPECT_STREQ(miles->GetDriverName(), "Miles Sound System Driver");
    KSndInterface* first = miles->CreateInterface(nullptr);
    KSndInterface* second = miles->CreateInterface(nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetSystem(), miles);
    EXPECT_FALSE(first->IsOpen());
    EXPECT_EQ(miles->GetInterfaceCount(), 2);
    EXPECT_TRUE(miles->DestroyInterface(first));
    EXPECT_EQ(miles->GetInterfaceCount(), 1);
    // The object is already gone here, so the system may compare this address with its list but
    // must not follow it.
    EXPECT_TRUE(miles->DestroyInterface(first)) << "one not in the list is left alone";
    EXPECT_EQ(miles->GetInterfaceCount(), 1);
    (void)second; // deleted with its system
    delete miles;
}

TEST_F(SoundTest, DeletingTheSystemClosesItsInterfaces)
{
    ASSERT_TRUE(Open());
    EXPECT_TRUE(backend.IsOpen());
    delete system;
    // The fixture must not keep a pointer to the deleted system. The interface went with it, so
    // sound may not be used from here on either.
    system = nullptr;
    EXPECT_FALSE(backend.IsOpen());
}

// One step of the open ladder: the driver kind and the format it is asked for.
struct Try
{
    audio::DriverKind kind;
    int rate;
    int bits;
};

constexpr auto D = audio::DriverKind::Direct;
constexpr auto B = audio::DriverKind::Basic;

// Each case lets the device accept a single combination and checks how far the open gets before it
// finds it. If none matches, all seven steps are tried and the interface stays closed.
TEST_F(SoundTest, TheOpenTriesDriverKindsRatesAndSizesInTurn)
{
    // What a request for 44100 Hz and 16 bits leads to. The direct driver gets one try with
    // exactly that, then the basic one halves the rate twice, and only then does the size drop to
    // 8 bits, starting again from the full rate.
    const std::vector<Try> ladder = {{D, 44100, 16}, {B, 44100, 16}, {B, 22050, 16}, {B, 11025, 16},
                                     {B, 44100, 8},  {B, 22050, 8},  {B, 11025, 8}};
    struct Case
    {
        const char* name;
        Try accepted;
        size_t attempts; // how much of the ladder is tried
        bool opens;
    };
    const Case cases[] = {
        {"direct at once", {D, 44100, 16}, 1, true},
        {"basic at the rate asked", {B, 44100, 16}, 2, true},
        {"basic at half the rate", {B, 22050, 16}, 3, true},
        {"basic at a quarter", {B, 11025, 16}, 4, true},
        {"basic at 8 bits", {B, 44100, 8}, 5, true},
        {"the last step", {B, 11025, 8}, 7, true},
        {"direct is tried at the first rate only", {D, 22050, 16}, 7, false},
        {"nothing below 11025", {B, 5512, 16}, 7, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // A device for each case, put in place of the fixture's, so the list of attempts starts
        // empty.
        audio::TestAudioBackend device;
        audio::ScopedAudioBackend installed(device);
        device.AcceptOnly(test.accepted.kind, test.accepted.rate, test.accepted.bits);
        // The fixture's own interface is left alone. This one belongs to the same system and is
        // destroyed at the end of the pass, while its device still exists.
        KSndInterface* candidate = system->CreateInterface(nullptr);
        EXPECT_EQ(candidate->Open(44100, 16, true, 16), test.opens);
        const std::vector<audio::OpenAttempt> attempts = device.Attempts();
        // The loop below indexes the ladder by attempt, so the count has to be right first.
        ASSERT_EQ(attempts.size(), test.attempts);
        for (size_t step = 0; step < attempts.size(); ++step)
        {
            EXPECT_EQ(attempts[step].kind, ladder[step].kind) << "step " << step;
            EXPECT_EQ(attempts[step].format.rate, ladder[step].rate) << "step " << step;
            EXPECT_EQ(attempts[step].format.bits, ladder[step].bits) << "step " << step;
            // Stereo is kept on every step; only the rate and the size give way.
            EXPECT_EQ(attempts[step].format.channels, 2);
        }
        EXPECT_EQ(candidate->IsOpen(), test.opens);
        EXPECT_EQ(candidate->GetChannelCount(), test.opens ? 16 : 0);
        EXPECT_EQ(device.IsOpen(), test.opens);
        // The preference is left at the kind tried last: 0 if the direct driver opened and 1
        // otherwise, also when every step failed.
        EXPECT_EQ(audio::GetPreference(audio::Preference::DriverKind),
                  test.accepted.kind == D && test.opens ? 0 : 1);
        EXPECT_EQ(audio::GetPreference(audio::Preference::VoiceCount), 16);
        system->DestroyInterface(candidate);
    }
}

// The direct driver accepts the format, but its description gives it away as emulated, so it is
// dropped and the basic driver is opened at the same rate. Success on the first step is therefore
// not final.
TEST_F(SoundTest, AnEmulatedDirectDriverGivesWayToTheBasicOne)
{
    backend.SetDescription(audio::DriverKind::Direct, "Emulated direct output");
    backend.SetDescription(audio::DriverKind::Basic, "basic output");
    ASSERT_TRUE(Open());
    const std::vector<audio::OpenAttempt> attempts = backend.Attempts();
    ASSERT_EQ(attempts.size(), 2u);
    EXPECT_TRUE(attempts[0].accepted);
    EXPECT_EQ(attempts[1].kind, audio::DriverKind::Basic);
    EXPECT_EQ(attempts[1].format.rate, 44100);
    EXPECT_STREQ(sound->GetDriverDescription(), "basic output");
    EXPECT_EQ(audio::GetPreference(audio::Preference::DriverKind), 1);
}

TEST_F(SoundTest, ARateBelow11025FailsAtOnce)
{
    // The rate is checked before any device is asked, so the list of attempts stays empty and no
    // channels are made.
    EXPECT_FALSE(Open(8000, 16, true, 16));
    EXPECT_TRUE(backend.Attempts().empty());
    EXPECT_FALSE(sound->IsOpen());
    EXPECT_EQ(sound->GetChannel(-1), nullptr);
}

// The voice's user data points back to its channel, which is the way from a voice to the channel
// that owns it. Two channels on one voice would change each other's settings and ends.
TEST_F(SoundTest, EveryChannelHasItsOwnVoiceWithTheChannelAsUserData)
{
    ASSERT_TRUE(Open());
    EXPECT_EQ(sound->GetChannelCount(), 16);
    std::vector<audio::Voice*> voices;
    for (int index = 0; index < 16; ++index)
    {
        KSndMilesChannel* channel = Channel(index);
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->GetInterface(), sound);
        ASSERT_NE(channel->GetVoice(), nullptr);
        EXPECT_EQ(audio::GetVoiceUserData(channel->GetVoice()), channel);
        // Compared with all the earlier ones, so any pair that shares a voice is found.
        for (audio::Voice* other : voices)
        {
            EXPECT_NE(other, channel->GetVoice());
        }
        voices.push_back(channel->GetVoice());
        // A new channel's values.
        EXPECT_EQ(channel->GetRate(), 0);
        EXPECT_EQ(channel->GetVolume(), 127);
        EXPECT_EQ(channel->GetPan(), 64);
        EXPECT_EQ(channel->GetLoopCount(), -1);
        EXPECT_FALSE(channel->IsBusy());
    }
}

TEST_F(SoundTest, GetChannelMinusOneFindsTheFirstIdleChannel)
{
    ASSERT_TRUE(Open());
    // A tenth of a second at 44100 Hz. Nothing is rendered in this test, so no channel becomes
    // idle by reaching the end.
    const std::string long_ = wav::PcmWav(16, 1, 44100, std::vector<int16_t>(4410, 100));
    KSndCachedSample* sample = Sample("long", long_);
    // All channels play the same cached sample. A failed ASSERT leaves only the lambda, not the
    // test.
    auto busy = [&](int index) { ASSERT_TRUE(Channel(index)->PlaySample(sample)); };
    for (int index = 0; index < 3; ++index)
    {
        busy(index);
    }
    EXPECT_EQ(sound->GetChannel(-1), Channel(3));
    for (int index = 3; index < 16; ++index)
    {
        busy(index);
    }
    EXPECT_EQ(sound->GetChannel(-1), nullptr) << "all 16 busy";
    // Freed out of the middle, to show that the search looks at each channel's state and does not
    // count on from the last one used.
    Channel(9)->End();
    EXPECT_EQ(sound->GetChannel(-1), Channel(9));
    sound->Close();
    // A closed interface has no channels, so a plain index finds nothing either.
    EXPECT_EQ(sound->GetChannel(-1), nullptr);
    EXPECT_EQ(sound->GetChannel(0), nullptr);
    EXPECT_EQ(sound->GetChannelCount(), 0);
}

TEST_F(SoundTest, AChannelWhoseVoiceWasRefusedIsIdleAndPlaysNothing)
{
    // Five allocations succeed and the next one fails, which leaves the channel at index 5 without
    // a voice. The open succeeds all the same.
    backend.FailVoiceAllocations(5, 1);
    ASSERT_TRUE(Open());
    KSndMilesChannel* refused = Channel(5);
    EXPECT_EQ(refused->GetVoice(), nullptr);
    const std::string file = wav::PcmWav(16, 1, 44100, std::vector<int16_t>(100, 100));
    // Playing on such a channel still reports success, so a caller cannot tell from the result
    // that nothing will be heard.
    EXPECT_TRUE(refused->PlaySample(Sample("s", file)));
    EXPECT_FALSE(refused->IsBusy());
    // Ten frames of stereo output are 20 samples, all silent.
    EXPECT_EQ(Play(10), std::vector<int16_t>(20, 0));
}

// The range is 0 to 127, and a value outside it goes to the nearer end. The clamped value is also
// what the library's driver receives.
TEST_F(SoundTest, MasterVolumeIsClamped)
{
    EXPECT_EQ(sound->GetMasterVolume(), 0) << "closed";
    ASSERT_TRUE(Open());
    EXPECT_EQ(sound->GetMasterVolume(), 127);
    struct Case
    {
        int set;
        int got;
    };
    for (const Case test : {Case{200, 127}, Case{-5, 0}, Case{64, 64}})
    {
        sound->SetMasterVolume(test.set);
        EXPECT_EQ(sound->GetMasterVolume(), test.got) << test.set;
        EXPECT_EQ(audio::GetMasterVolume(sound->GetDriver()), test.got);
    }
}

TEST_F(SoundTest, ThereIsNoCdDrive)
{
    ASSERT_TRUE(Open());
    EXPECT_FALSE(sound->PlayCDTrack(3, true, nullptr));
    EXPECT_FALSE(sound->IsCDPlaying());
    // Setting a volume has no effect: it still reads 0.
    sound->SetCDVolume(100);
    EXPECT_EQ(sound->GetCDVolume(), 0);
    sound->StopCD();
    EXPECT_FALSE(sound->IsCDPlaying());
}

// A deactivation and a display-mode change may both pause and resume: the output's voices stop
// and go on from where they were, and one resume undoes two pauses.
TEST_F(SoundTest, PauseAndResumeHoldTheVoicesWhereTheyAre)
{
    // Mono, so each frame is one sample and the vectors below can be counted in frames.
    ASSERT_TRUE(Open(44100, 16, false, 4));
    const std::string file = wav::PcmWav(16, 1, 44100, std::vector<int16_t>(30, 700));
    KSndChannel* channel = sound->GetChannel(-1);
    ASSERT_TRUE(channel->PlaySample(Sample("s", file)));
    EXPECT_EQ(Play(10), std::vector<int16_t>(10, 700));
    sound->Pause();
    sound->Pause();
    EXPECT_TRUE(audio::IsOutputReleased(sound->GetDriver()));
    // The output is silent but the voice does not move on, so these ten frames are not taken from
    // the sample.
    EXPECT_EQ(Play(10), std::vector<int16_t>(10, 0));
    EXPECT_TRUE(channel->IsBusy());
    sound->Resume();
    EXPECT_FALSE(audio::IsOutputReleased(sound->GetDriver()));
    // The output already runs again, and a surplus resume changes nothing.
    sound->Resume();
    // Ten of the 30 frames were played before the pause, so 20 are left, followed by 10 of
    // silence.
    std::vector<int16_t> rest(20, 700);
    rest.resize(30, 0);
    EXPECT_EQ(Play(30), rest);
    EXPECT_FALSE(channel->IsBusy());
}

} // namespace
