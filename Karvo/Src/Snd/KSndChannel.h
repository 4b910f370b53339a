#pragma once

#include "Sys/KSysObject.h"
#include "Sys/KSysString.h"

#include <atomic>
#include <cstdint>

namespace Karvo
{

class KSndCachedSample;
class KSndInterface;
class KSysFile;

// One voice that plays either a sample held in memory or a stream read from a file. The
// completion operations run on the sound library's own thread, and so do the callbacks set on a
// channel: their owners guard their own data.
class KSndChannel : public KSysObject
{
    KSYS_DECLARE_CLASS(KSndChannel)

public:
    using Callback = void (*)(KSndChannel* channel);

    KSndChannel() = default;
    ~KSndChannel() override = default;

    KSndChannel(const KSndChannel&) = delete;
    KSndChannel& operator=(const KSndChannel&) = delete;

    virtual bool PlayStream(KSysFile* file, bool closeWhenDone, bool deleteWhenDone) = 0;
    virtual bool PlaySample(KSndCachedSample* sample) = 0;
    virtual void Stop() = 0;
    virtual void Resume() = 0;
    virtual void End() = 0;
    virtual bool IsBusy() = 0;
    virtual bool IsStopped() = 0;
    virtual int GetRate() { return m_rate; }
    virtual int GetVolume() { return m_volume; }
    virtual int GetPan() { return m_pan; }
    virtual int GetLoopCount() { return m_loopCount; }
    virtual void SetRate(int rate) = 0;
    virtual void SetVolume(int volume) = 0;
    virtual void SetPan(int pan) = 0;
    // -1 plays once, 0 loops without end, n plays n times.
    virtual void SetLoopCount(int count) = 0;
    virtual void SetLoopBlock(int32_t start, int32_t end) = 0;
    virtual int32_t GetPosition() = 0;
    virtual int32_t GetLengthMs() = 0;
    virtual int32_t GetPositionMs() = 0;
    virtual int32_t GetGranularity() = 0;
    virtual void SetPosition(int32_t bytes) = 0;
    virtual void SetPositionMs(int32_t milliseconds) = 0;
    // Call the buffer-end and sample-end callbacks when set.
    virtual void OnBufferEnd();
    virtual void OnSampleEnd();

    // Opens the file by name and streams it, closing and deleting it when the stream ends. False
    // (touching no disk) when the interface is not open, and when the file does not open.
    bool PlayStreamFile(KSysString name);
    void SetSampleEndCallback(Callback callback) { m_sampleEndCallback = callback; }

    KSndInterface* GetInterface() const { return m_interface; }
    void SetInterface(KSndInterface* soundInterface) { m_interface = soundInterface; }
    KSndCachedSample* GetCurrentSample() const { return m_currentSample; }

protected:
    KSndInterface* m_interface = nullptr;
    // Last started with PlaySample (not a counted reference); null while streaming.
    KSndCachedSample* m_currentSample = nullptr;
    KSysFile* m_streamFile = nullptr;
    bool m_closeStreamFile = false;
    bool m_deleteStreamFile = false;
    int m_rate = 0;
    int m_volume = 127;
    int m_pan = 64;
    int m_loopCount = -1;
    int32_t m_loopStart = 0;
    int32_t m_loopEnd = -1;
    std::atomic<Callback> m_bufferEndCallback{nullptr};
    std::atomic<Callback> m_sampleEndCallback{nullptr};
};

} // namespace Karvo
