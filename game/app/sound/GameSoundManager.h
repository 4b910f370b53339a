#pragma once

#include "Sys/KSysArray.h"
#include "Sys/KSysList.h"
#include "Sys/KSysString.h"

#include <cstdint>

namespace Karvo
{
class KSndCachedSample;
class KSndChannel;
class KSndInterface;
} // namespace Karvo

class AmbientSound;

// The game's one sound service over the engine's sound interface: built-in samples loaded once,
// sounds streamed from the sounds folder, transient sounds loaded for one playing, the ambient
// sounds of world objects steered by the listener's position, and the CD track.
//
// Every operation is static and works on the one manager: without one (before Create, after
// Destroy, or when it could not be made) it does nothing and answers null, false or none, so that
// no caller has to test for it. The end-of-sample callback runs on the sound library's thread;
// a lock that lives as long as the program guards the manager pointer and the tables that the
// callback touches, so that Destroy can take the manager away while a callback is due.
class GameSoundManager
{
public:
    static constexpr int32_t kSampleSlots = 50;
    static constexpr int32_t kBuiltInSampleCount = 7;
    // Slots of the built-in samples.
    static constexpr int32_t kShotSample = 0;  // 0, 1 or 2
    static constexpr int32_t kSplatSample = 3; // 3 or 4
    static constexpr int32_t kMenuClickSample = 6;
    static constexpr int32_t kNoCdTrack = 6;
    static constexpr int32_t kHearingRange = 700;
    static constexpr int32_t kFullVolume = 100;
    static constexpr int32_t kCentrePan = 64;
    static constexpr uint32_t kAmbientInterval = 500;

    // Makes the one manager over the interface (null: no sound); a second call does nothing.
    static void Create(Karvo::KSndInterface* soundInterface);
    static void Destroy();
    // The manager, or null.
    static GameSoundManager* Get();
    // The interface the manager plays through, or null.
    static Karvo::KSndInterface* GetInterface();
    // The window that gets the end-of-track notice.
    static void SetCdNotifyWindow(void* window);

    // Each returns the channel used, or null when nothing plays. A positional sound is attenuated
    // by its distance from the listener and not started beyond hearing range. A file name that
    // is no file of the sounds folder (empty, leading separator, "..") is logged and refused.
    static Karvo::KSndChannel* PlaySample(int32_t slot, bool positional, int32_t x, int32_t y,
                                          bool loop);
    static Karvo::KSndChannel* PlayStream(const char* fileName, bool positional, int32_t x,
                                          int32_t y, bool loop);
    // Loads a file of the streams folder and plays it once; its sample is released by the first
    // Service after it ended.
    static Karvo::KSndChannel* PlayTransient(const char* fileName, bool positional, int32_t x,
                                             int32_t y);
    static void PauseAll();
    static void ResumeAll();
    // Ends every channel and releases every transient.
    static void StopAll();
    // Once a frame of play: the ambient sounds every 500 ms, and the samples of ended transients.
    static void Service();
    // The engine's sample-end callback of every channel the manager starts; any thread.
    static void OnSampleEnd(Karvo::KSndChannel* channel);

    // Registers an emitter of a world object's ambient sound at (x, y); emitters of one name
    // share one sound. A name that is no file of the sounds folder is logged and refused.
    static void AddAmbientSound(const char* name, int32_t x, int32_t y);
    // After a level has loaded: makes room for the ambient sounds, which play only from now on,
    // and logs how many there are and how many objects give them off.
    static void LogAmbientStatistics();
    // The followed character's coordinates (null when none); the ambient sounds follow at once.
    static void SetListenerPosition(const int32_t* x, const int32_t* y);
    const int32_t* GetListenerX() const { return m_listenerX; }
    const int32_t* GetListenerY() const { return m_listenerY; }
    // At the end of a game: everything stops and the ambient sounds are forgotten.
    static void ResetAmbientSounds();
    static void ClearAmbients();

    // The track is remembered and played again by ReplayCdTrack; kNoCdTrack means none.
    static void PlayCdTrack(int32_t track);
    static void StopCd();
    static bool IsCdPlaying();
    static void ReplayCdTrack();
    static int32_t GetCdTrack();

    // volume, less a linear share of it for the distance of (x, y) from the listener: all of it
    // within 1 unit, 0 at the hearing range and beyond.
    int32_t Attenuate(int32_t volume, int32_t x, int32_t y) const;

    int32_t GetAmbientSoundCount() const { return m_ambientSounds.GetSize(); }
    int32_t GetAmbientEmitterCount() const;
    Karvo::KSndCachedSample* GetSample(int32_t slot) const { return m_samples[slot]; }
    Karvo::KSndChannel* GetSampleChannel(int32_t slot) const { return m_sampleChannels[slot]; }
    Karvo::KSndChannel* GetAmbientChannel(int32_t index) const;
    int32_t GetTransientCount() const { return m_transients.GetSize(); }
    int32_t GetFinishedTransientCount() const { return m_finishedTransients.GetCount(); }

private:
    struct Transient
    {
        Karvo::KSndCachedSample* sample;
        Karvo::KSndChannel* channel;
    };

    explicit GameSoundManager(Karvo::KSndInterface* soundInterface);
    ~GameSoundManager();
    GameSoundManager(const GameSoundManager&) = delete;
    GameSoundManager& operator=(const GameSoundManager&) = delete;

    bool IsOpen() const;
    // The volume of a sound played at (x, y): full unless it is positional and a character is
    // followed.
    int32_t VolumeAt(bool positional, int32_t x, int32_t y) const;
    void LoadBuiltInSamples();
    void LoadBuiltInSample(int32_t slot, const char* file);
    void UpdateAmbients();
    void UpdateAmbient(int32_t index);
    void ReleaseFinishedTransients();
    void FreeAmbients();

    uint32_t m_lastAmbientUpdate = 0;
    Karvo::KSndCachedSample* m_samples[kSampleSlots] = {};
    Karvo::KSndChannel* m_sampleChannels[kSampleSlots] = {};
    Karvo::KSysArrayOf<Karvo::KSndChannel*> m_ambientChannels;
    Karvo::KSysArrayOf<Transient> m_transients;
    Karvo::KSysListOf<Transient> m_finishedTransients{10};
    Karvo::KSysArrayOf<AmbientSound*> m_ambientSounds;
    const int32_t* m_listenerX = nullptr;
    const int32_t* m_listenerY = nullptr;
    int32_t m_cdTrack = kNoCdTrack;
    Karvo::KSysString m_samplesFolder;
    Karvo::KSysString m_streamsFolder;
    Karvo::KSndInterface* m_interface;
};
