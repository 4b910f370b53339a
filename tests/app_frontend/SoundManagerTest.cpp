// The game's sound manager on a sound interface that records every call: the built-in samples,
// attenuation and pan, streams, transients and their release on the main thread, ambient sounds
// with their nearest emitter, the CD track, and what happens without a manager.

#include "SoundFixture.h"

#include "Snd/KSndMilesInterface.h"
#include "Snd/KSndMilesSystem.h"

#include "platform/audio/AudioBackend.h"
#include "platform/audio/TestAudioBackend.h"

#include <algorithm>
#include <functional>

namespace
{

using Strings = std::vector<std::string>;

constexpr int32_t kListenerX = 1000;
constexpr int32_t kListenerY = 1000;

TEST_F(SoundTest, CreationLoadsTheBuiltInSamplesIntoTheirSlots)
{
    sound.missing.insert(".\\Sounds\\splat03.wav");
    GameSoundManager::Create(&sound);
    EXPECT_EQ(sound.With("load"),
              (Strings{"load .\\Sounds\\pop01.wav", "load .\\Sounds\\pop10.wav",
                       "load .\\Sounds\\pop11.wav", "load .\\Sounds\\splat01.wav",
                       "load .\\Sounds\\splat02.wav", "load failed .\\Sounds\\splat03.wav",
                       "load .\\Sounds\\click01.wav"}));
    for (int32_t slot = 0; slot < GameSoundManager::kSampleSlots; ++slot)
    {
        EXPECT_EQ(Manager().GetSample(slot) != nullptr, slot < 7 && slot != 5) << slot;
    }
    EXPECT_NE(Logged().find("ERROR: Could not load in sound file .\\Sounds\\splat03.wav \r\n"),
              std::string::npos)
        << Logged();
    // A second Create keeps the first manager.
    GameSoundManager* first = GameSoundManager::Get();
    GameSoundManager::Create(&sound);
    EXPECT_EQ(GameSoundManager::Get(), first);
    // The samples go back with the manager.
    GameSoundManager::Destroy();
    EXPECT_EQ(sound.liveSamples, 0);
}

TEST_F(SoundTest, AClosedInterfacePlaysNothingAndLoadsNothing)
{
    FakeSoundInterface closed(false);
    GameSoundManager::Create(&closed);
    EXPECT_TRUE(closed.With("load").empty());
    EXPECT_EQ(GameSoundManager::PlaySample(6, false, 0, 0, false), nullptr);
    EXPECT_EQ(GameSoundManager::PlayStream("hum.wav", false, 0, 0, false), nullptr);
    EXPECT_EQ(GameSoundManager::PlayTransient("boing.wav", false, 0, 0), nullptr);
    EXPECT_EQ(Logged(), "");
    GameSoundManager::Destroy(); // before the interface goes
}

// Distance from the listener along x, and the volume a positional sample is played at (0: it
// is not played at all).
TEST_F(SoundTest, APositionalSampleIsAttenuatedOverTheHearingRange)
{
    struct Case
    {
        int32_t dx;
        int32_t dy;
        int32_t volume;
    };
    const Case cases[] = {
        {0, 0, 100}, {1, 0, 100},  {0, -1, 100},  {3, 4, 99},  {350, 0, 50},
        {693, 0, 1}, {-693, 0, 1}, {694, 0, 0},   {700, 0, 0}, {0, 700, 0},
        {701, 0, 0}, {5000, 0, 0}, {495, 495, 0},
    };
    Create();
    const int32_t x = kListenerX;
    const int32_t y = kListenerY;
    GameSoundManager::SetListenerPosition(&x, &y);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        sound.log.clear();
        EXPECT_EQ(Manager().Attenuate(100, x + c.dx, y + c.dy), c.volume);
        Karvo::KSndChannel* channel =
            GameSoundManager::PlaySample(1, true, x + c.dx, y + c.dy, false);
        if (c.volume == 0)
        {
            EXPECT_EQ(channel, nullptr);
            EXPECT_TRUE(sound.log.empty()) << sound.log.front();
            continue;
        }
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(sound.With("channel 0"),
                  (Strings{"channel 0 loop -1", "channel 0 volume " + std::to_string(c.volume),
                           "channel 0 sample .\\Sounds\\pop10.wav"}));
        sound.Channel(0).End();
    }
}

