#pragma once

#include "Sys/KSysString.h"

#include <cstdint>
#include <vector>

namespace Karvo
{
class KSndCachedSample;
class KSndChannel;
class KSndInterface;
} // namespace Karvo

// The game's one sound service over the engine's sound interface. Still minimal: it plays
// transient sounds (the farewell) and pauses, resumes and stops all sound, and passes the CD
// calls on; built-in samples, streams and ambient sounds play nothing yet (ambient sounds are
// only counted). A transient's sample is released when all sound stops.
class GameSoundManager
{
public:
    // Makes the one manager over the interface (null: no sound); a second call does nothing.
    static void Create(Karvo::KSndInterface* soundInterface);
    static void Destroy();
    // The manager, or null.
    static GameSoundManager* Get();
    static void SetCdNotifyWindow(void* window);

    // Each returns the channel used, or null when nothing plays.
    Karvo::KSndChannel* PlaySample(int32_t slot, bool positional, int32_t x, int32_t y, bool loop);
    Karvo::KSndChannel* PlayStream(const char* fileName, bool positional, int32_t x, int32_t y,
                                   bool loop);
    // Loads a file of the streams folder and plays it once.
    Karvo::KSndChannel* PlayTransient(const char* fileName, bool positional, int32_t x, int32_t y);
    void PauseAll();
    void ResumeAll();
    void StopAll();

    // Registers an emitter of a world object's ambient sound at (x, y); emitters of one name
    // share one sound.
    void AddAmbientSound(const char* fileName, int32_t x, int32_t y);
    // After a level has loaded: logs the number of distinct ambient sounds and of their emitters.
    void LogAmbientStatistics();
    int32_t GetAmbientSoundCount() const { return static_cast<int32_t>(m_ambientNames.size()); }
    int32_t GetAmbientEmitterCount() const { return m_ambientEmitters; }

    // The track is remembered and played again by ReplayCdTrack; 6 means none.
    void PlayCdTrack(int32_t track);
    void StopCd();
    bool IsCdPlaying();
    void ReplayCdTrack();
    int32_t GetCdTrack() const { return m_cdTrack; }

private:
    struct Transient
    {
        Karvo::KSndCachedSample* sample;
        Karvo::KSndChannel* channel;
    };

    explicit GameSoundManager(Karvo::KSndInterface* soundInterface);
    bool IsOpen() const;

    Karvo::KSndInterface* m_interface;
    std::vector<Transient> m_transients;
    int32_t m_cdTrack = 6;
    Karvo::KSysString m_streamsFolder;
    std::vector<Karvo::KSysString> m_ambientNames;
    int32_t m_ambientEmitters = 0;
};
