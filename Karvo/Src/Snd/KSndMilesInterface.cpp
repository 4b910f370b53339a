/*
 * Opens the sound output in the first format that the library accepts, hands out channels that
 * each drive one voice, and shares loaded samples by name. Open builds the channels and sets
 * m_open last; Close ends and destroys them before it releases the samples, and clears m_open
 * last. LoadSample asks the cache before it reads a file. The library's end callbacks at the
 * bottom find their channel through the user data that Open stored in the voice.
 */
#include "Snd/KSndMilesInterface.h"

#include "Snd/KSndCachedSample.h"
#include "Sys/KSysFile.h"
#include "Sys/KSysMemoryPools.h"

#include "platform/audio/Audio.h"
#include "platform/audio/Cd.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Karvo
{

namespace audio = platform::audio;

namespace
{

// Open refuses a request below this rate and does not halve a rate past it.
constexpr int kLowestRate = 11025;
// The extra bytes a sample block has beyond the file's.
constexpr uint32_t kSampleSlack = 4;

} // namespace

KSndMilesInterface::~KSndMilesInterface()
{
    KSndMilesInterface::Close();
    m_channels.reset();
}

bool KSndMilesInterface::Open(int rate, int bits, bool stereo, int channels)
{
    const int channelsPerFrame = stereo ? 2 : 1;
    audio::SetPreference(audio::Preference::DriverKind, 0);
    audio::SetPreference(audio::Preference::VoiceCount, channels);
    audio::SetPreference(audio::Preference::DeviceBufferFrames, 0);
    m_cdDevice = nullptr;
    if (rate < kLowestRate)
    {
        return false;
    }
    int tryRate = rate;
    int tryBits = bits;
    // Each format is tried with driver kind 0 until that fails or proves emulated; from then on
    // kind 1 stays set. Failures then halve the rate, and after the lowest one 16 bits fall back
    // to 8 at the full rate. A request of 44100 at 16 bits goes 44100, 22050, 11025, then the same
    // rates at 8 bits, and then gives up.
    for (;;)
    {
        m_driver = audio::OpenOutput({tryRate, tryBits, channelsPerFrame});
        const bool direct = audio::GetPreference(audio::Preference::DriverKind) == 0;
        if (m_driver != nullptr)
        {
            const std::string description = audio::GetOutputDescription(m_driver);
            if (direct && description.find("Emulated") != std::string::npos)
            {
                // An emulated output is closed again, and the same format is retried with the
                // other driver kind.
                audio::CloseOutput(m_driver);
                m_driver = nullptr;
                audio::SetPreference(audio::Preference::DriverKind, 1);
                continue;
            }
            m_driverDescription = description.c_str();
            break;
        }
        if (direct)
        {
            audio::SetPreference(audio::Preference::DriverKind, 1);
            continue;
        }
        tryRate /= 2;
        if (tryRate >= kLowestRate)
        {
            continue;
        }
        if (tryBits == 16)
        {
            tryRate = rate;
            tryBits = 8;
            continue;
        }
        return false;
    }

    // A negative request gives an interface with no channels.
    m_channelCount = std::max(channels, 0);
    m_channels = std::make_unique<KSndMilesChannel[]>(size_t(m_channelCount));
    for (int index = 0; index < m_channelCount; ++index)
    {
        KSndMilesChannel& channel = m_channels[index];
        channel.SetInterface(this);
        channel.SetVoice(audio::AllocateVoice(m_driver));
        // Lets the callbacks get from a voice to its channel. The array is not resized while open,
        // so the address stays good.
        audio::SetVoiceUserData(channel.GetVoice(), &channel);
    }
    m_open = true;
    return true;
}

void KSndMilesInterface::Close()
{
    // Makes a second Close harmless, such as the destructor's after an explicit one.
    if (!m_open || m_driver == nullptr)
    {
        return;
    }
    // Done while m_open is still true, as EndAllChannels and ReleaseSample do nothing on a closed
    // interface. The channels go before the samples, because their voices play directly from
    // sample memory.
    EndAllChannels();
    m_channels.reset();
    if (m_cdDevice != nullptr)
    {
        audio::StopCd(m_cdDevice);
        audio::CloseCd(m_cdDevice);
    }
    // Releasing a sample may delete it, which takes it out of the cache: collect them first.
    std::vector<KSndCachedSample*> samples;
    for (auto* assoc = m_sampleCache.GetFirstAssoc(); assoc != nullptr;
         assoc = m_sampleCache.GetNextAssoc(assoc))
    {
        samples.push_back(static_cast<KSndCachedSample*>(assoc->value));
    }
    for (KSndCachedSample* sample : samples)
    {
        // Drops one reference per cached sample, however many loads it had; samples with more
        // references survive and are detached from the cache below.
        ReleaseSample(sample);
    }
    EmptySampleCache();
    audio::CloseOutput(m_driver);
    m_driver = nullptr;
    m_cdDevice = nullptr;
    m_channelCount = 0;
    m_open = false;
}

uint8_t* KSndMilesInterface::ReadFileToLockedMemory(KSysFile* file, uint32_t& size)
{
    // Set first, so every failing return leaves the size at 0.
    size = 0;
    const int32_t length = file->GetLength();
    // A failed length (-1) or one without room for the slack is never allocated or read.
    if (length < 0 || uint32_t(length) > uint32_t(INT32_MAX) - kSampleSlack)
    {
        return nullptr;
    }
    // The size handed back does not count the slack: a file of 1000 bytes takes a block of 1004
    // and reports 1000.
    auto* memory = static_cast<uint8_t*>(std::malloc(uint32_t(length) + kSampleSlack));
    if (memory == nullptr)
    {
        return nullptr;
    }
    // A short read counts as failure, so a sample never holds a partly filled block.
    if (file->Read(memory, uint32_t(length)) < uint32_t(length))
    {
        std::free(memory);
        return nullptr;
    }
    size = uint32_t(length);
    return memory;
}

KSndCachedSample* KSndMilesInterface::LoadSample(const char* name, KSysFile* file)
{
    if (!m_open)
    {
        return nullptr;
    }
    void* cached = nullptr;
    // On a hit the file argument is not touched; the name alone decides.
    if (m_sampleCache.Lookup(name, cached))
    {
        auto* sample = static_cast<KSndCachedSample*>(cached);
        sample->AddRef();
        return sample;
    }
    uint8_t* data;
    uint32_t size;
    if (file == nullptr)
    {
        KSysFile own;
        if (!own.Open(name, 0))
        {
            return nullptr;
        }
        // When the file opens but cannot be read, data is null and a sample without bytes is still
        // made and cached, so later loads of the name share it. A file that does not open caches
        // nothing.
        data = ReadFileToLockedMemory(&own, size);
        own.Close();
    }
    else
    {
        data = ReadFileToLockedMemory(file, size);
    }
    auto* sample = new (KSysPoolPlacement{kSysHeapPool}) KSndCachedSample(name, data, size);
    if (sample == nullptr)
    {
        // No sample was made to take the block over, so it is freed here.
        std::free(data);
        return nullptr;
    }
    // The caller's reference, matching the one a cache hit adds; each load is paired with one
    // ReleaseSample.
    sample->AddRef();
    AddSample(name, sample);
    return sample;
}

void KSndMilesInterface::ReleaseSample(KSndCachedSample* sample)
{
    if (m_open && sample != nullptr)
    {
        KSysObject::Release(sample);
    }
}

KSndChannel* KSndMilesInterface::GetChannel(int index)
{
    if (!m_open)
    {
        return nullptr;
    }
    if (index != -1)
    {
        return &m_channels[index];
    }
    for (int free = 0; free < m_channelCount; ++free)
    {
        // The channel found is not reserved: until something plays on it, the next search returns
        // the same one.
        if (!m_channels[free].IsBusy())
        {
            return &m_channels[free];
        }
    }
    return nullptr;
}

void KSndMilesInterface::SetMasterVolume(int volume)
{
    if (m_open)
    {
        // Kept within 0 to 127, so 200 becomes 127.
        audio::SetMasterVolume(m_driver, std::clamp(volume, 0, 127));
    }
}

int KSndMilesInterface::GetMasterVolume()
{
    return m_open ? audio::GetMasterVolume(m_driver) : 0;
}

void KSndMilesInterface::Pause()
{
    if (!m_open)
    {
        return;
    }
    audio::ReleaseOutput(m_driver);
    // Only a playing CD is paused, and Resume restarts only a paused one, so a CD that was stopped
    // stays silent.
    if (m_cdDevice != nullptr && audio::GetCdStatus(m_cdDevice) == audio::CdStatus::Playing)
    {
        audio::PauseCd(m_cdDevice);
    }
}

void KSndMilesInterface::Resume()
{
    if (!m_open)
    {
        return;
    }
    audio::ReacquireOutput(m_driver);
    if (m_cdDevice != nullptr && audio::GetCdStatus(m_cdDevice) == audio::CdStatus::Paused)
    {
        audio::ResumeCd(m_cdDevice);
    }
}

bool KSndMilesInterface::PlayCDTrack(int track, bool, void*)
{
    // The CD methods test the device rather than m_open; Close sets it to null, so they answer
    // with false or 0 afterwards.
    return m_cdDevice != nullptr && audio::PlayCdTrack(m_cdDevice, track);
}

void KSndMilesInterface::StopCD()
{
    if (m_cdDevice != nullptr)
    {
        audio::StopCd(m_cdDevice);
    }
}

bool KSndMilesInterface::IsCDPlaying()
{
    return m_cdDevice != nullptr && audio::GetCdStatus(m_cdDevice) == audio::CdStatus::Playing;
}

void KSndMilesInterface::SetCDVolume(int volume)
{
    if (m_cdDevice != nullptr)
    {
        audio::SetCdVolume(m_cdDevice, volume);
    }
}

int KSndMilesInterface::GetCDVolume()
{
    return m_cdDevice != nullptr ? audio::GetCdVolume(m_cdDevice) : 0;
}

// Registered by ApplySettings and called by the library. The virtual call reaches the channel's
// own override, which runs the owner's callback and then releases the stream.
void MilesSampleEndCallback(audio::Voice* voice)
{
    if (auto* channel = static_cast<KSndChannel*>(audio::GetVoiceUserData(voice)))
    {
        channel->OnSampleEnd();
    }
}

void MilesBufferEndCallback(audio::Voice* voice)
{
    if (auto* channel = static_cast<KSndChannel*>(audio::GetVoiceUserData(voice)))
    {
        channel->OnBufferEnd();
    }
}

} // namespace Karvo
