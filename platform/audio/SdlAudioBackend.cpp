/*
 * Opens an SDL playback device and fills its buffers from a MixSource. SdlAudioBackend::Open
 * starts the audio subsystem first, then creates a SdlAudioDevice whose destructor undoes that
 * start, also when the device fails to open. After Open unpauses the device, SDL runs Callback on
 * its own thread, so the source must stay alive until the device is destroyed.
 */
#include "platform/audio/SdlAudioBackend.h"

#include <SDL.h>

namespace platform::audio
{

namespace
{

constexpr int kMaximumDeviceFrames = 32768;

class SdlAudioDevice final : public AudioDevice
{
public:
    SdlAudioDevice(MixSource& source, int frameBytes) : m_source(source), m_frameBytes(frameBytes)
    {
    }

    ~SdlAudioDevice() override
    {
        if (m_device != 0)
        {
            // Returns once the audio callback has left.
            SDL_CloseAudioDevice(m_device);
        }
        // Comes after the close, while the subsystem is still up. SDL counts starts and stops, so
        // other users of audio keep theirs.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open(const OutputFormat& format, int deviceBufferFrames)
    {
        SDL_AudioSpec wanted{};
        wanted.freq = format.rate;
        wanted.format = format.bits == 16 ? AUDIO_S16SYS : AUDIO_U8;
        wanted.channels = static_cast<Uint8>(format.channels);
        // The cap of 32768 is the largest power of two that fits in Uint16.
        wanted.samples = static_cast<Uint16>(PowerOfTwoAtLeast(deviceBufferFrames));
        wanted.callback = &Callback;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        // No changes allowed: SDL converts the sound to what the hardware takes.
        m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (m_device == 0)
        {
            return false;
        }
        // SDL opens a device paused; callbacks begin only after this.
        SDL_PauseAudioDevice(m_device, 0);
        return true;
    }

private:
    static int PowerOfTwoAtLeast(int frames)
    {
        // 1000 gives 1024, anything up to 64 gives 64, and requests above the cap give the cap.
        int power = 64;
        while (power < frames && power < kMaximumDeviceFrames)
        {
            power *= 2;
        }
        return power;
    }

    static void SDLCALL Callback(void* data, Uint8* stream, int length)
    {
        auto* device = static_cast<SdlAudioDevice*>(data);
        // SDL gives the length in bytes: 4096 bytes of 16-bit stereo are 1024 frames.
        device->m_source.Render(stream, length / device->m_frameBytes);
    }

    MixSource& m_source;
    const int m_frameBytes;
    SDL_AudioDeviceID m_device = 0;
};

} // namespace

std::unique_ptr<AudioDevice> SdlAudioBackend::Open(DriverKind kind, const OutputFormat& format,
                                                   int deviceBufferFrames, MixSource& source,
                                                   std::string& description)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        return nullptr;
    }
    auto device = std::make_unique<SdlAudioDevice>(source, format.bits / 8 * format.channels);
    if (!device->Open(format, deviceBufferFrames))
    {
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    description = std::string(kind == DriverKind::Direct ? "SDL audio" : "SDL audio, basic") +
                  " on " + (driver != nullptr ? driver : "an unnamed driver");
    return device;
}

} // namespace platform::audio
