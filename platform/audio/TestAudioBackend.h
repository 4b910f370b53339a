#pragma once

// An audio back end for tests: no device. It renders the open output's sound when a test asks,
// records every open it was asked for, refuses chosen (driver kind, rate, bits), describes each
// driver kind with a chosen text and fails voice allocations on demand.

#include "platform/audio/AudioBackend.h"

#include <mutex>
#include <string>
#include <vector>

namespace platform::audio
{

struct OpenAttempt
{
    DriverKind kind;
    OutputFormat format;
    bool accepted;
};

class TestAudioBackend final : public AudioBackend
{
public:
    TestAudioBackend();

    std::unique_ptr<AudioDevice> Open(DriverKind kind, const OutputFormat& format,
                                      int deviceBufferFrames, MixSource& source,
                                      std::string& description) override;
    bool AllowVoice() override;

    // Opens of this (kind, rate, bits) are refused.
    void Refuse(DriverKind kind, int rate, int bits);
    // Every open but of this (kind, rate, bits) is refused.
    void AcceptOnly(DriverKind kind, int rate, int bits);
    // The description given for a driver kind ("Test output" until set).
    void SetDescription(DriverKind kind, const std::string& description);
    // After skip allocations have passed, the next times allocations fail (times < 0: all).
    void FailVoiceAllocations(int skip, int times = 1);

    std::vector<OpenAttempt> Attempts() const;
    bool IsOpen() const;
    int DeviceBufferFrames() const;

    // The next frames of the open output, as bytes of its format or (16-bit outputs only) as
    // samples; empty when no output is open. Callbacks raised run on the sound thread.
    std::vector<uint8_t> Render(int frames);
    std::vector<int16_t> Render16(int frames);
    // Returns once every callback raised so far has run.
    void WaitForCallbacks();

private:
    class Device;
    struct Format
    {
        DriverKind kind;
        int rate;
        int bits;
    };

    void Closed(const Device* device);

    // Held while the sound is rendered or waited for, so that closing waits until that is over.
    std::mutex m_renderMutex;
    mutable std::mutex m_mutex;
    std::vector<OpenAttempt> m_attempts;
    std::vector<Format> m_refused;
    bool m_acceptOnlyOne = false;
    Format m_acceptedOne{};
    std::string m_descriptions[2];
    int m_allocationSkip = 0;
    int m_allocationFailures = 0;
    const Device* m_device = nullptr;
    MixSource* m_source = nullptr;
    OutputFormat m_format;
    int m_deviceBufferFrames = 0;
};

// Installs a back end for the life of the object and puts the previous one back afterwards.
class ScopedAudioBackend
{
public:
    explicit ScopedAudioBackend(AudioBackend& backend) : m_previous(InstallBackend(&backend)) {}
    ~ScopedAudioBackend() { InstallBackend(m_previous); }
    ScopedAudioBackend(const ScopedAudioBackend&) = delete;
    ScopedAudioBackend& operator=(const ScopedAudioBackend&) = delete;

private:
    AudioBackend* m_previous;
};

} // namespace platform::audio
