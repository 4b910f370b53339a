/*
 * Writes a fixed set of short tunes as WAV files under "Sounds/". The list of names and the
 * writing both walk the same table, so the names handed out match the files written, in the same
 * order.
 */
#include "MenuSounds.h"

#include "FrontEndData.h"
#include "Tones.h"

namespace SampleData
{

namespace
{

struct BuiltInSample
{
    const char* file;
    std::vector<Note> tune;
};

// The row order is the order of the returned names, so a row moved here moves its slot too.
std::vector<BuiltInSample> BuiltInSamples()
{
    return {
        {"pop01.wav", {{880, 30, 90}, {1320, 40, 80}}},
        {"pop10.wav", {{660, 30, 90}, {990, 40, 80}}},
        {"pop11.wav", {{770, 30, 90}, {1150, 40, 80}}},
        {"splat01.wav", {{420, 40, 95}, {300, 50, 85}, {190, 80, 70}}},
        {"splat02.wav", {{360, 40, 95}, {250, 50, 85}, {160, 80, 70}}},
        {"splat03.wav", {{300, 40, 95}, {210, 50, 85}, {130, 90, 70}}},
        {"click01.wav", {{1500, 25, 70}}},
    };
}

} // namespace

std::vector<std::string> BuiltInSampleNames()
{
    std::vector<std::string> names;
    for (const BuiltInSample& sample : BuiltInSamples())
    {
        names.emplace_back(sample.file);
    }
    return names;
}

// Stops at the first file that fails; files written before it stay on disk.
bool WriteMenuSounds(const std::string& root)
{
    for (const BuiltInSample& sample : BuiltInSamples())
    {
        if (!WriteBytes(root + "/Sounds/" + sample.file, WavFile(PlayTune(sample.tune))))
        {
            return false;
        }
    }
    return true;
}

} // namespace SampleData
