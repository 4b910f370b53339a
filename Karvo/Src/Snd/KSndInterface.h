#pragma once

#include "Sys/KSysObject.h"
#include "Sys/KSysString.h"
#include "Sys/KSysStringMap.h"

#include <cstdint>

namespace Karvo
{

class KSndCachedSample;
class KSndChannel;
class KSndSystem;
class KSysFile;

// One opened output: a fixed set of channels, a name-to-sample cache, the master volume, pause
// and resume, and CD-audio control. An interface that is not open answers every request with
// nothing: a null sample or channel, volume 0, false.
class KSndInterface : public KSysObject
{
    KSYS_DECLARE_CLASS(KSndInterface)

public:
    KSndInterface() = default;
    ~KSndInterface() override = default;

    KSndInterface(const KSndInterface&) = delete;
    KSndInterface& operator=(const KSndInterface&) = delete;

    virtual bool Open(int rate, int bits, bool stereo, int channels) = 0;
    virtual void Close() = 0;
    // The sample of that name, loaded once (from file when given, else by name) and shared:
    // each load adds a reference.
    virtual KSndCachedSample* LoadSample(const char* name, KSysFile* file) = 0;
    virtual void ReleaseSample(KSndCachedSample* sample) = 0;
    // The channel at index, or for -1 the first channel that is not busy.
    virtual KSndChannel* GetChannel(int index) = 0;
    virtual void SetMasterVolume(int volume) = 0;
    virtual int GetMasterVolume() = 0;
    virtual void SetCDVolume(int volume) = 0;
    virtual int GetCDVolume() = 0;
    virtual void Resume() = 0;
    virtual void Pause() = 0;
    virtual bool PlayCDTrack(int track, bool notify, void* window) = 0;
    virtual void StopCD() = 0;
    virtual bool IsCDPlaying() = 0;

    // When open, ends every channel.
    void EndAllChannels();
    // When open, enters the sample in the cache under the name (replacing the value of an
    // existing entry) and records the cache's association in the sample; false when not open.
    bool AddSample(const char* name, KSndCachedSample* sample);

    KSndSystem* GetSystem() const { return m_system; }
    void SetSystem(KSndSystem* system) { m_system = system; }
    bool IsOpen() const { return m_open; }
    const KSysString& GetDriverDescription() const { return m_driverDescription; }
    int32_t GetChannelCount() const { return m_channelCount; }
    const KSysStringMap& GetSampleCache() const { return m_sampleCache; }

protected:
    // Empties the cache; samples that outlive it forget it.
    void EmptySampleCache();

    KSndSystem* m_system = nullptr;
    bool m_open = false;
    KSysStringMap m_sampleCache{10};
    KSysString m_driverDescription;
    int32_t m_channelCount = 0;
};

} // namespace Karvo
