// Reference models for the Sprindle tests: pixel functions field by field, and the placement of
// sprite columns by each decoder, written from the tables of the library's contract rather than
// from its masked-shift arithmetic or its row walk.
#pragma once

#include "Sprindle.h"

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace SprindleTest
{

inline bool Is565Group(int group)
{
    return group % 2 == 1;
}

// F(s, d) of operation op, computed on each colour field with plain integer division.
uint16_t ReferencePixel(int op, bool is565, uint16_t s, uint16_t d);

// One sprite row as columns: a pixel, or nothing where the row is transparent.
using SpriteRow = std::vector<std::optional<uint16_t>>;

struct RowCode
{
    bool literal;
    int count; // 1 to 127
};

// Encodes one row from the given codes (pixels of literals taken from `pixels` in order).
void AppendRow(std::vector<uint8_t>& stream, const std::vector<RowCode>& codes,
               const std::vector<uint16_t>& pixels, uint8_t endCode = 0x80);

struct Sprite
{
    std::vector<uint8_t> stream;
    std::vector<SpriteRow> rows;
};

// Random rows with mixed run lengths (some of 127), 0x00 and 0x80 end codes, and 0x00-free
// literal counts; every row covers at most maxWidth columns.
Sprite RandomSprite(std::mt19937& random, int rowCount, int maxWidth, bool allowZeroEnd = true);

// A destination of 16-bit pixels with a wide random border, addressed by output pixel j of
// output row i relative to an origin inside it.
class Canvas
{
public:
    Canvas(int rows, int left, int right, uint32_t seed);

    uint8_t* Origin() { return reinterpret_cast<uint8_t*>(&m_pixels[Index(0, 0)]); }
    int32_t Pitch() const { return static_cast<int32_t>(m_stride * 2); }
    uint16_t& At(int row, int j) { return m_pixels[Index(row, j)]; }
    bool Contains(int row, int j) const;
    const std::vector<uint16_t>& Pixels() const { return m_pixels; }

private:
    size_t Index(int row, int j) const;

    int m_rows;
    int m_left;
    int m_right;
    size_t m_stride;
    std::vector<uint16_t> m_pixels;
};

enum class Form
{
    Plain,
    Mirrored,
    Half,
    HalfMirrored
};

struct DecodeCase
{
    Form form = Form::Plain;
    bool clipped = false;
    bool sheared = false;
    int rows = 1;
    int clipLeft = 0;
    int clipWidth = 0;
    int srcRowsPerRow = 1;
    int shear = 0;
};

int GroupOf(Form form, bool is565);

// Draws what the decoder of `decode` must draw into `canvas`, with operation op of the group.
void ReferenceDecode(const Sprite& sprite, const DecodeCase& decode, int op, bool is565,
                     Canvas& canvas);

} // namespace SprindleTest
