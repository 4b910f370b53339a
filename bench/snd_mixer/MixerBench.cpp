// Mixing 16 voices of 44.1 kHz stereo 16-bit sound for one second, through the sound library and
// its mixer, beside a plain saturating sum of the same 16 buffers (the limit of any mixer). Each
// prints the processor time it takes over the second of sound it makes, as the counter
// "cpu_per_second_of_sound": 0.01 means one percent of one processor. After the runs a table gives
// both and the mixer's time over the plain sum's.

#include "platform/audio/Audio.h"
#include "platform/audio/TestAudioBackend.h"

#include "../../tests/snd_audio/WavFixtures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace audio = platform::audio;

namespace
{

constexpr int kRate = 44100;
constexpr int kVoices = 16;

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// One second of stereo sound per voice, as interleaved samples and as a WAV file.
const std::vector<std::vector<int16_t>>& Buffers()
{
    static const std::vector<std::vector<int16_t>> buffers = []
    {
        std::vector<std::vector<int16_t>> all;
        for (int voice = 0; voice < kVoices; ++voice)
        {
            all.push_back(wav::Sine(kRate, 2, 0.001 * (voice + 1), 2000));
        }
        return all;
    }();
    return buffers;
}

double g_mixSeconds = 0;
double g_sumSeconds = 0;

template <class Work> void TimeSeconds(benchmark::State& state, double& perSecond, Work work)
{
    double seconds = 0;
    for (auto _ : state)
    {
        const double start = ThreadSeconds();
        work();
        seconds += ThreadSeconds() - start;
    }
    perSecond = seconds / double(state.iterations());
    state.counters["cpu_per_second_of_sound"] = perSecond;
}

void MixSixteenVoices(benchmark::State& state)
{
    audio::TestAudioBackend backend;
    audio::ScopedAudioBackend installed(backend);
    audio::Startup();
    audio::Output* output = audio::OpenOutput({kRate, 16, 2});
    std::vector<std::string> files;
    std::vector<audio::Voice*> voices;
    for (int index = 0; index < kVoices; ++index)
    {
        files.push_back(wav::PcmWav(16, 2, kRate, Buffers()[index]));
    }
    for (int index = 0; index < kVoices; ++index)
    {
        audio::Voice* voice = audio::AllocateVoice(output);
        audio::SetVoiceFile(voice, files[index].data(), uint32_t(files[index].size()));
        audio::SetVoiceVolume(voice, 100);
        audio::SetVoicePan(voice, index * 8);
        audio::SetVoiceLoopCount(voice, 0);
        audio::StartVoice(voice);
        voices.push_back(voice);
    }
    TimeSeconds(state, g_mixSeconds,
                [&]
                {
                    const std::vector<uint8_t> second = backend.Render(kRate);
                    benchmark::DoNotOptimize(second.data());
                });
    for (audio::Voice* voice : voices)
    {
        audio::ReleaseVoice(voice);
    }
    audio::CloseOutput(output);
    audio::Shutdown();
}

void PlainSum(benchmark::State& state)
{
    std::vector<int16_t> out(size_t(kRate) * 2);
    std::vector<int32_t> sum(out.size());
    TimeSeconds(state, g_sumSeconds,
                [&]
                {
                    std::fill(sum.begin(), sum.end(), 0);
                    for (const std::vector<int16_t>& buffer : Buffers())
                    {
                        for (size_t sample = 0; sample < sum.size(); ++sample)
                        {
                            sum[sample] += buffer[sample];
                        }
                    }
                    for (size_t sample = 0; sample < sum.size(); ++sample)
                    {
                        out[sample] = int16_t(std::clamp(sum[sample], -32768, 32767));
                    }
                    benchmark::DoNotOptimize(out.data());
                });
}

BENCHMARK(MixSixteenVoices)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSum)->Unit(benchmark::kMillisecond);

void PrintRatios()
{
    std::printf("\nProcessor time per second of sound, 16 voices of 44.1 kHz stereo 16-bit "
                "(0.01 is one percent of one processor)\n");
    std::printf("%-22s %10.5f\n", "mixer", g_mixSeconds);
    std::printf("%-22s %10.5f\n", "plain sum (limit)", g_sumSeconds);
    if (g_sumSeconds > 0)
    {
        std::printf("%-22s %10.2f\n", "mixer / plain sum", g_mixSeconds / g_sumSeconds);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios();
    return 0;
}
