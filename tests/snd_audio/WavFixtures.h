/*
 * Builds complete WAV files in memory as byte strings, so that tests need no files on disk. PcmWav
 * and AdpcmWav each make a format body and a data body and hand them to Riff, which adds ids,
 * sizes and padding. For ADPCM, EncodeAdpcm first turns samples into blocks and records in the
 * same pass what a decoder must give back; its result then goes to AdpcmWav with the same channel
 * count. Sizes in the headers can be overridden to make damaged files. Nothing is shared between
 * calls.
 */
#pragma once

// WAV files made by the tests: RIFF chunks, PCM files and IMA ADPCM files with the PCM twin that
// a correct decoder gives back.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace wav
{

// Low byte first, as RIFF files need, whatever the byte order of the machine: 0x1234 becomes 34
// 12.
inline void PutWord(std::string& out, uint16_t value)
{
    out.push_back(char(value & 0xff));
    out.push_back(char(value >> 8));
}

inline void PutDword(std::string& out, uint32_t value)
{
    // The low word goes first, so 0x12345678 becomes 78 56 34 12.
    PutWord(out, uint16_t(value & 0xffff));
    PutWord(out, uint16_t(value >> 16));
}

struct Chunk
{
    // Written as it stands, so it must be four characters long; "fmt " needs its trailing space.
    std::string id;
    std::string body;
    // The size written in the header; -1 writes the body's size.
    int64_t claimedSize = -1;
};

// "RIFF" size "WAVE" and the chunks, each padded to an even size. riffSize -1 writes the true one.
inline std::string Riff(const std::vector<Chunk>& chunks, int64_t riffSize = -1)
{
    // The form type is part of the body because the RIFF size counts it, but not the 8 bytes of
    // "RIFF" and the size itself.
    std::string body = "WAVE";
    for (const Chunk& chunk : chunks)
    {
        body += chunk.id;
        // A claimed size changes only this number; the body is still written whole, so a header
        // can promise more or less than there is.
        PutDword(body, uint32_t(chunk.claimedSize < 0 ? chunk.body.size() : chunk.claimedSize));
        body += chunk.body;
        // Goes by the real length, not the claimed one. A body of 3 bytes gets size 3 and takes up
        // 4; the extra byte counts in the RIFF size only.
        if (chunk.body.size() % 2 != 0)
        {
            body.push_back('\0');
        }
    }
    std::string file = "RIFF";
    PutDword(file, uint32_t(riffSize < 0 ? body.size() : riffSize));
    return file + body;
}

inline std::string FmtBody(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                           uint16_t blockAlign)
{
    std::string body;
    PutWord(body, format);
    PutWord(body, channels);
    PutDword(body, rate);
    // Bytes per second: 16-bit stereo at 8000 Hz has blocks of 4 bytes, which gives 32000.
    PutDword(body, rate * blockAlign);
    PutWord(body, blockAlign);
    PutWord(body, bits);
    return body;
}

// Sound bytes of interleaved samples: 16-bit signed, or 8-bit unsigned (the top byte).
inline std::string PcmBytes(const std::vector<int16_t>& samples, int bits)
{
    std::string bytes;
    for (const int16_t sample : samples)
    {
        if (bits == 16)
        {
            PutWord(bytes, uint16_t(sample));
        }
        else
        {
            // The shift keeps the top byte and 128 moves it to unsigned: -32768 becomes 0, silence
            // 128 and 5000 becomes 147.
            bytes.push_back(char(uint8_t((sample >> 8) + 128)));
        }
    }
    return bytes;
}

inline std::string PcmWav(int bits, int channels, int rate, const std::vector<int16_t>& samples,
                          const std::vector<Chunk>& after = {})
{
    std::vector<Chunk> chunks = {{"fmt ", FmtBody(1, uint16_t(channels), uint32_t(rate),
                                                  uint16_t(bits), uint16_t(channels * bits / 8))},
                                 {"data", PcmBytes(samples, bits)}};
    // The extra chunks follow the sound data, in the order given.
    chunks.insert(chunks.end(), after.begin(), after.end());
    return Riff(chunks);
}

// Interleaved frames of a sine on every channel (channel c is shifted by a quarter turn × c).
inline std::vector<int16_t> Sine(int frames, int channels, double cyclesPerFrame, int amplitude)
{
    std::vector<int16_t> samples;
    for (int frame = 0; frame < frames; ++frame)
    {
        for (int channel = 0; channel < channels; ++channel)
        {
            // cyclesPerFrame is the frequency divided by the sample rate: 0.01 at 8000 Hz is a
            // tone of 80 Hz.
            const double phase = 2 * M_PI * (cyclesPerFrame * frame + 0.25 * channel);
            // Rounded to the nearest value rather than cut toward zero. amplitude must not exceed
            // 32767, or the sample would not fit.
            samples.push_back(int16_t(std::lround(amplitude * std::sin(phase))));
        }
    }
    return samples;
}

// An independent IMA ADPCM encoder; it keeps the decoder's reconstruction as the twin.
class AdpcmEncoder
{
public:
    // The quantiser step for each index. Encode keeps index within 0 to 88, so the lookup never
    // leaves the table.
    static constexpr int kSteps[89] = {
        7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
        25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
        88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
        307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
        1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
        3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
        12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

    // Encodes one sample: the nibble, with the reconstruction in predictor.
    static uint8_t Encode(int sample, int& predictor, int& index)
    {
        // The whole sample uses the step from before index moves, as a decoder does. For example,
        // from predictor 0 and index 0 the step is 7; sample 10 gives nibble 6, predictor 10 and
        // index 6, so the next step is 13.
        const int step = kSteps[index];
        int difference = sample - predictor;
        uint8_t nibble = 0;
        if (difference < 0)
        {
            nibble = 8;
            difference = -difference;
        }
        // Summed from the same truncated shifts that a decoder adds up; one multiplication could
        // round differently and the twin would drift. The starting eighth of a step puts the
        // result in the middle of its interval.
        int reconstructed = step >> 3;
        if (difference >= step)
        {
            nibble |= 4;
            difference -= step;
            reconstructed += step;
        }
        if (difference >= step >> 1)
        {
            nibble |= 2;
            difference -= step >> 1;
            reconstructed += step >> 1;
        }
        if (difference >= step >> 2)
        {
            nibble |= 1;
            reconstructed += step >> 2;
        }
        predictor += (nibble & 8) ? -reconstructed : reconstructed;
        // The decoder limits its value to 16 bits as well, and later samples build on it, so the
        // clamp must be made here too.
        predictor = predictor < -32768 ? -32768 : predictor > 32767 ? 32767 : predictor;
        // Looked up without the sign bit: small differences lower the step by one index, large
        // ones raise it by up to 8.
        static constexpr int kIndexSteps[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
        index += kIndexSteps[nibble & 7];
        index = index < 0 ? 0 : index > 88 ? 88 : index;
        return nibble;
    }
};

struct AdpcmFixture
{
    std::string data;          // the blocks
    std::vector<int16_t> twin; // interleaved frames a decoder gives back
    uint16_t blockAlign = 0;
};

// Encodes interleaved frames in blocks of blockAlign bytes; the last block holds what is left,
// padded with its last frame to a whole byte (mono) or group of 8 frames (stereo).
inline AdpcmFixture EncodeAdpcm(std::vector<int16_t> samples, int channels, uint16_t blockAlign)
{
    AdpcmFixture fixture;
    fixture.blockAlign = blockAlign;
    // Each channel's 4-byte header already holds one frame, and the other bytes hold two samples
    // each: 256 bytes give 505 mono or 249 stereo frames. For stereo, blockAlign must be a
    // multiple of 8 so that full blocks hold whole groups.
    const size_t framesPerBlock = 1 + (blockAlign - 4 * channels) * 2 / channels;
    const size_t unitFrames = channels == 1 ? 2 : 8;
    size_t frames = samples.size() / channels;
    const size_t inLast = frames % framesPerBlock;
    // A last block of one frame is just its header and needs no padding. With 1001 mono frames in
    // blocks of 256 bytes, 496 are left; 495 after the header is odd, so one frame is added.
    if (inLast > 1 && (inLast - 1) % unitFrames != 0)
    {
        const size_t padding = unitFrames - (inLast - 1) % unitFrames;
        for (size_t pad = 0; pad < padding * channels; ++pad)
        {
            // The vector grows by one with each push, so looking back by channels copies the last
            // frame channel by channel.
            samples.push_back(samples[samples.size() - channels]);
        }
        frames += padding;
    }
    // Sized after the padding, because a decoder gives the padding frames back too.
    fixture.twin.resize(samples.size());
    int predictor[2] = {0, 0};
    // Carried on from block to block and stored in each header, whereas the predictor starts anew
    // from each block's first sample.
    int index[2] = {0, 0};
    for (size_t first = 0; first < frames; first += framesPerBlock)
    {
        const size_t count = std::min(framesPerBlock, frames - first);
        for (int channel = 0; channel < channels; ++channel)
        {
            // The first frame is stored exactly, so errors of the last block end here.
            predictor[channel] = samples[first * channels + channel];
            fixture.twin[first * channels + channel] = int16_t(predictor[channel]);
            PutWord(fixture.data, uint16_t(predictor[channel]));
            fixture.data.push_back(char(index[channel]));
            fixture.data.push_back('\0');
        }
        if (channels == 1)
        {
            for (size_t frame = 1; frame < count; frame += 2)
            {
                uint8_t byte = 0;
                for (size_t half = 0; half < 2; ++half)
                {
                    // The second half always exists: full mono blocks have an even number of
                    // frames after the header, and padding makes the last one so.
                    const size_t at = first + frame + half;
                    const uint8_t nibble =
                        AdpcmEncoder::Encode(samples[at], predictor[0], index[0]);
                    fixture.twin[at] = int16_t(predictor[0]);
                    // The earlier sample goes into the low nibble.
                    byte |= uint8_t(nibble << (4 * half));
                }
                fixture.data.push_back(char(byte));
            }
            continue;
        }
        // Stereo alternates 4 bytes of the left channel with 4 of the right, each covering 8
        // frames, so a block of 249 frames has 31 such groups.
        for (size_t group = 1; group < count; group += 8)
        {
            for (int channel = 0; channel < 2; ++channel)
            {
                uint8_t bytes[4] = {};
                for (size_t sample = 0; sample < 8; ++sample)
                {
                    const size_t at = (first + group + sample) * 2 + channel;
                    const uint8_t nibble =
                        AdpcmEncoder::Encode(samples[at], predictor[channel], index[channel]);
                    fixture.twin[at] = int16_t(predictor[channel]);
                    bytes[sample / 2] |= uint8_t(nibble << (4 * (sample % 2)));
                }
                fixture.data.append(reinterpret_cast<const char*>(bytes), 4);
            }
        }
    }
    return fixture;
}

inline std::string AdpcmWav(const AdpcmFixture& fixture, int channels, int rate)
{
    // 0x11 is the WAV format code of IMA ADPCM, with 4 bits a sample.
    std::string fmt = FmtBody(0x11, uint16_t(channels), uint32_t(rate), 4, fixture.blockAlign);
    // The size of the extension that follows: one word, the number of frames in a full block. It
    // uses the formula of EncodeAdpcm, so channels must match the encoding.
    PutWord(fmt, 2);
    PutWord(fmt, uint16_t(1 + (fixture.blockAlign - 4 * channels) * 2 / channels));
    return Riff({{"fmt ", fmt}, {"data", fixture.data}});
}

} // namespace wav
