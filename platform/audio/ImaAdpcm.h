#pragma once

// IMA ADPCM in the WAV layout, decoded to interleaved 16-bit frames. Each block starts with a
// header of 4 bytes a channel (the first sample and the step index); then come groups of 4 bytes a
// channel, 8 samples each, low nibble first.

#include <cstddef>
#include <cstdint>

namespace platform::audio
{

class ImaAdpcmDecoder
{
public:
    // channels 1 or 2; blockSize a multiple of 4 bytes a channel. Blocks also start again after
    // every streamLength bytes (0: no such wrap), where a stream is fed again from its start.
    void Reset(uint32_t channels, uint32_t blockSize, uint32_t streamLength);

    // The most frames that Decode writes for count bytes.
    static size_t MaxFrames(uint32_t channels, uint32_t count);
    // Decodes count more bytes of the stream into out; returns the frames written.
    size_t Decode(const uint8_t* bytes, uint32_t count, int16_t* out);

    // One sample from a nibble; predictor and index are the channel's state.
    static int16_t DecodeNibble(uint8_t nibble, int32_t& predictor, int32_t& index);

private:
    size_t TakeUnit(int16_t* out);
    // The end of the data: a mono group cut short still gives its samples.
    size_t TakePartialUnit(int16_t* out);

    uint32_t m_channels = 1;
    uint32_t m_blockSize = 4;
    uint32_t m_streamLength = 0;
    uint32_t m_blockPosition = 0;
    uint32_t m_streamPosition = 0;
    uint8_t m_unit[8] = {};
    uint32_t m_unitFill = 0;
    bool m_unitIsHeader = true;
    int32_t m_predictor[2] = {};
    int32_t m_index[2] = {};
};

} // namespace platform::audio
