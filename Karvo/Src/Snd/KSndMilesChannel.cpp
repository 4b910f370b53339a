/*
 * Drives one voice of the sound library, either straight from a cached sample's memory or from a
 * WAV file streamed through two buffers. Both play methods reset the voice, count the play, set up
 * the source and pass the channel's settings on. A stream is then primed by two buffer-end calls
 * and kept going by the library's buffer-end callback, which refills one buffer at a time. Callers
 * and callbacks may be on different threads, so the stream file and the play count change under
 * the lock. End, the sample end or a play of another source lets the stream file go.
 */
#include "Snd/KSndMilesChannel.h"

#include "Snd/KSndCachedSample.h"
#include "Snd/KSndMilesInterface.h"
#include "Sys/KSysFile.h"
#include "Sys/KSysLog.h"

#include "platform/audio/Audio.h"

#include <algorithm>
#include <cstdlib>

namespace Karvo
{

namespace audio = platform::audio;

namespace
{

// Holds the critical section for a scope, so the early returns below leave it too. Not copyable,
// since a copy would leave it a second time.
class ChannelLock
{
public:
    explicit ChannelLock(KSysCriticalSection& lock) : m_lock(lock) { m_lock.Enter(); }
    ~ChannelLock() { m_lock.Leave(); }
    ChannelLock(const ChannelLock&) = delete;
    ChannelLock& operator=(const ChannelLock&) = delete;

private:
    KSysCriticalSection& m_lock;
};

void LogUnplayable(const char* name)
{
    // A null name is logged as empty text, because %s needs a real string.
    KSysLog("KARVO: Sound: Could not read the WAV data of %s\n", name != nullptr ? name : "");
}

// The voice format of a stream's WAV data, and its flags.
uint32_t FormatOf(const audio::WavInfo& info, uint32_t& flags)
{
    uint32_t format = info.channels == 2 ? audio::kFormatStereo : 0;
    flags = 0;
    // 4 bits per sample means ADPCM, which is flagged as 16-bit and signed as well. 8-bit WAV data
    // is unsigned and gets neither flag: 8-bit mono gives format 0 and flags 0.
    if (info.bits == 4)
    {
        format |= audio::kFormatAdpcm | audio::kFormat16Bit;
        flags = audio::kFlagSigned;
    }
    else if (info.bits == 16)
    {
        format |= audio::kFormat16Bit;
        flags = audio::kFlagSigned;
    }
    return format;
}

} // namespace

KSndMilesChannel::~KSndMilesChannel()
{
    audio::ReleaseVoice(m_voice);
    FreeBuffers();
}

void KSndMilesChannel::FreeBuffers()
{
    for (uint8_t*& buffer : m_buffers)
    {
        std::free(buffer);
        // Nulled so that a repeated call frees nothing twice and a refill can tell that the buffer
        // is gone.
        buffer = nullptr;
    }
}

// Must be called without the lock held by this scope's callers: SetLoopCount enters it itself. It
// follows the setup of the source, whose rate is in m_rate by then.
void KSndMilesChannel::ApplySettings()
{
    SetVolume(m_volume);
    SetRate(m_rate);
    SetLoopCount(m_loopCount);
    SetLoopBlock(m_loopStart, m_loopEnd);
    audio::SetVoiceEndCallback(m_voice, &MilesSampleEndCallback);
    audio::SetVoiceBufferEndCallback(m_voice, &MilesBufferEndCallback);
}

bool KSndMilesChannel::PlaySample(KSndCachedSample* sample)
{
    audio::InitVoice(m_voice);
    {
        ChannelLock lock(m_lock);
        // Counted under the lock, so an OnSampleEnd still in progress for the previous play sees
        // that a new one has begun.
        ++m_play;
        ReleaseStreamSourceLocked();
    }
    m_currentSample = sample;
    const bool playable =
        sample != nullptr && audio::SetVoiceFile(m_voice, sample->GetData(), sample->GetSize());
    if (!playable && m_voice != nullptr)
    {
        LogUnplayable(sample != nullptr ? sample->GetName().GetText() : nullptr);
    }
    // Takes the rate the voice got from the sample's own data; otherwise ApplySettings would put
    // the previous play's rate back on it.
    m_rate = audio::GetVoicePlaybackRate(m_voice);
    ApplySettings();
    audio::StartVoice(m_voice);
    return true;
}

bool KSndMilesChannel::PlayStream(KSysFile* file, bool closeWhenDone, bool deleteWhenDone)
{
    // A new play: what played ends silently, since the owner set its callback for this one.
    audio::InitVoice(m_voice);
    bool started;
    {
        ChannelLock lock(m_lock);
        ++m_play;
        // Playing the same file again must not release it first: with the delete flag set, that
        // would destroy the file about to be streamed.
        if (m_streamFile != file)
        {
            ReleaseStreamSourceLocked();
        }
        m_streamFile = file;
        m_closeStreamFile = closeWhenDone;
        m_deleteStreamFile = deleteWhenDone;
        m_currentSample = nullptr;
        m_bytesStreamed = 0;
        // The file is stored before StartStream runs, so even when that fails the channel holds it
        // and releases it by its flags.
        started = file != nullptr && StartStream(file);
    }
    ApplySettings();
    if (!started)
    {
        if (file != nullptr && m_voice != nullptr)
        {
            LogUnplayable(file->GetFileName().GetText());
        }
        // Nothing to play: the voice is done at once, and its end releases the file.
        audio::StartVoice(m_voice);
        return true;
    }
    // One call for each of the two buffers, so both are loaded before playback depends on them.
    // The owner's buffer-end callback therefore runs twice during the start as well.
    OnBufferEnd();
    OnBufferEnd();
    return true;
}

// Under the lock: reads the WAV header, seeks to the data and sets the voice up for it.
bool KSndMilesChannel::StartStream(KSysFile* file)
{
    const int32_t length = file->GetLength();
    const audio::WavReader read = [file](uint32_t offset, void* bytes, uint32_t count) -> uint32_t
    {
        // Seek takes a signed offset, so larger ones are refused. Returning 0 bytes tells the
        // parser that the read failed.
        if (offset > uint32_t(INT32_MAX) || file->Seek(int32_t(offset), 0) != int32_t(offset))
        {
            return 0;
        }
        return file->Read(bytes, count);
    };
    audio::WavInfo info;
    if (length < 0 || !audio::ParseWav(read, uint32_t(length), info))
    {
        return false;
    }
    // Kept because an endless stream seeks back to this position, past the header, on each round.
    m_dataStart = file->Seek(int32_t(info.dataOffset), 0);
    if (m_dataStart != int32_t(info.dataOffset))
    {
        return false;
    }
    m_streamInfo = info;
    m_rate = int(info.rate);

    uint32_t flags;
    const uint32_t format = FormatOf(info, flags);
    audio::SetVoiceType(m_voice, format, flags);
    audio::SetVoicePlaybackRate(m_voice, m_rate);
    if (format & audio::kFormatAdpcm)
    {
        audio::SetVoiceAdpcmBlockSize(m_voice, info.blockSize);
    }
    auto* soundInterface = static_cast<KSndMilesInterface*>(m_interface);
    m_bufferSize = audio::GetMinimumBufferSize(soundInterface->GetDriver(), m_rate, format);
    // The buffer size depends on rate and format, so buffers of an earlier stream may not fit and
    // are replaced.
    FreeBuffers();
    for (uint8_t*& buffer : m_buffers)
    {
        // At least one byte is asked for, because malloc(0) may return null and would look like a
        // failed allocation.
        buffer = static_cast<uint8_t*>(std::malloc(std::max(m_bufferSize, 1u)));
    }
    if (m_buffers[0] == nullptr || m_buffers[1] == nullptr)
    {
        return false;
    }
    audio::SetVoiceStream(m_voice, info.dataLength, m_bufferSize);
    return true;
}

uint32_t KSndMilesChannel::ReadData(uint8_t* buffer, uint32_t count)
{
    // Stops at the end of the WAV data, so chunks that follow it in the file are not played as
    // sound. With 10000 data bytes, 8192 streamed and a count of 4096, it reads 1808; the next
    // call wants 0 and leaves the file alone. m_bytesStreamed must not exceed dataLength, or the
    // unsigned difference would wrap.
    const uint32_t wanted = std::min(count, m_streamInfo.dataLength - m_bytesStreamed);
    const uint32_t got = wanted == 0 ? 0 : m_streamFile->Read(buffer, wanted);
    m_bytesStreamed += got;
    return got;
}

void KSndMilesChannel::RefillStreamBuffer()
{
    ChannelLock lock(m_lock);
    // A notice can arrive when a sample plays or after the file was released; there is nothing to
    // refill then.
    if (m_streamFile == nullptr)
    {
        return;
    }
    const int index = audio::GetVoiceBufferReady(m_voice);
    if (index < 0 || m_buffers[index] == nullptr)
    {
        return;
    }
    uint8_t* buffer = m_buffers[index];
    uint32_t filled = ReadData(buffer, m_bufferSize);
    // An endless stream starts again at its data, which is all it ever plays.
    while (m_loopCount == 0 && filled < m_bufferSize)
    {
        // With 10000 data bytes and 4096-byte buffers, the third refill gets 1808 bytes, seeks
        // back and takes 2288 more from the start, so the loop has no gap. Data shorter than a
        // buffer goes round several times.
        if (m_streamFile->Seek(m_dataStart, 0) != m_dataStart)
        {
            break;
        }
        m_bytesStreamed = 0;
        const uint32_t got = ReadData(buffer + filled, m_bufferSize - filled);
        // Without this exit, empty data or a failing read would keep the loop running forever
        // under the lock.
        if (got == 0)
        {
            break;
        }
        filled += got;
    }
    // For a stream that is not endless, filled drops below the buffer size at the end of the data,
    // and then to 0.
    audio::LoadVoiceBuffer(m_voice, index, buffer, filled);
}

void KSndMilesChannel::ReleaseStreamSource()
{
    ChannelLock lock(m_lock);
    ReleaseStreamSourceLocked();
}

void KSndMilesChannel::ReleaseStreamSourceLocked()
{
    KSysFile* file = m_streamFile;
    if (file == nullptr)
    {
        return;
    }
    // Forgotten before it is closed, so a second release or a later refill finds null. Without the
    // delete flag the file object stays with whoever passed it in.
    m_streamFile = nullptr;
    if (m_closeStreamFile)
    {
        file->Close();
    }
    if (m_deleteStreamFile)
    {
        delete file;
    }
}

void KSndMilesChannel::Stop()
{
    audio::StopVoice(m_voice);
}

void KSndMilesChannel::Resume()
{
    audio::ResumeVoice(m_voice);
}

void KSndMilesChannel::End()
{
    audio::EndVoice(m_voice);
    ReleaseStreamSource();
}

bool KSndMilesChannel::IsBusy()
{
    // A stopped voice still counts as busy, so a search for a free channel does not take a sound
    // that may be resumed.
    return audio::GetVoiceStatus(m_voice) != audio::VoiceStatus::Done;
}

bool KSndMilesChannel::IsStopped()
{
    return audio::GetVoiceStatus(m_voice) == audio::VoiceStatus::Stopped;
}

void KSndMilesChannel::SetRate(int rate)
{
    m_rate = rate;
    audio::SetVoicePlaybackRate(m_voice, rate);
}

void KSndMilesChannel::SetVolume(int volume)
{
    m_volume = volume;
    audio::SetVoiceVolume(m_voice, volume);
}

void KSndMilesChannel::SetPan(int pan)
{
    m_pan = pan;
    audio::SetVoicePan(m_voice, pan);
}

void KSndMilesChannel::SetLoopCount(int count)
{
    bool streaming;
    {
        ChannelLock lock(m_lock); // refills read the count
        m_loopCount = count;
        streaming = m_streamFile != nullptr;
    }
    if (!streaming)
    {
        // The channel's -1 for playing once becomes 1 for the voice; 0 and positive counts pass
        // unchanged.
        audio::SetVoiceLoopCount(m_voice, count == -1 ? 1 : count);
    }
}

void KSndMilesChannel::SetLoopBlock(int32_t start, int32_t end)
{
    m_loopStart = start;
    m_loopEnd = end;
    audio::SetVoiceLoopBlock(m_voice, start, end);
}

int32_t KSndMilesChannel::GetPosition()
{
    // Capped, since a position above INT32_MAX would turn negative: 3000000000 comes back as
    // 2147483647.
    return int32_t(std::min<uint32_t>(audio::GetVoicePosition(m_voice), INT32_MAX));
}

int32_t KSndMilesChannel::GetLengthMs()
{
    int32_t total = 0;
    audio::GetVoicePositionMs(m_voice, &total, nullptr);
    return total;
}

int32_t KSndMilesChannel::GetPositionMs()
{
    int32_t current = 0;
    audio::GetVoicePositionMs(m_voice, nullptr, &current);
    return current;
}

int32_t KSndMilesChannel::GetGranularity()
{
    return int32_t(audio::GetVoiceGranularity(m_voice));
}

void KSndMilesChannel::SetPosition(int32_t bytes)
{
    // Negative positions become 0; cast directly, -1 would be 4294967295.
    audio::SetVoicePosition(m_voice, uint32_t(std::max(bytes, int32_t(0))));
}

void KSndMilesChannel::SetPositionMs(int32_t milliseconds)
{
    audio::SetVoicePositionMs(m_voice, milliseconds);
}

void KSndMilesChannel::OnBufferEnd()
{
    KSndChannel::OnBufferEnd();
    RefillStreamBuffer();
}

void KSndMilesChannel::OnSampleEnd()
{
    uint32_t ended;
    {
        ChannelLock lock(m_lock);
        // The lock is left while the callback runs, and the number tells whether it started
        // another play. If play 5 ended and the callback started play 6, the numbers differ and
        // the new play's file is kept.
        ended = m_play;
    }
    KSndChannel::OnSampleEnd();
    ChannelLock lock(m_lock);
    if (m_play == ended)
    {
        ReleaseStreamSourceLocked();
    }
}

} // namespace Karvo
