/*
 * Turns short tunes into WAV files in the sound folder: the refill and powerup sounds first, then
 * a cry for each character group, each pitched higher than the one before. The first file that
 * cannot be written ends the run.
 */
#include "MatchSounds.h"

#include "CharacterArt.h"
#include "FrontEndData.h"
#include "Tones.h"

#include <cstdio>
#include <vector>

namespace SampleData
{

namespace
{

bool WriteSound(const std::string& path, const std::vector<Note>& tune)
{
    if (!WriteBytes(path, WavFile(PlayTune(tune))))
    {
        std::fprintf(stderr, "sampledata: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// A rising fanfare, pitched by the character's place among the seven.
std::vector<Note> CaptureCry(int place)
{
    const int base = 392 + 40 * place;
    // Multiplying before dividing keeps the steps exact: place 0 gives 392, 490, 588 and 784,
    // place 1 starts at 432.
    return {{base, 90, 80}, {base * 5 / 4, 90, 85}, {base * 3 / 2, 90, 90}, {base * 2, 220, 95}};
}

} // namespace

bool WriteMatchSounds(const std::string& root)
{
    const std::string folder = root + "/Sounds/";
    if (!WriteSound(folder + kRefillSound, {{660, 40, 80}, {880, 60, 85}}) ||
        !WriteSound(folder + kPowerupSound,
                    {{523, 50, 80}, {659, 50, 85}, {784, 50, 90}, {1047, 90, 90}}))
    {
        return false;
    }
    int place = 0;
    for (const std::string& group : CharacterGroups())
    {
        if (!WriteSound(folder + CaptureSoundFile(group), CaptureCry(place++)))
        {
            return false;
        }
    }
    return true;
}

} // namespace SampleData
