#pragma once

// The real audio back end: an SDL2 audio device that pulls the mixer's sound in SDL's audio
// callback. SDL converts to whatever the hardware takes, so a device that opens accepts the
// format it was asked for; both driver kinds open the same device.

#include "platform/audio/AudioBackend.h"

namespace platform::audio
{

class SdlAudioBackend final : public AudioBackend
{
public:
    std::unique_ptr<AudioDevice> Open(DriverKind kind, const OutputFormat& format,
                                      int deviceBufferFrames, MixSource& source,
                                      std::string& description) override;
    bool AllowVoice() override { return true; }
};

} // namespace platform::audio
