/*
 * Opens and closes sound outputs and holds the settings they are opened with. Startup count and
 * preferences sit in one shared Library under its own mutex, while release state and master volume
 * belong to each output and are guarded by its mixer's mutex. OpenOutput copies the settings,
 * builds an Output and hands it to the installed back end as the source of sound. The caller owns
 * the result until CloseOutput, which takes it apart in a fixed order.
 */
#include "platform/audio/Audio.h"

#include "platform/audio/Output.h"
#include "platform/audio/Voice.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace platform::audio
{

namespace
{

constexpr int kDefaultDeviceBufferFrames = 1024;
constexpr int kMaximumRate = 1000000;
constexpr uint32_t kBufferPage = 4096;

struct Library
{
    std::mutex mutex;
    int startups = 0;
    int32_t voiceCount = 16;
    int32_t driverKind = 0;
    int32_t deviceBufferFrames = 0;
};

Library& TheLibrary()
{
    static Library library;
    return library;
}

int32_t* PreferenceSlot(Library& library, Preference preference)
{
    switch (preference)
    {
    case Preference::VoiceCount:
        return &library.voiceCount;
    case Preference::DriverKind:
        return &library.driverKind;
    case Preference::DeviceBufferFrames:
        return &library.deviceBufferFrames;
    }
    // Reached by a value cast from outside the enum; setting it then changes nothing and both
    // calls answer 0.
    return nullptr;
}

bool IsPlayableFormat(const OutputFormat& format)
{
    return format.rate >= 1 && format.rate <= kMaximumRate &&
           (format.bits == 8 || format.bits == 16) &&
           (format.channels == 1 || format.channels == 2);
}

} // namespace

void Startup()
{
    Library& library = TheLibrary();
    std::lock_guard<std::mutex> lock(library.mutex);
    ++library.startups;
}

void Shutdown()
{
    Library& library = TheLibrary();
    std::lock_guard<std::mutex> lock(library.mutex);
    // Held at 0, so a surplus Shutdown does not cancel the next Startup.
    library.startups = std::max(library.startups - 1, 0);
}

int32_t SetPreference(Preference preference, int32_t value)
{
    Library& library = TheLibrary();
    std::lock_guard<std::mutex> lock(library.mutex);
    int32_t* slot = PreferenceSlot(library, preference);
    if (slot == nullptr)
    {
        return 0;
    }
    const int32_t previous = *slot;
    *slot = value;
    return previous;
}

int32_t GetPreference(Preference preference)
{
    Library& library = TheLibrary();
    std::lock_guard<std::mutex> lock(library.mutex);
    const int32_t* slot = PreferenceSlot(library, preference);
    return slot == nullptr ? 0 : *slot;
}

Output* OpenOutput(const OutputFormat& format)
{
    // Copied out so that the library lock is not held while the back end opens the device.
    bool started;
    DriverKind kind;
    int deviceBufferFrames;
    int voiceCount;
    {
        Library& library = TheLibrary();
        std::lock_guard<std::mutex> lock(library.mutex);
        started = library.startups > 0;
        // Any nonzero preference selects Basic.
        kind = library.driverKind == 0 ? DriverKind::Direct : DriverKind::Basic;
        deviceBufferFrames = library.deviceBufferFrames > 0 ? library.deviceBufferFrames
                                                            : kDefaultDeviceBufferFrames;
        voiceCount = library.voiceCount;
    }
    AudioBackend* backend = Backend();
    if (!started || backend == nullptr || !IsPlayableFormat(format))
    {
        return nullptr;
    }
    auto output = std::make_unique<Output>(format, voiceCount);
    std::string description;
    // The back end may start pulling sound before this returns, so the Output must be fully built
    // first. If it refuses, the unique_ptr frees the Output.
    output->device = backend->Open(kind, format, deviceBufferFrames, *output, description);
    if (output->device == nullptr)
    {
        return nullptr;
    }
    output->description = description;
    return output.release();
}

void CloseOutput(Output* output)
{
    if (output == nullptr)
    {
        return;
    }
    // The device goes first, so no Render call can still be using the mixer. The thread stops
    // next, and only then are the voices freed, with neither left to touch them.
    output->device.reset();
    output->thread.Stop();
    for (Voice* voice : output->mixer.Voices())
    {
        delete voice;
    }
    delete output;
}

std::string GetOutputDescription(const Output* output)
{
    return output == nullptr ? std::string() : output->description;
}

OutputFormat GetOutputFormat(const Output* output)
{
    return output == nullptr ? OutputFormat() : output->format;
}

void ReleaseOutput(Output* output)
{
    if (output != nullptr)
    {
        std::lock_guard<std::mutex> lock(output->mixer.Mutex());
        output->mixer.released = true;
    }
}

void ReacquireOutput(Output* output)
{
    if (output != nullptr)
    {
        std::lock_guard<std::mutex> lock(output->mixer.Mutex());
        output->mixer.released = false;
    }
}

bool IsOutputReleased(const Output* output)
{
    if (output == nullptr)
    {
        return false;
    }
    std::lock_guard<std::mutex> lock(output->mixer.Mutex());
    return output->mixer.released;
}

void SetMasterVolume(Output* output, int volume)
{
    if (output != nullptr)
    {
        std::lock_guard<std::mutex> lock(output->mixer.Mutex());
        output->mixer.masterVolume = std::clamp(volume, 0, 127);
    }
}

int GetMasterVolume(const Output* output)
{
    if (output == nullptr)
    {
        return 0;
    }
    std::lock_guard<std::mutex> lock(output->mixer.Mutex());
    return output->mixer.masterVolume;
}

uint32_t GetMinimumBufferSize(const Output* output, int rate, uint32_t format)
{
    if (output == nullptr)
    {
        return 0;
    }
    // A quarter second, rounded up to whole frames: 22050 gives 5513.
    const uint64_t frames = (uint64_t(std::clamp(rate, 1, kMaximumRate)) + 3) / 4;
    const uint64_t channels = (format & kFormatStereo) ? 2 : 1;
    // ADPCM is tested first, so it overrides the 16-bit flag; two samples share a byte. At 22050,
    // 16-bit stereo needs 22052 bytes and returns 24576, while stereo ADPCM needs 5513 and returns
    // 8192.
    const uint64_t bytes = (format & kFormatAdpcm)   ? (frames * channels + 1) / 2
                           : (format & kFormat16Bit) ? frames * channels * 2
                                                     : frames * channels;
    return uint32_t((bytes + kBufferPage - 1) / kBufferPage * kBufferPage);
}

} // namespace platform::audio
