#pragma once

// An open digital output: its mixer, its sound thread and the back end's device.

#include "platform/audio/AudioBackend.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundThread.h"

#include <memory>
#include <string>

namespace platform::audio
{

struct Output final : MixSource
{
    Output(const OutputFormat& outputFormat, int reservedVoices)
        : format(outputFormat), mixer(outputFormat, reservedVoices), thread(mixer)
    {
    }

    void Render(void* out, int frames) override { mixer.Render(out, frames); }
    void WaitForCallbacks() override
    {
        std::unique_lock<std::mutex> lock(mixer.Mutex());
        thread.WaitUntilDelivered(lock);
    }

    const OutputFormat format;
    std::string description;
    Mixer mixer;
    SoundThread thread;
    std::unique_ptr<AudioDevice> device;
};

} // namespace platform::audio
