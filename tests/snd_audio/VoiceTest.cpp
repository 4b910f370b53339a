// Voices, their status and callbacks, the output's release and master volume, and the library's
// start-up, preferences and back-end choices.

#include "platform/audio/Cd.h"
#include "platform/system/CrashSignals.h"

#include "AudioFixture.h"
#include "WavFixtures.h"

#include <condition_variable>

using namespace platform::audio;

namespace
{

// 100 frames, or 200 bytes, at the output's own rate: a render of 200 frames always reaches the
// end.
const std::string kShort = wav::PcmWav(16, 1, 8000, std::vector<int16_t>(100, 5000));

// Holds the sound thread inside a callback until opened.
class Gate
{
public:
    void WaitOpen()
    {
        // A gate works once: neither flag is ever cleared, so a wait that starts after its flag
        // was set returns at once.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_entered = true;
        // Both sides wait on the same condition variable, each with its own predicate, so a
        // wake-up meant for the other side does no harm.
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    void WaitEntered()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_entered; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    // Guards both flags; changing them under it means no waiter can miss a change between testing
    // its predicate and going to sleep.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_open = false;
};

class Voices : public AudioTest
{
protected:
    void SetUp() override { ASSERT_NE(Open(8000, 16, 1), nullptr); }

    // Allocates a voice with its events attached and its file set. The caller releases it, and
    // events must outlive it because the voice's user data points there. EXPECT is used since
    // ASSERT needs a function that returns void.
    Voice* Sample(VoiceEvents& events, const std::string& file = kShort)
    {
        Voice* voice = AllocateVoice(output);
        events.Attach(voice);
        EXPECT_TRUE(SetVoiceFile(voice, file.data(), uint32_t(file.size())));
        return voice;
    }
};

TEST_F(Voices, StatusThroughAPlay)
{
    VoiceEvents events;
    Voice* voice = Sample(events);
    EXPECT_EQ(GetVoiceStatus(voice), VoiceStatus::Done) << "fresh";
    StartVoice(voice);
    EXPECT_EQ(GetVoiceStatus(voice), VoiceStatus::Playing);
    AudioTest::Play(10);
    StopVoice(voice);
    EXPECT_EQ(GetVoiceStatus(voice), VoiceStatus::Stopped);
    // These 10 silent frames are not taken from the file: the position below is still 20 bytes,
    // the 10 frames of 2 bytes played before the stop.
    EXPECT_EQ(AudioTest::Play(10), std::vector<int16_t>(10, 0)) << "a stopped voice is silent";
    EXPECT_EQ(GetVoicePosition(voice), 20u) << "and keeps its place";
    ResumeVoice(voice);
    EXPECT_EQ(GetVoiceStatus(voice), VoiceStatus::Playing);
    // 10 frames were played before the stop, so exactly 90 of the 100 are left, and this call
    // reaches the end.
    EXPECT_EQ(AudioTest::Play(90), std::vector<int16_t>(90, 5000));
    EXPECT_EQ(GetVoiceStatus(voice), VoiceStatus::Done) << "finished";
    EXPECT_EQ(events.ends, 1);
    // Started again and ended by hand; the end callback count was checked before this because only
    // the natural end is of interest there.
    StartVoice(voice);
    EndVoice(voice);
    EXPECT_EQ(GetVoiceStatus(voice), VoiceStatus::Done) << "ended";
    ReleaseVoice(voice);
}

TEST_F(Voices, EndCallbacksRunOnTheSoundThreadBeforeTheVoiceIsDone)
{
    VoiceEvents events;
    Voice* voice = Sample(events);
    std::vector<VoiceStatus> seen;
    // Records the status as the callback itself sees it: still Playing, since the voice turns Done
    // only after its callback has returned.
    events.onEnd = [&](Voice* ended) { seen.push_back(GetVoiceStatus(ended)); };
    StartVoice(voice);
    backend.Render16(200);
    // Without this wait the checks below would race with the sound thread, which writes seen and
    // events.
    backend.WaitForCallbacks();
    EXPECT_EQ(events.ends, 1);
    // Fatal on a mismatch, because the next line indexes the first element.
    ASSERT_EQ(events.threads.size(), 1u);
    EXPECT_NE(events.threads[0], std::this_thread::get_id());
    EXPECT_EQ(seen, std::vector<VoiceStatus>{VoiceStatus::Playing});
    EXPECT_EQ(GetVoiceStatus(voice), VoiceStatus::Done);
    ReleaseVoice(voice);
}

TEST_F(Voices, TheSoundThreadIsRegisteredForTheCrashHandler)
{
    VoiceEvents events;
    Voice* voice = Sample(events);
    bool registered = false;
    events.onEnd = [&](Voice*)
    {
        platform::system::StackRange range;
        // CurrentThreadStack answers for the calling thread, so it has to be asked from inside a
        // callback, which runs on the sound thread.
        registered = platform::system::CurrentThreadStack(range);
    };
    StartVoice(voice);
    backend.Render16(200);
    backend.WaitForCallbacks();
    EXPECT_TRUE(registered);
    ReleaseVoice(voice);
}

// A voice that finished by itself is not free while its end callback waits to run.
TEST_F(Voices, AFinishedVoiceStaysBusyUntilItsCallbackReturned)
{
    VoiceEvents first;
    VoiceEvents second;
    Voice* holder = Sample(first);
    Voice* voice = Sample(second);
    Gate gate;
    // The one sound thread sits in the holder's callback, so the other voice's end callback has to
    // queue behind it.
    first.onEnd = [&](Voice*) { gate.WaitOpen(); };
    StartVoice(holder);
    StartVoice(voice);
    // Both voices hold 100 frames, so this single render finishes both; holder was started first
    // and its callback is the one that runs first.
    backend.Render16(200);
    // Only from here on is it certain that the sound thread is held and the statuses below cannot
    // change.
    gate.WaitEntered();
    EXPECT_EQ(GetVoiceStatus(voice), VoiceStatus::Playing);
    // The holder's callback has begun but not returned, and that too counts as Playing.
    EXPECT_EQ(GetVoiceStatus(holder), VoiceStatus::Playing);
    gate.Open();
    backend.WaitForCallbacks();
    EXPECT_EQ(GetVoiceStatus(voice), VoiceStatus::Done);
    EXPECT_EQ(second.ends, 1);
    ReleaseVoice(holder);
    ReleaseVoice(voice);
}

TEST_F(Voices, EndIsSilentAndANewPlayDropsTheEventsOfTheLastOne)
{
    // One way of overtaking a waiting end event, with the status the voice must show afterwards. A
    // plain function pointer is enough, as all three calls take just the voice.
    struct Case
    {
        const char* name;
        void (*act)(Voice*);
        VoiceStatus after;
    };
    const Case cases[] = {
        {"end", &EndVoice, VoiceStatus::Done},
        {"start again", &StartVoice, VoiceStatus::Playing},
        {"init", &InitVoice, VoiceStatus::Done},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        VoiceEvents first;
        VoiceEvents second;
        Voice* holder = Sample(first);
        Voice* voice = Sample(second);
        // A new gate for each case, since an opened one cannot be closed again.
        Gate gate;
        first.onEnd = [&](Voice*) { gate.WaitOpen(); };
        StartVoice(holder);
        StartVoice(voice);
        backend.Render16(200);
        gate.WaitEntered();
        // voice has finished; its end event waits behind the holder's callback.
        test.act(voice);
        gate.Open();
        backend.WaitForCallbacks();
        // The waiting event belonged to the play that act replaced, so it must be dropped. Nothing
        // is rendered after act, so the restarted voice cannot add an end of its own and stays
        // Playing.
        EXPECT_EQ(second.ends, 0);
        EXPECT_EQ(GetVoiceStatus(voice), test.after);
        ReleaseVoice(holder);
        ReleaseVoice(voice);
    }
}

TEST_F(Voices, AVoiceWithNothingToPlayIsDoneAtOnceWithItsCallback)
{
    // A well-formed file whose data chunk has no bytes, so it is accepted although there is
    // nothing to play.
    const std::string empty = wav::PcmWav(16, 1, 8000, {});
    const std::string notWav = "RIFF....junk";
    struct Case
    {
        const char* name;
        const std::string* file;
    };
    for (const Case test :
         {Case{"no file", nullptr}, Case{"not a WAV file", &notWav}, Case{"no frames", &empty}})
    {
        SCOPED_TRACE(test.name);
        VoiceEvents events;
        Voice* voice = AllocateVoice(output);
        events.Attach(voice);
        if (test.file != nullptr)
        {
            // The addresses are compared, so true is expected for the file without frames and
            // false for the junk.
            EXPECT_EQ(SetVoiceFile(voice, test.file->data(), uint32_t(test.file->size())),
                      test.file == &empty);
        }
        StartVoice(voice);
        // No render call is made in this test: the end callback has to come from starting the
        // voice alone.
        backend.WaitForCallbacks();
        EXPECT_EQ(events.ends, 1);
        EXPECT_EQ(GetVoiceStatus(voice), VoiceStatus::Done);
        ReleaseVoice(voice);
    }
}

TEST_F(Voices, InitResetsTheSettingsAndKeepsTheUserData)
{
    VoiceEvents events;
    Voice* voice = Sample(events);
    // Each setter is given a value out of range, and the getter must show the nearest allowed one:
    // 300 becomes 127, -3 becomes 0 and a rate of 0 becomes 1.
    SetVoiceVolume(voice, 300);
    EXPECT_EQ(GetVoiceVolume(voice), 127);
    SetVoiceVolume(voice, -3);
    EXPECT_EQ(GetVoiceVolume(voice), 0);
    SetVoicePan(voice, 200);
    EXPECT_EQ(GetVoicePan(voice), 127);
    SetVoicePlaybackRate(voice, 0);
    EXPECT_EQ(GetVoicePlaybackRate(voice), 1);
    SetVoiceLoopCount(voice, -1);
    EXPECT_EQ(GetVoiceLoopCount(voice), 1);
    // The clamp above left the loop count at 1, which is also its initial value; 4 makes the reset
    // by InitVoice visible.
    SetVoiceLoopCount(voice, 4);
    InitVoice(voice);
    EXPECT_EQ(GetVoiceVolume(voice), 127);
    EXPECT_EQ(GetVoicePan(voice), 64);
    EXPECT_EQ(GetVoicePlaybackRate(voice), 22050);
    EXPECT_EQ(GetVoiceLoopCount(voice), 1);
    // Attach stored this pointer, and the callbacks find their events through it, so InitVoice
    // must not clear it.
    EXPECT_EQ(GetVoiceUserData(voice), &events);
    StartVoice(voice);
    backend.WaitForCallbacks();
    EXPECT_EQ(events.ends, 1) << "the callbacks stay too; an init voice has nothing to play";
    ReleaseVoice(voice);
}

TEST_F(Voices, PositionsInBytesAndMilliseconds)
{
    // 1600 samples on two channels are 800 frames of 4 bytes: 3200 bytes, or 100 ms at 8000 Hz.
    const std::string stereo = wav::PcmWav(16, 2, 8000, std::vector<int16_t>(1600, 1));
    Voice* voice = AllocateVoice(output);
    ASSERT_TRUE(SetVoiceFile(voice, stereo.data(), uint32_t(stereo.size())));
    EXPECT_EQ(GetVoiceGranularity(voice), 4u);
    // Start at -1, which is no valid answer, so an output that was never written shows up.
    int32_t total = -1;
    int32_t current = -1;
    GetVoicePositionMs(voice, &total, &current);
    EXPECT_EQ(total, 100);
    EXPECT_EQ(current, 0);
    StartVoice(voice);
    backend.Render16(200);
    // Positions count bytes of the file, not of the mono output: 200 frames of 4 bytes are 800,
    // and 200 frames at 8000 Hz are 25 ms.
    EXPECT_EQ(GetVoicePosition(voice), 800u);
    GetVoicePositionMs(voice, &total, &current);
    EXPECT_EQ(current, 25);
    SetVoicePosition(voice, 2001); // within the frame that starts at byte 2000
    EXPECT_EQ(GetVoicePosition(voice), 2000u);
    // 75 ms are 600 frames, and 600 times 4 bytes is 2400.
    SetVoicePositionMs(voice, 75);
    EXPECT_EQ(GetVoicePosition(voice), 2400u);
    SetVoicePosition(voice, 1u << 30);
    EXPECT_EQ(GetVoicePosition(voice), 3200u) << "clamped to the end";
    ReleaseVoice(voice);

    // A mono block of 256 bytes holds 505 frames, so 2020 frames fill exactly four blocks, 1024
    // bytes.
    const wav::AdpcmFixture adpcm = wav::EncodeAdpcm(wav::Sine(2020, 1, 0.01, 1000), 1, 256);
    const std::string file = wav::AdpcmWav(adpcm, 1, 8000);
    voice = AllocateVoice(output);
    ASSERT_TRUE(SetVoiceFile(voice, file.data(), uint32_t(file.size())));
    EXPECT_EQ(GetVoiceGranularity(voice), 256u);
    // 600 lies in the third block, which starts at 2 times 256, so the position goes down to 512.
    SetVoicePosition(voice, 600); // ADPCM positions go by whole blocks
    EXPECT_EQ(GetVoicePosition(voice), 512u);
    ReleaseVoice(voice);
}

TEST_F(Voices, ReleaseOfTheOutputPausesAllButMovieVoices)
{
    // The two levels, 1000 and 10, differ so much that each output sample tells which voices were
    // mixed: 1010 is both, 10 the movie alone.
    const std::string file = wav::PcmWav(16, 1, 8000, std::vector<int16_t>(50, 1000));
    const std::string movieSound = wav::PcmWav(16, 1, 8000, std::vector<int16_t>(50, 10));
    Voice* voice = AllocateVoice(output);
    Voice* movie = AllocateVoice(output, VoiceKind::Movie);
    ASSERT_TRUE(SetVoiceFile(voice, file.data(), uint32_t(file.size())));
    ASSERT_TRUE(SetVoiceFile(movie, movieSound.data(), uint32_t(movieSound.size())));
    StartVoice(voice);
    StartVoice(movie);
    EXPECT_EQ(AudioTest::Play(10), std::vector<int16_t>(10, 1010));
    ReleaseOutput(output);
    // The second release must have no further effect: releases are not counted.
    ReleaseOutput(output);
    EXPECT_TRUE(IsOutputReleased(output));
    EXPECT_EQ(AudioTest::Play(10), std::vector<int16_t>(10, 10)) << "only the movie plays";
    EXPECT_EQ(GetVoiceStatus(voice), VoiceStatus::Playing) << "the voice keeps its state";
    EXPECT_EQ(GetVoicePosition(voice), 20u) << "and its place";
    ReacquireOutput(output);
    EXPECT_FALSE(IsOutputReleased(output)) << "one reacquire undoes two releases";
    ReacquireOutput(output);
    EXPECT_FALSE(IsOutputReleased(output));
    // The movie played on through the release and has 30 of its 50 frames left, while the paused
    // voice has 40. So both sound for 30 frames and the voice alone for the last 10.
    std::vector<int16_t> expected(30, 1010);
    expected.resize(40, 1000);
    EXPECT_EQ(AudioTest::Play(40), expected);
    ReleaseVoice(voice);
    ReleaseVoice(movie);
}

TEST_F(Voices, MasterVolumeIsClampedAndScalesEveryVoice)
{
    EXPECT_EQ(GetMasterVolume(output), 127);
    SetMasterVolume(output, 500);
    EXPECT_EQ(GetMasterVolume(output), 127);
    SetMasterVolume(output, -1);
    EXPECT_EQ(GetMasterVolume(output), 0);
    VoiceEvents events;
    Voice* voice = Sample(events);
    StartVoice(voice);
    // At master volume 0 the voice is silent but still started. Every frame of its file has the
    // same value, so the check after this works wherever the voice stands in the file.
    EXPECT_EQ(AudioTest::Play(10), std::vector<int16_t>(10, 0));
    SetMasterVolume(output, 127);
    EXPECT_EQ(AudioTest::Play(10), std::vector<int16_t>(10, 5000));
    ReleaseVoice(voice);
}

TEST_F(Voices, AllocationFailsOnDemandAndANullVoiceAnswersNothing)
{
    // Lets one allocation succeed and then makes one fail; the third shows that the failure does
    // not last.
    backend.FailVoiceAllocations(1, 1);
    Voice* first = AllocateVoice(output);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(AllocateVoice(output), nullptr);
    Voice* third = AllocateVoice(output);
    EXPECT_NE(third, nullptr);
    ReleaseVoice(first);
    ReleaseVoice(third);

    EXPECT_EQ(AllocateVoice(nullptr), nullptr);
    // Each call must accept a null voice and give a neutral answer, so that a caller whose
    // allocation failed can go on without checks.
    Voice* none = nullptr;
    StartVoice(none);
    EXPECT_EQ(GetVoiceStatus(none), VoiceStatus::Done);
    EXPECT_EQ(GetVoiceBufferReady(none), -1);
    EXPECT_FALSE(SetVoiceFile(none, kShort.data(), uint32_t(kShort.size())));
    EXPECT_EQ(GetVoiceUserData(none), nullptr);
    ReleaseVoice(none);
}

TEST_F(Voices, UserDataOfManyVoices)
{
    std::vector<Voice*> voices;
    // Left uninitialised on purpose of use: only the addresses matter, and no value is read.
    int marks[16];
    for (int& mark : marks)
    {
        voices.push_back(AllocateVoice(output));
        SetVoiceUserData(voices.back(), &mark);
    }
    // Checked only after all 16 are set, so a voice that shared its slot with a later one would be
    // found out.
    for (int index = 0; index < 16; ++index)
    {
        EXPECT_EQ(GetVoiceUserData(voices[index]), &marks[index]);
    }
    for (Voice* voice : voices)
    {
        ReleaseVoice(voice);
    }
}

TEST_F(Voices, CdAudioHasNoDrive)
{
    CdDevice* cd = OpenCdDevice();
    EXPECT_EQ(cd, nullptr);
    // The null device from the failed open is passed on, and each call has to answer as for a
    // missing drive.
    EXPECT_FALSE(PlayCdTrack(cd, 2));
    EXPECT_EQ(GetCdStatus(cd), CdStatus::None);
    EXPECT_EQ(GetCdVolume(cd), 0);
}

// Unlike Voices, this opens no output beforehand, as its tests set preferences, refusals or the
// back end before they open one.
class Library : public AudioTest
{
};

TEST_F(Library, AnOutputOpensOnlyWhenStartedWithABackEndAndAFormatItPlays)
{
    // The library has to be stopped first to show that opening fails before Startup.
    Shutdown();
    EXPECT_EQ(OpenOutput({44100, 16, 2}), nullptr) << "not started";
    Startup();
    // InstallBackend hands back the one it replaces, which is kept so that it can be put back
    // below.
    AudioBackend* installed = InstallBackend(nullptr);
    EXPECT_EQ(OpenOutput({44100, 16, 2}), nullptr) << "no back end";
    InstallBackend(installed);
    // Each format has a single bad value: rate 0, 24 bits, 3 channels and a rate of 2000000.
    for (const OutputFormat format : {OutputFormat{0, 16, 2}, OutputFormat{44100, 24, 2},
                                      OutputFormat{44100, 16, 3}, OutputFormat{2000000, 16, 1}})
    {
        EXPECT_EQ(OpenOutput(format), nullptr)
            << format.rate << " " << format.bits << " " << format.channels;
    }
    EXPECT_TRUE(backend.Attempts().empty()) << "none of those reached the back end";
    ASSERT_NE(Open(22050, 8, 1), nullptr);
    EXPECT_TRUE(backend.IsOpen());
    EXPECT_EQ(GetOutputFormat(output).rate, 22050);
    EXPECT_EQ(GetOutputDescription(output), "Test output");
    CloseOutput(output);
    // Cleared so that nothing uses the closed output afterwards.
    output = nullptr;
    EXPECT_FALSE(backend.IsOpen());
}

TEST_F(Library, PreferencesChooseTheDriverKindAndTheDeviceBuffer)
{
    backend.SetDescription(DriverKind::Basic, "basic one");
    // SetPreference returns the former value; both are kept and restored, since preferences
    // outlast an output and would reach later tests.
    const int32_t kind = SetPreference(Preference::DriverKind, 1);
    const int32_t frames = SetPreference(Preference::DeviceBufferFrames, 512);
    EXPECT_EQ(GetPreference(Preference::DriverKind), 1);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(backend.Attempts().back().kind, DriverKind::Basic);
    EXPECT_EQ(GetOutputDescription(output), "basic one");
    EXPECT_EQ(backend.DeviceBufferFrames(), 512);
    // The driver kind and buffer size are taken up when an output opens, so it is closed and
    // opened again for the changed preferences to show.
    CloseOutput(output);
    SetPreference(Preference::DriverKind, kind);
    SetPreference(Preference::DeviceBufferFrames, 0);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(backend.Attempts().back().kind, DriverKind::Direct);
    EXPECT_EQ(backend.DeviceBufferFrames(), 1024) << "0 takes the default";
    SetPreference(Preference::DeviceBufferFrames, frames);
}

TEST_F(Library, RefusedFormatsAreRecorded)
{
    // Refuses just this driver kind, rate and bit depth; the second open below differs in rate
    // alone and goes through.
    backend.Refuse(DriverKind::Direct, 44100, 16);
    EXPECT_EQ(Open(44100, 16, 2), nullptr);
    ASSERT_NE(Open(22050, 16, 2), nullptr);
    const std::vector<OpenAttempt> attempts = backend.Attempts();
    // Two opens gave two attempts, so a refused open does not try another format by itself.
    ASSERT_EQ(attempts.size(), 2u);
    EXPECT_FALSE(attempts[0].accepted);
    EXPECT_TRUE(attempts[1].accepted);
    EXPECT_EQ(attempts[1].format.rate, 22050);
}

TEST_F(Library, MinimumBufferSizeIsAQuarterSecondInWholePages)
{
    ASSERT_NE(Open(), nullptr);
    struct Case
    {
        int rate;
        uint32_t format;
        uint32_t bytes;
    };
    // Pages are 4096 bytes. 22050 Hz in 16-bit mono needs 11025 bytes, so 3 pages; format 0 is
    // 8-bit mono, where 11025 Hz needs 2756 bytes, so 1 page. ADPCM counts 4 bits a sample even
    // with the 16-bit flag set: 22050 Hz mono needs about 2756 bytes, and 44100 Hz stereo 11025.
    // At 1 Hz the result is still a whole page.
    const Case cases[] = {
        {44100, kFormat16Bit | kFormatStereo, 45056}, // 44100 bytes, up to 11 pages
        {22050, kFormat16Bit, 12288},
        {11025, 0, 4096},
        {22050, kFormatAdpcm | kFormat16Bit, 4096},
        {44100, kFormatAdpcm | kFormat16Bit | kFormatStereo, 12288},
        {1, 0, 4096},
    };
    for (const Case& test : cases)
    {
        EXPECT_EQ(GetMinimumBufferSize(output, test.rate, test.format), test.bytes)
            << test.rate << " Hz, format " << test.format;
    }
    EXPECT_EQ(GetMinimumBufferSize(nullptr, 44100, 0), 0u);
}

} // namespace
