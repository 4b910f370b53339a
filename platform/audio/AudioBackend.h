#pragma once

// Where the mixed sound of an output goes. The real back end hands it to an SDL audio device; the
// test back end renders it when a test asks. The program installs its back end before it opens
// an output and keeps it while any output is open; with none installed no output opens.

#include "platform/audio/Audio.h"

#include <memory>
#include <string>

namespace platform::audio
{

// The sound of one output, as the device pulls it.
class MixSource
{
public:
    // Writes frames of the output's format (interleaved; 16-bit signed or 8-bit unsigned) to out.
    virtual void Render(void* out, int frames) = 0;
    // Returns once every callback that rendering has raised so far has been delivered.
    virtual void WaitForCallbacks() = 0;

protected:
    ~MixSource() = default;
};

// An open device. Destroying it stops the calls of Render before the destructor returns.
class AudioDevice
{
public:
    virtual ~AudioDevice() = default;
};

class AudioBackend
{
public:
    virtual ~AudioBackend() = default;

    // Opens a device for the format and starts pulling sound from source. Null when refused;
    // otherwise description holds the driver's description.
    virtual std::unique_ptr<AudioDevice> Open(DriverKind kind, const OutputFormat& format,
                                              int deviceBufferFrames, MixSource& source,
                                              std::string& description) = 0;
    // Whether a voice may be allocated now.
    virtual bool AllowVoice() = 0;
};

// The back end in use, null when none is installed.
AudioBackend* Backend();
// Installs a back end (null: none) and returns the one it replaces. The caller keeps the
// installed object alive until it is replaced.
AudioBackend* InstallBackend(AudioBackend* backend);

} // namespace platform::audio
