// Reads arbitrary bytes as a WAV file. What parses must lie inside the file; it is then played
// from memory and as a stream in two uneven buffers, so that the decoders and the mixer see it.

#include "platform/audio/Audio.h"
#include "platform/audio/TestAudioBackend.h"
#include "platform/audio/Wav.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace audio = platform::audio;

namespace
{

struct Player
{
    Player()
    {
        audio::InstallBackend(&backend);
        audio::Startup();
        output = audio::OpenOutput({8000, 16, 2});
        voice = audio::AllocateVoice(output);
    }

    audio::TestAudioBackend backend;
    audio::Output* output = nullptr;
    audio::Voice* voice = nullptr;
};

void Check(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Never destroyed: its output's sound thread runs until the process ends.
    static Player& player = *new Player;
    const uint32_t length = uint32_t(size);
    audio::WavInfo info;
    const bool parsed = audio::ParseWav(data, length, info);
    Check(parsed == audio::SetVoiceFile(player.voice, data, length));
    if (!parsed)
    {
        return 0;
    }
    Check(uint64_t(info.dataOffset) + info.dataLength <= length);
    Check(info.blockSize > 0 && info.rate > 0 && (info.channels == 1 || info.channels == 2));

    audio::StartVoice(player.voice);
    player.backend.Render(512);

    audio::InitVoice(player.voice);
    uint32_t format = info.channels == 2 ? audio::kFormatStereo : 0;
    format |= info.bits == 16 ? audio::kFormat16Bit : 0;
    format |= info.bits == 4 ? audio::kFormatAdpcm | audio::kFormat16Bit : 0;
    audio::SetVoiceType(player.voice, format, info.bits == 8 ? 0 : audio::kFlagSigned);
    audio::SetVoicePlaybackRate(player.voice, int(info.rate));
    audio::SetVoiceAdpcmBlockSize(player.voice, info.blockSize);
    const uint32_t first = info.dataLength / 3 + 1;
    audio::SetVoiceStream(player.voice, info.dataLength, first);
    const uint8_t* sound = data + info.dataOffset;
    const uint32_t firstCount = first < info.dataLength ? first : info.dataLength;
    audio::LoadVoiceBuffer(player.voice, 0, sound, firstCount);
    audio::LoadVoiceBuffer(player.voice, 1, sound + firstCount, info.dataLength - firstCount);
    player.backend.Render(512);
    player.backend.WaitForCallbacks();
    audio::InitVoice(player.voice); // lets go of the input
    return 0;
}
