#pragma once

#include "Snd/KSndChannel.h"
#include "Sys/KSysCriticalSection.h"

#include "platform/audio/Wav.h"

#include <cstdint>

namespace platform::audio
{
struct Voice;
}

namespace Karvo
{

// A channel on one voice of our sound library: it plays a cached sample (a whole WAV file in
// memory) or a WAV stream read from a file through two buffers that the library asks to have
// refilled. The lock guards the stream state (file, buffers, bytes streamed): refills and the
// release of the stream source run under it on whichever thread calls them.
class KSndMilesChannel : public KSndChannel
{
public:
    KSndMilesChannel() = default;
    // Releases the voice (once a callback that runs now has returned), then frees the buffers.
    ~KSndMilesChannel() override;

    // Plays the sample from its memory; a stream the channel played before is released by its
    // own flags. True.
    bool PlaySample(KSndCachedSample* sample) override;
    // Ends what plays silently, releases a stream played before by its own flags and streams the
    // WAV data of the open file. Data that does not parse plays nothing: the voice is done at
    // once, with its end callback. True.
    bool PlayStream(KSysFile* file, bool closeWhenDone, bool deleteWhenDone) override;
    void Stop() override;
    void Resume() override;
    void End() override;
    bool IsBusy() override;
    bool IsStopped() override;
    void SetRate(int rate) override;
    void SetVolume(int volume) override;
    void SetPan(int pan) override;
    // A stream loops by its refills, so its count is not passed to the voice.
    void SetLoopCount(int count) override;
    void SetLoopBlock(int32_t start, int32_t end) override;
    int32_t GetPosition() override;
    int32_t GetLengthMs() override;
    int32_t GetPositionMs() override;
    int32_t GetGranularity() override;
    void SetPosition(int32_t bytes) override;
    void SetPositionMs(int32_t milliseconds) override;
    // The buffer-end callback, then a refill.
    void OnBufferEnd() override;
    // The sample-end callback, then the release of the stream of the play that ended (the
    // callback may have started the next play on this channel).
    void OnSampleEnd() override;

    // Passes volume, rate, loop count and loop block to the voice and registers the callbacks.
    // The pan is not passed: a pan takes effect only when set while the voice plays.
    void ApplySettings();
    // Fills the buffer the voice reports free; an endless stream starts again at its data.
    void RefillStreamBuffer();
    // Closes and deletes the stream file as its flags say, then forgets it.
    void ReleaseStreamSource();

    platform::audio::Voice* GetVoice() const { return m_voice; }
    void SetVoice(platform::audio::Voice* voice) { m_voice = voice; }
    uint32_t GetBufferSize() const { return m_bufferSize; }
    const platform::audio::WavInfo& GetStreamInfo() const { return m_streamInfo; }
    int32_t GetDataStart() const { return m_dataStart; }
    uint32_t GetBytesStreamed() const { return m_bytesStreamed; }

private:
    // Under the lock.
    void ReleaseStreamSourceLocked();
    bool StartStream(KSysFile* file);
    void FreeBuffers();
    uint32_t ReadData(uint8_t* buffer, uint32_t count);

    platform::audio::Voice* m_voice = nullptr;
    uint8_t* m_buffers[2] = {nullptr, nullptr};
    uint32_t m_bufferSize = 0;
    platform::audio::WavInfo m_streamInfo;
    int32_t m_dataStart = -1;
    uint32_t m_bytesStreamed = 0;
    // Counts the plays started on the channel (under the lock).
    uint32_t m_play = 0;
    KSysCriticalSection m_lock;
};

} // namespace Karvo