// Which calls set a volume and which a pan: only ambient sounds are panned; a built-in sample
// that is not positional keeps the channel's volume.
TEST_F(SoundTest, VolumeAndLoopCountsByKindOfSound)
{
    struct Case
    {
        const char* name;
        std::function<Karvo::KSndChannel*()> play;
        Strings lines;
    };
    const Case cases[] = {
        {"sample, not positional",
         [] { return GameSoundManager::PlaySample(6, false, 5000, 5000, false); },
         {"channel 0 loop -1", "channel 0 sample .\\Sounds\\click01.wav"}},
        {"looping sample, positional without a listener",
         [] { return GameSoundManager::PlaySample(3, true, 5000, 5000, true); },
         {"channel 0 loop 0", "channel 0 volume 100", "channel 0 sample .\\Sounds\\splat01.wav"}},
        {"stream, not positional",
         [] { return GameSoundManager::PlayStream("hum.wav", false, 5000, 5000, false); },
         {"channel 0 loop -1", "channel 0 volume 100", "channel 0 stream .\\Sounds\\hum.wav"}},
        {"looping stream",
         [] { return GameSoundManager::PlayStream("water.wav", true, 5000, 5000, true); },
         {"channel 0 loop 0", "channel 0 volume 100", "channel 0 stream .\\Sounds\\water.wav"}},
        {"transient, not positional",
         [] { return GameSoundManager::PlayTransient("boing.wav", false, 5000, 5000); },
         {"channel 0 loop -1", "channel 0 volume 100", "channel 0 sample .\\Sounds\\boing.wav"}},
    };
    Create();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sound.log.clear();
        EXPECT_EQ(c.play(), &sound.Channel(0));
        EXPECT_EQ(sound.With("channel"), c.lines);
        GameSoundManager::StopAll();
    }
}

TEST_F(SoundTest, ASampleRemembersItsChannelUntilItEnds)
{
    Create();
    Karvo::KSndChannel* channel = GameSoundManager::PlaySample(4, false, 0, 0, false);
    ASSERT_EQ(channel, &sound.Channel(0));
    EXPECT_EQ(Manager().GetSampleChannel(4), channel);
    sound.Channel(0).Finish();
    EXPECT_EQ(Manager().GetSampleChannel(4), nullptr);
}

TEST_F(SoundTest, WithoutAFreeChannelNothingPlaysAndEachKindLogs)
{
    Create();
    sound.noFreeChannel = true;
    EXPECT_EQ(GameSoundManager::PlaySample(2, false, 0, 0, false), nullptr);
    EXPECT_EQ(GameSoundManager::PlayStream("hum.wav", false, 0, 0, false), nullptr);
    EXPECT_EQ(GameSoundManager::PlayTransient("boing.wav", false, 0, 0), nullptr);
    EXPECT_EQ(Logged(), "Sound:  Could not play in-memory sample 2, due to no channels\r\n"
                        "Sound:  Could not find channel to play stream sound hum.wav\r\n"
                        "SOUND:  No free channel for transient sound boing.wav\r\n");
    EXPECT_TRUE(sound.With("load").empty());
}

// Hit and ambient sound names come from level files and base objects: a name that leaves the
// sounds folder, or names the folder itself, is refused with a log line before anything opens.
TEST_F(SoundTest, SoundNamesOutsideTheSoundsFolderAreRefused)
{
    Create();
    for (const char* name : {"..\\secret.wav", "/etc/passwd", "\\hum.wav", "C:\\hum.wav", "", "."})
    {
        SCOPED_TRACE(name);
        LogRecorder::Instance().Clear();
        EXPECT_EQ(GameSoundManager::PlayStream(name, false, 0, 0, false), nullptr);
        EXPECT_EQ(GameSoundManager::PlayTransient(name, false, 0, 0), nullptr);
        GameSoundManager::AddAmbientSound(name, 0, 0);
        const std::string line = std::string("Sound:  Refused the sound name ") + name +
                                 ": it is not a file of the sounds folder\r\n";
        EXPECT_EQ(Logged(), line + line + line);
    }
    EXPECT_EQ(Manager().GetAmbientSoundCount(), 0);
    EXPECT_EQ(Manager().GetTransientCount(), 0);
    EXPECT_TRUE(sound.log.empty()) << sound.log.front();
    // A name inside the folder still plays.
    EXPECT_EQ(GameSoundManager::PlayStream("hum.wav", false, 0, 0, false), &sound.Channel(0));
}

TEST_F(SoundTest, ATransientThatDoesNotLoadLogsAndPlaysNothing)
{
    Create();
    sound.missing.insert(".\\Sounds\\boing.wav");
    EXPECT_EQ(GameSoundManager::PlayTransient("boing.wav", false, 0, 0), nullptr);
    EXPECT_EQ(Logged(), "Could not load in transient sound boing.wav\r\n");
    EXPECT_EQ(Manager().GetTransientCount(), 0);
}

