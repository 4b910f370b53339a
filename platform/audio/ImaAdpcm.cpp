/*
 * Turns a byte stream, fed in pieces of whatever size, into 16-bit samples. Decode gathers bytes
 * into units of 4 per channel and hands each full one to TakeUnit, which loads the channels' state
 * from a block header or runs DecodeNibble over a group. The partly filled unit, the positions and
 * the channels' state stay in the object between calls, so a piece may end in the middle of a
 * unit. Reset sets the layout and clears all of that for a new stream.
 */
#include "platform/audio/ImaAdpcm.h"

#include <algorithm>

namespace platform::audio
{

namespace
{

constexpr int16_t kStepSizes[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

constexpr int8_t kIndexSteps[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

constexpr int32_t kLastIndex = 88;

} // namespace

void ImaAdpcmDecoder::Reset(uint32_t channels, uint32_t blockSize, uint32_t streamLength)
{
    *this = ImaAdpcmDecoder();
    m_channels = std::clamp(channels, 1u, 2u);
    // A block holds at least its header, which is one unit.
    m_blockSize = std::max(blockSize, 4u * m_channels);
    m_streamLength = streamLength;
}

size_t ImaAdpcmDecoder::MaxFrames(uint32_t channels, uint32_t count)
{
    // Counts every unit as a full group of 8 frames. The 2 extra units cover one completed from
    // bytes an earlier call left and one cut short: 10 mono bytes give (2 + 2) * 8 = 32.
    return (size_t(count) / (4u * std::clamp(channels, 1u, 2u)) + 2) * 8;
}

int16_t ImaAdpcmDecoder::DecodeNibble(uint8_t nibble, int32_t& predictor, int32_t& index)
{
    // Each shift truncates on its own, and the first term is added even for nibble 0. Index 0 and
    // nibble 5 give 0 + 7 + 1 = 8, and the index moves to 4.
    const int32_t step = kStepSizes[index];
    int32_t difference = step >> 3;
    if (nibble & 4)
    {
        difference += step;
    }
    if (nibble & 2)
    {
        difference += step >> 1;
    }
    if (nibble & 1)
    {
        difference += step >> 2;
    }
    predictor += (nibble & 8) ? -difference : difference;
    predictor = std::clamp(predictor, int32_t(INT16_MIN), int32_t(INT16_MAX));
    // Keeps the next lookup inside the 89 steps.
    index = std::clamp(index + kIndexSteps[nibble & 7], int32_t(0), kLastIndex);
    return static_cast<int16_t>(predictor);
}

size_t ImaAdpcmDecoder::Decode(const uint8_t* bytes, uint32_t count, int16_t* out)
{
    const uint32_t unitSize = 4 * m_channels;
    size_t frames = 0;
    for (uint32_t offset = 0; offset < count; ++offset)
    {
        if (m_unitFill == 0)
        {
            // Settled at the unit's first byte, since m_blockPosition has moved on by the time the
            // unit is full.
            m_unitIsHeader = m_blockPosition == 0;
        }
        m_unit[m_unitFill++] = bytes[offset];
        ++m_streamPosition;
        if (m_unitFill == unitSize)
        {
            frames += TakeUnit(out + frames * m_channels);
        }
        if (++m_blockPosition == m_blockSize)
        {
            m_blockPosition = 0;
        }
        // Comes after the full-unit step, so a stream that ends on a unit boundary leaves nothing
        // for TakePartialUnit. The next byte then starts a header even if the last block was
        // short.
        if (m_streamLength != 0 && m_streamPosition == m_streamLength)
        {
            frames += TakePartialUnit(out + frames * m_channels);
            m_blockPosition = 0;
            m_streamPosition = 0;
        }
    }
    return frames;
}

size_t ImaAdpcmDecoder::TakeUnit(int16_t* out)
{
    m_unitFill = 0;
    if (m_unitIsHeader)
    {
        for (uint32_t channel = 0; channel < m_channels; ++channel)
        {
            const uint8_t* header = m_unit + 4 * channel;
            m_predictor[channel] = static_cast<int16_t>(header[0] | header[1] << 8);
            // The index comes straight from the data, so it is limited before DecodeNibble uses
            // it.
            m_index[channel] = std::min<int32_t>(header[2], kLastIndex);
            out[channel] = static_cast<int16_t>(m_predictor[channel]);
        }
        return 1;
    }
    for (uint32_t channel = 0; channel < m_channels; ++channel)
    {
        const uint8_t* group = m_unit + 4 * channel;
        for (int sample = 0; sample < 8; ++sample)
        {
            const uint8_t nibble = (group[sample / 2] >> ((sample & 1) * 4)) & 0x0f;
            // A group holds 8 samples of one channel, so they are spread out to interleave with
            // the other's.
            out[sample * m_channels + channel] =
                DecodeNibble(nibble, m_predictor[channel], m_index[channel]);
        }
    }
    return 8;
}

size_t ImaAdpcmDecoder::TakePartialUnit(int16_t* out)
{
    const uint32_t fill = m_unitFill;
    m_unitFill = 0;
    // A cut header sets no state, and a cut stereo unit lacks some of the second channel's bytes;
    // both are dropped.
    if (fill == 0 || m_unitIsHeader || m_channels != 1)
    {
        return 0;
    }
    for (uint32_t sample = 0; sample < fill * 2; ++sample)
    {
        const uint8_t nibble = (m_unit[sample / 2] >> ((sample & 1) * 4)) & 0x0f;
        out[sample] = DecodeNibble(nibble, m_predictor[0], m_index[0]);
    }
    return fill * 2;
}

} // namespace platform::audio
