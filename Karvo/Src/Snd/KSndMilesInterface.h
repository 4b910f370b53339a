#pragma once

#include "Snd/KSndInterface.h"
#include "Snd/KSndMilesChannel.h"

#include <cstdint>
#include <memory>

namespace platform::audio
{
struct CdDevice;
struct Output;
struct Voice;
} // namespace platform::audio

namespace Karvo
{

// The interface on our sound library: the digital output with its fallback over driver kinds,
// rates and sample sizes, one voice per channel, the samples in memory, volume, pause and resume.
// There is no CD drive, so CD music never plays.
class KSndMilesInterface : public KSndInterface
{
public:
    KSndMilesInterface() = default;
    ~KSndMilesInterface() override;

    // Tries the direct driver, then the basic one, at the rate and size asked; then the basic
    // one at half the rate while it is 11025 Hz or more; then the same at 8 bits. A rate below
    // 11025 fails at once. A direct driver that describes itself as "Emulated" gives way to the
    // basic one.
    bool Open(int rate, int bits, bool stereo, int channels) override;
    void Close() override;
    KSndCachedSample* LoadSample(const char* name, KSysFile* file) override;
    void ReleaseSample(KSndCachedSample* sample) override;
    KSndChannel* GetChannel(int index) override;
    void SetMasterVolume(int volume) override;
    int GetMasterVolume() override;
    void SetCDVolume(int volume) override;
    int GetCDVolume() override;
    void Resume() override;
    void Pause() override;
    bool PlayCDTrack(int track, bool notify, void* window) override;
    void StopCD() override;
    bool IsCDPlaying() override;

    // The file's bytes from its position on, in a block of std::malloc with 4 bytes to spare,
    // and their count; null when the length is negative or too large, memory is short or fewer
    // bytes arrive.
    static uint8_t* ReadFileToLockedMemory(KSysFile* file, uint32_t& size);

    platform::audio::Output* GetDriver() const { return m_driver; }

private:
    platform::audio::Output* m_driver = nullptr;
    platform::audio::CdDevice* m_cdDevice = nullptr;
    std::unique_ptr<KSndMilesChannel[]> m_channels;
};

// Registered with every voice: they reach the channel through the voice's user data. They run on
// the sound library's thread.
void MilesSampleEndCallback(platform::audio::Voice* voice);
void MilesBufferEndCallback(platform::audio::Voice* voice);

} // namespace Karvo