// The end callback only moves the transient to the finished list; its sample is released on the
// main thread by the next Service.
TEST_F(SoundTest, AnEndedTransientIsReleasedByTheNextService)
{
    Create();
    ASSERT_EQ(GameSoundManager::PlayTransient("boing.wav", false, 0, 0), &sound.Channel(0));
    ASSERT_EQ(GameSoundManager::PlayTransient("water.wav", false, 0, 0), &sound.Channel(1));
    EXPECT_EQ(Manager().GetTransientCount(), 2);
    sound.Channel(0).Finish();
    EXPECT_EQ(Manager().GetTransientCount(), 1);
    EXPECT_EQ(Manager().GetFinishedTransientCount(), 1);
    EXPECT_EQ(sound.Count("release .\\Sounds\\boing.wav"), 0);
    GameSoundManager::Service();
    EXPECT_EQ(sound.Count("release .\\Sounds\\boing.wav"), 1);
    EXPECT_EQ(Manager().GetFinishedTransientCount(), 0);
    // The one still playing is released when everything stops, and so is one that just ended.
    ASSERT_EQ(GameSoundManager::PlayTransient("hum.wav", false, 0, 0), &sound.Channel(0));
    sound.Channel(0).Finish();
    GameSoundManager::StopAll();
    EXPECT_EQ(sound.With("release"),
              (Strings{"release .\\Sounds\\boing.wav", "release .\\Sounds\\water.wav",
                       "release .\\Sounds\\hum.wav"}));
    EXPECT_EQ(Manager().GetTransientCount(), 0);
    EXPECT_EQ(Manager().GetFinishedTransientCount(), 0);
    EXPECT_EQ(sound.liveSamples, GameSoundManager::kBuiltInSampleCount);
}

TEST_F(SoundTest, AFarTransientOrStreamTakesNoSample)
{
    Create();
    const int32_t x = kListenerX;
    const int32_t y = kListenerY;
    GameSoundManager::SetListenerPosition(&x, &y);
    EXPECT_EQ(GameSoundManager::PlayTransient("boing.wav", true, x + 800, y), nullptr);
    EXPECT_EQ(GameSoundManager::PlayStream("hum.wav", true, x, y - 800, false), nullptr);
    EXPECT_TRUE(sound.With("load").empty());
    EXPECT_TRUE(sound.With("channel").empty());
}

class AmbientTest : public SoundTest
{
protected:
    AmbientTest() { Create(); }

    void Listen() { GameSoundManager::SetListenerPosition(&x, &y); }
    // Half a second later, the ambient sounds follow the listener.
    void Step()
    {
        system.AdvanceMilliseconds(GameSoundManager::kAmbientInterval);
        GameSoundManager::Service();
    }

    int32_t x = 0;
    int32_t y = 0;
};

// Two objects of one sound share one looping stream; the nearer one steers its volume and its
// pan by the difference in x alone; leaving the range ends the stream and coming back starts a
// new one.
TEST_F(AmbientTest, EmittersOfOneSoundShareAStreamSteeredByTheNearest)
{
    GameSoundManager::AddAmbientSound("hum.wav", 100, 0);
    GameSoundManager::AddAmbientSound("hum.wav", 400, 0);
    EXPECT_EQ(Manager().GetAmbientSoundCount(), 1);
    EXPECT_EQ(Manager().GetAmbientEmitterCount(), 2);
    GameSoundManager::LogAmbientStatistics();
    EXPECT_EQ(Logged(), "SOUND: 1 total ambient sounds\r\nSOUND: 2 number of objects with "
                        "ambient sounds\r\n");

    struct Case
    {
        int32_t x;
        int32_t y;
        Strings lines;
    };
    const Case cases[] = {
        // Nearer to 400: 50 away to its left.
        {350,
         0,
         {"channel 0 loop 0", "channel 0 volume 100", "channel 0 stream .\\Sounds\\hum.wav",
          "channel 0 volume 92", "channel 0 pan 116"}},
        // Nearer to 100, 50 away to its right: the same stream moves to the left.
        {150, 0, {"channel 0 volume 92", "channel 0 pan 12"}},
        // Right on an emitter.
        {101, 0, {"channel 0 volume 100", "channel 0 pan 64"}},
        // Below the nearer one: the pan stays in the middle.
        {100, 300, {"channel 0 volume 57", "channel 0 pan 64"}},
        // Out of range of both.
        {100, 700, {"channel 0 end"}},
        {100, 900, {}},
        // Back again: a new stream.
        {400,
         10,
         {"channel 0 loop 0", "channel 0 volume 100", "channel 0 stream .\\Sounds\\hum.wav",
          "channel 0 volume 98", "channel 0 pan 64"}},
    };
    x = 5000;
    Listen();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        sound.log.clear();
        x = c.x;
        y = c.y;
        Step();
        EXPECT_EQ(sound.With("channel"), c.lines);
    }
}

