/*
 * Makes sound samples from notes and packs them as a WAV file. PlayTune steps a phase through Wave
 * for each note and scales the result by loudness and by Envelope; Mix averages two such sample
 * lists, and WavFile puts the header in front of one. All of it is integer arithmetic, so the
 * order of multiplying and dividing is part of the result.
 */
#include "Tones.h"

#include <algorithm>

namespace SampleData
{

namespace
{

// One cycle of a sine wave approximated by two parabolas: phase 0 to 65535, -32768 to 32767.
int32_t Wave(uint32_t phase)
{
    // Bit 15 of the phase selects the negative half cycle. At the middle, 16384 * 16384 >> 13 is
    // 32768, one too many for 16 bits, hence the limit of 32767.
    const int32_t half = static_cast<int32_t>(phase & 0x7FFF);
    const int32_t value = std::min<int32_t>((half * (32768 - half)) >> 13, 32767);
    return (phase & 0x8000) != 0 ? -value : value;
}

// A soft start and end of 10 ms each, so that notes do not click.
int32_t Envelope(int index, int count)
{
    constexpr int kEdge = kSoundRate / 100;
    // A note shorter than both edges together rises and falls over half its length: 100 samples
    // give an edge of 50. With fewer than two samples there is no edge.
    const int edge = std::min(kEdge, count / 2);
    if (edge == 0)
    {
        return 256;
    }
    const int distance = std::min(index, count - 1 - index);
    return distance >= edge ? 256 : distance * 256 / edge;
}

void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
    {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

} // namespace

std::vector<int16_t> PlayTune(const std::vector<Note>& tune)
{
    std::vector<int16_t> samples;
    for (const Note& note : tune)
    {
        // The product must fit an int, which limits a note to about 97 seconds.
        const int count = note.milliseconds * kSoundRate / 1000;
        // Phase steps of 65536 per cycle.
        const uint32_t step = static_cast<uint32_t>(note.hertz) * 65536u / kSoundRate;
        // Each note starts at phase zero. At 440 hertz the step is 1307, rounded down, and Wave
        // uses only the low 16 bits, so the phase may grow past a cycle.
        uint32_t phase = 0;
        for (int index = 0; index < count; ++index)
        {
            // A rest still adds its samples, all zero, and so keeps its time.
            int32_t value = 0;
            if (note.hertz > 0)
            {
                // A little of the octave above makes it brighter than a bare sine.
                value = (Wave(phase) * 3 + Wave(phase * 2)) / 4;
                value = value * note.loudness / 100 * Envelope(index, count) / 256;
            }
            samples.push_back(static_cast<int16_t>(value));
            phase += step;
        }
    }
    return samples;
}

std::vector<int16_t> Mix(const std::vector<int16_t>& first, const std::vector<int16_t>& second)
{
    std::vector<int16_t> mixed(std::max(first.size(), second.size()), 0);
    for (size_t i = 0; i < mixed.size(); ++i)
    {
        const int32_t a = i < first.size() ? first[i] : 0;
        const int32_t b = i < second.size() ? second[i] : 0;
        // The sum is formed in 32 bits and halved, so two full-scale samples still fit. After the
        // shorter tune ends, the other stays at half loudness.
        mixed[i] = static_cast<int16_t>((a + b) / 2);
    }
    return mixed;
}

std::vector<uint8_t> WavFile(const std::vector<int16_t>& samples)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The size leaves out the first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
    // data chunk's header make 36.
    PutLittleEndian(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2); // PCM
    PutLittleEndian(out, 1, 2); // mono
    PutLittleEndian(out, kSoundRate, 4);
    PutLittleEndian(out, kSoundRate * 2, 4);
    PutLittleEndian(out, 2, 2);
    PutLittleEndian(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLittleEndian(out, dataBytes, 4);
    for (const int16_t sample : samples)
    {
        PutLittleEndian(out, static_cast<uint16_t>(sample), 2);
    }
    return out;
}

} // namespace SampleData
