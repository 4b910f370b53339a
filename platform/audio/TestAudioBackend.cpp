/*
 * Plays the part of an audio device without hardware: Open accepts or refuses a format by the
 * rules set beforehand, and Render pulls sound from the kept source only when asked. m_mutex
 * guards the rules and the open state. m_renderMutex is held for as long as the source is in use,
 * so a device cannot finish closing meanwhile. Where both are needed, m_renderMutex is taken
 * first.
 */
#include "platform/audio/TestAudioBackend.h"

#include <cstring>

namespace platform::audio
{

class TestAudioBackend::Device final : public AudioDevice
{
public:
    explicit Device(TestAudioBackend& backend) : m_backend(backend) {}
    // Calls into the backend, which must therefore outlive its devices.
    ~Device() override { m_backend.Closed(this); }

private:
    TestAudioBackend& m_backend;
};

TestAudioBackend::TestAudioBackend()
{
    m_descriptions[0] = m_descriptions[1] = "Test output";
}

std::unique_ptr<AudioDevice> TestAudioBackend::Open(DriverKind kind, const OutputFormat& format,
                                                    int deviceBufferFrames, MixSource& source,
                                                    std::string& description)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The channel count plays no part in a match.
    auto matches = [&](const Format& refused)
    { return refused.kind == kind && refused.rate == format.rate && refused.bits == format.bits; };
    // Both rules apply together: a format that AcceptOnly names is still turned down if Refuse
    // names it too.
    bool accepted = m_acceptOnlyOne ? matches(m_acceptedOne) : true;
    for (const Format& refused : m_refused)
    {
        accepted = accepted && !matches(refused);
    }
    // Recorded before the early return, so Attempts lists refused formats as well.
    m_attempts.push_back({kind, format, accepted});
    if (!accepted)
    {
        return nullptr;
    }
    auto device = std::make_unique<Device>(*this);
    // Kept only to be compared in Closed; the caller owns the device.
    m_device = device.get();
    m_source = &source;
    m_format = format;
    m_deviceBufferFrames = deviceBufferFrames;
    description = m_descriptions[static_cast<int>(kind)];
    return device;
}

void TestAudioBackend::Closed(const Device* device)
{
    // Waits for a running Render or WaitForCallbacks, so the source is out of use once the device
    // is gone.
    std::lock_guard<std::mutex> rendering(m_renderMutex);
    std::lock_guard<std::mutex> lock(m_mutex);
    // An older device that closes after a newer one has opened leaves the newer one's source in
    // place.
    if (m_device == device)
    {
        m_device = nullptr;
        m_source = nullptr;
    }
}

bool TestAudioBackend::AllowVoice()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Skips are used up before failures. FailVoiceAllocations(2, 1) gives true, true, false, then
    // true again; a negative number of times fails without end.
    if (m_allocationSkip > 0)
    {
        --m_allocationSkip;
        return true;
    }
    if (m_allocationFailures == 0)
    {
        return true;
    }
    if (m_allocationFailures > 0)
    {
        --m_allocationFailures;
    }
    return false;
}

void TestAudioBackend::Refuse(DriverKind kind, int rate, int bits)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refused.push_back({kind, rate, bits});
}

void TestAudioBackend::AcceptOnly(DriverKind kind, int rate, int bits)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_acceptOnlyOne = true;
    m_acceptedOne = {kind, rate, bits};
}

void TestAudioBackend::SetDescription(DriverKind kind, const std::string& description)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_descriptions[static_cast<int>(kind)] = description;
}

void TestAudioBackend::FailVoiceAllocations(int skip, int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_allocationSkip = skip;
    m_allocationFailures = times;
}

std::vector<OpenAttempt> TestAudioBackend::Attempts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_attempts;
}

bool TestAudioBackend::IsOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_source != nullptr;
}

int TestAudioBackend::DeviceBufferFrames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_deviceBufferFrames;
}

std::vector<uint8_t> TestAudioBackend::Render(int frames)
{
    std::lock_guard<std::mutex> rendering(m_renderMutex);
    MixSource* source;
    OutputFormat format;
    {
        // Only the copying is done under m_mutex; while the source renders, m_renderMutex alone
        // keeps it from being closed.
        std::lock_guard<std::mutex> lock(m_mutex);
        source = m_source;
        format = m_format;
    }
    if (source == nullptr || frames <= 0)
    {
        return {};
    }
    // 100 frames of 16-bit stereo take 100 * 4 = 400 bytes.
    std::vector<uint8_t> bytes(size_t(frames) * size_t(format.channels * format.bits / 8));
    source->Render(bytes.data(), frames);
    return bytes;
}

std::vector<int16_t> TestAudioBackend::Render16(int frames)
{
    const std::vector<uint8_t> bytes = Render(frames);
    std::vector<int16_t> samples(bytes.size() / 2);
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (!samples.empty())
    {
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    }
    return samples;
}

void TestAudioBackend::WaitForCallbacks()
{
    // Also holds off Render on this backend, so it raises no new events during the wait.
    std::lock_guard<std::mutex> rendering(m_renderMutex);
    MixSource* source;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        source = m_source;
    }
    if (source != nullptr)
    {
        source->WaitForCallbacks();
    }
}

} // namespace platform::audio