TEST_F(AmbientTest, TiesKeepTheEarlierEmitterAndSoundsOfOtherNamesPlayApart)
{
    GameSoundManager::AddAmbientSound("hum.wav", 0, 0);
    GameSoundManager::AddAmbientSound("hum.wav", 200, 0);
    GameSoundManager::AddAmbientSound("water.wav", 100, 100);
    GameSoundManager::LogAmbientStatistics();
    x = 100;
    y = 0;
    Listen();
    // 100 from both hum emitters: the first one, to the left, steers it.
    EXPECT_EQ(sound.With("channel 0"), (Strings{"channel 0 loop 0", "channel 0 volume 100",
                                                "channel 0 stream .\\Sounds\\hum.wav",
                                                "channel 0 volume 85", "channel 0 pan 12"}));
    EXPECT_EQ(sound.With("channel 1 stream"), (Strings{"channel 1 stream .\\Sounds\\water.wav"}));
}

TEST_F(AmbientTest, TheyFollowTheListenerEveryHalfSecondOfTheGameClock)
{
    GameSoundManager::AddAmbientSound("hum.wav", 0, 0);
    GameSoundManager::LogAmbientStatistics();
    Listen();
    sound.log.clear();
    x = 2000;
    system.AdvanceMilliseconds(GameSoundManager::kAmbientInterval - 1);
    GameSoundManager::Service();
    EXPECT_TRUE(sound.log.empty());
    system.AdvanceMilliseconds(1);
    GameSoundManager::Service();
    EXPECT_EQ(sound.log, (Strings{"channel 0 end"}));
}

TEST_F(AmbientTest, NothingPlaysBeforeTheStatisticsOrWithoutAListener)
{
    GameSoundManager::AddAmbientSound("hum.wav", 0, 0);
    // Registered while the level loads, but not yet armed.
    Listen();
    Step();
    EXPECT_TRUE(sound.With("channel").empty());
    // Armed, but no character is followed.
    GameSoundManager::LogAmbientStatistics();
    GameSoundManager::SetListenerPosition(nullptr, nullptr);
    Step();
    EXPECT_TRUE(sound.With("channel").empty());
    // Now it plays.
    Listen();
    EXPECT_EQ(sound.With("channel 0 stream"), (Strings{"channel 0 stream .\\Sounds\\hum.wav"}));
}

TEST_F(AmbientTest, WithoutAChannelTheDebuggerIsToldAndTheLogIsNot)
{
    GameSoundManager::AddAmbientSound("hum.wav", 0, 0);
    GameSoundManager::LogAmbientStatistics();
    LogRecorder::Instance().Clear();
    sound.noFreeChannel = true;
    Listen();
    const std::string notice = "SOUND -- Couldn't find channel to play ambient sound\r\n";
    const Strings debugger = system.DebugTexts();
    EXPECT_EQ(std::count(debugger.begin(), debugger.end(), notice), 1);
    EXPECT_EQ(Logged(), "Sound:  Could not find channel to play stream sound hum.wav\r\n");
}

// Stopping everything keeps the ambient sounds, which start again at the next update; the end
// of a game forgets them.
TEST_F(AmbientTest, StopAllRestartsThemAndTheResetForgetsThem)
{
    GameSoundManager::AddAmbientSound("hum.wav", 0, 0);
    GameSoundManager::LogAmbientStatistics();
    Listen();
    GameSoundManager::StopAll();
    EXPECT_EQ(Manager().GetAmbientChannel(0), nullptr);
    sound.log.clear();
    Step();
    EXPECT_EQ(sound.With("channel 0 stream"), (Strings{"channel 0 stream .\\Sounds\\hum.wav"}));
    GameSoundManager::ResetAmbientSounds();
    EXPECT_EQ(Manager().GetAmbientSoundCount(), 0);
    sound.log.clear();
    Step();
    EXPECT_TRUE(sound.With("channel 0 stream").empty());
}

