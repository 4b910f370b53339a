#pragma once

// A sound interface and its channels that record what is asked of them: every volume, pan, loop
// count, play, end and sample load and release, in order, as lines of text. The test chooses
// whether the interface is open, which files fail to load and when no channel is free.

#include "Snd/KSndCachedSample.h"
#include "Snd/KSndChannel.h"
#include "Snd/KSndInterface.h"
#include "Sys/KSysFile.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class FakeSoundInterface;

class FakeChannel : public Karvo::KSndChannel
{
public:
    FakeChannel(FakeSoundInterface& owner, int index);
    ~FakeChannel() override;

    bool PlayStream(Karvo::KSysFile* file, bool closeWhenDone, bool deleteWhenDone) override;
    bool PlaySample(Karvo::KSndCachedSample* sample) override;
    void Stop() override {}
    void Resume() override {}
    void End() override;
    bool IsBusy() override { return busy; }
    bool IsStopped() override { return false; }
    void SetRate(int rate) override { m_rate = rate; }
    void SetVolume(int volume) override;
    void SetPan(int pan) override;
    void SetLoopCount(int count) override;
    void SetLoopBlock(int32_t, int32_t) override {}
    int32_t GetPosition() override { return 0; }
    int32_t GetLengthMs() override { return 0; }
    int32_t GetPositionMs() override { return 0; }
    int32_t GetGranularity() override { return 1; }
    void SetPosition(int32_t) override {}
    void SetPositionMs(int32_t) override {}

    // The channel's sample or stream ended: the engine calls the sample-end callback.
    void Finish();

    bool busy = false;
    // What plays: a sample's name or a stream file's name.
    std::string playing;

private:
    void Record(const std::string& line) const;
    void DropStream();

    FakeSoundInterface& m_owner;
    int m_index;
};

class FakeSoundInterface : public Karvo::KSndInterface
{
public:
    static constexpr int kChannels = 4;

    explicit FakeSoundInterface(bool open = true);
    ~FakeSoundInterface() override;

    bool Open(int, int, bool, int) override { return m_open = true; }
    void Close() override { m_open = false; }
    Karvo::KSndCachedSample* LoadSample(const char* name, Karvo::KSysFile* file) override;
    void ReleaseSample(Karvo::KSndCachedSample* sample) override;
    // -1: the first channel that is not busy, unless the test took them all away.
    Karvo::KSndChannel* GetChannel(int index) override;
    void SetMasterVolume(int volume) override { masterVolume = volume; }
    int GetMasterVolume() override { return masterVolume; }
    void SetCDVolume(int volume) override { cdVolume = volume; }
    int GetCDVolume() override { return cdVolume; }
    void Resume() override { log.push_back("resume"); }
    void Pause() override { log.push_back("pause"); }
    // A machine without a CD drive: nothing plays and no end-of-track notice ever comes.
    bool PlayCDTrack(int track, bool notify, void* window) override;
    void StopCD() override { log.push_back("stop cd"); }
    bool IsCDPlaying() override { return false; }

    FakeChannel& Channel(int index) { return *m_channels[index]; }
    // Lines of the log that start with prefix.
    std::vector<std::string> With(const std::string& prefix) const;
    int Count(const std::string& line) const;

    std::vector<std::string> log;
    // Files (as asked for) that do not load.
    std::set<std::string> missing;
    bool noFreeChannel = false;
    int masterVolume = 127;
    int cdVolume = 127;
    int liveSamples = 0;

private:
    std::vector<std::unique_ptr<FakeChannel>> m_channels;
};