TEST_F(SoundTest, TheCdTrackIsRememberedAndPlayedAgainUntilStopped)
{
    Create();
    EXPECT_EQ(GameSoundManager::GetCdTrack(), GameSoundManager::kNoCdTrack);
    GameSoundManager::ReplayCdTrack();
    EXPECT_TRUE(sound.log.empty());
    GameSoundManager::PlayCdTrack(3);
    EXPECT_EQ(GameSoundManager::GetCdTrack(), 3);
    EXPECT_FALSE(GameSoundManager::IsCdPlaying());
    GameSoundManager::ReplayCdTrack();
    GameSoundManager::StopCd();
    EXPECT_EQ(GameSoundManager::GetCdTrack(), GameSoundManager::kNoCdTrack);
    GameSoundManager::ReplayCdTrack();
    EXPECT_EQ(sound.log, (Strings{"play cd 3 notify", "play cd 3 notify", "stop cd"}));
}

// The engine's own interface on a machine without a CD drive: the track is asked for, nothing
// plays, and the track stays remembered for ReplayCdTrack.
TEST_F(SoundTest, WithTheEnginesInterfaceNoCdMusicPlays)
{
    platform::audio::TestAudioBackend audio;
    platform::audio::AudioBackend* previous = platform::audio::InstallBackend(&audio);
    auto* soundSystem = static_cast<Karvo::KSndMilesSystem*>(
        KSYS_CLASS(Karvo::KSndMilesSystem)->create(Karvo::kSysHeapPool));
    soundSystem->Init();
    Karvo::KSndInterface* engine = soundSystem->CreateInterface(nullptr);
    ASSERT_TRUE(engine->Open(44100, 16, true, 16));
    GameSoundManager::Create(engine);
    GameSoundManager::PlayCdTrack(3);
    EXPECT_FALSE(GameSoundManager::IsCdPlaying());
    EXPECT_EQ(GameSoundManager::GetCdTrack(), 3);
    GameSoundManager::Destroy();
    delete soundSystem;
    platform::audio::InstallBackend(previous);
}

TEST_F(SoundTest, PauseAndResumeReachTheInterface)
{
    Create();
    GameSoundManager::PauseAll();
    GameSoundManager::ResumeAll();
    EXPECT_EQ(sound.log, (Strings{"pause", "resume"}));
}

// Every call is safe, and does nothing, while there is no manager: before it is made and after it
// is gone.
TEST_F(SoundTest, WithoutAManagerEveryCallDoesNothing)
{
    const int32_t x = 0;
    const int32_t y = 0;
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round == 0 ? "before" : "after");
        EXPECT_EQ(GameSoundManager::Get(), nullptr);
        EXPECT_EQ(GameSoundManager::GetInterface(), nullptr);
        EXPECT_EQ(GameSoundManager::PlaySample(6, false, 0, 0, false), nullptr);
        EXPECT_EQ(GameSoundManager::PlayStream("hum.wav", false, 0, 0, false), nullptr);
        EXPECT_EQ(GameSoundManager::PlayTransient("boing.wav", false, 0, 0), nullptr);
        GameSoundManager::AddAmbientSound("hum.wav", 0, 0);
        GameSoundManager::LogAmbientStatistics();
        GameSoundManager::SetListenerPosition(&x, &y);
        GameSoundManager::Service();
        GameSoundManager::StopAll();
        GameSoundManager::ResetAmbientSounds();
        GameSoundManager::PauseAll();
        GameSoundManager::ResumeAll();
        GameSoundManager::PlayCdTrack(3);
        GameSoundManager::ReplayCdTrack();
        GameSoundManager::StopCd();
        GameSoundManager::OnSampleEnd(&sound.Channel(0));
        EXPECT_FALSE(GameSoundManager::IsCdPlaying());
        EXPECT_EQ(GameSoundManager::GetCdTrack(), GameSoundManager::kNoCdTrack);
        EXPECT_TRUE(sound.log.empty());
        EXPECT_EQ(Logged(), "");
        Create();
        GameSoundManager::Destroy();
        sound.log.clear();
    }
}

// A slot whose sample did not load plays nothing and takes no channel.
TEST_F(SoundTest, AnEmptySlotTakesNoChannel)
{
    sound.missing.insert(".\\Sounds\\click01.wav");
    Create();
    for (const int32_t slot : {6, 7, 49, 50, -1})
    {
        SCOPED_TRACE(slot);
        EXPECT_EQ(GameSoundManager::PlaySample(slot, false, 0, 0, false), nullptr);
    }
    EXPECT_TRUE(sound.log.empty());
    EXPECT_EQ(Logged().find("due to no channels"), std::string::npos);
}

} // namespace
