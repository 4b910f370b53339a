/*
 * Works out with plain integer division what a sprite draw should give, and builds the random
 * sprites and canvases to draw with. ReferencePixel splits both pixels into colour fields, sends
 * each pair through ResultField, which passes the shades on to ShadeField, and packs the results.
 * RandomSprite produces each row twice, as bytes through AppendRow and as plain columns, and
 * ReferenceDecode reads just the columns, so it shares no stream parsing with the decoders under
 * test. Canvas turns signed pixel positions into vector indices and throws on a position outside
 * its border.
 */
#include "SprindleReference.h"

#include <stdexcept>

namespace SprindleTest
{
namespace
{

struct Field
{
    int shift;
    int bits;
};

// Fields run from the highest to the lowest. The three 5-5-5 fields leave bit 15 uncovered, so
// ReferencePixel has to restore it separately.
constexpr Field kFields555[3] = {{10, 5}, {5, 5}, {0, 5}};
constexpr Field kFields565[3] = {{11, 5}, {5, 6}, {0, 5}};

// Each quotient is truncated on its own, so the terms must not be merged into one fraction. Step 3
// with c = 31 gives 31 - 3 - 1 = 27, while 31 * 13 / 16 would give 25.
int ShadeField(int k, int c)
{
    switch (k)
    {
    case 1:
        return c - c / 16;
    case 2:
        return c - c / 8;
    case 3:
        return c - c / 8 - c / 16;
    case 4:
        return c - c / 4;
    case 5:
        return c - c / 4 - c / 16;
    case 6:
        return c - c / 4 - c / 8;
    case 7:
        return c / 2 + c / 16;
    case 8:
        return c / 2;
    case 9:
        return c / 2 - c / 16;
    case 10:
        return c / 2 - c / 8;
    case 11:
        return c / 4 + c / 16;
    case 12:
        return c / 4;
    case 13:
        return c / 4 - c / 16;
    case 14:
        return c / 4 - c / 8;
    case 15:
        return c / 16;
    }
    throw std::logic_error("no such shade step");
}

// Operations 0 and 1 never get here, because ReferencePixel answers them first. The separate
// truncations lose low bits: op 2 with s = d = 31 gives 15 + 7 + 7 = 29, not 31.
int ResultField(int op, int s, int d)
{
    if (op == 2)
        return d / 2 + d / 4 + s / 4;
    if (op == 3)
        return d / 2 + s / 2;
    if (op == 4)
        return s / 2 + s / 4 + d / 4;
    if (op >= 5 && op <= 19)
        return ShadeField(op - 4, s);
    if (op == 20)
        return d / 2 + d / 4;
    if (op == 21)
        return d / 2;
    if (op == 22)
        return d / 4 + d / 8;
    throw std::logic_error("no such operation");
}

// Copy and the shades that subtract from the source (steps 1 to 6) keep its bit 15 in 5-5-5.
bool KeepsSourceBit15(int op)
{
    return op == 0 || (op >= 5 && op <= 10);
}

} // namespace

uint16_t ReferencePixel(int op, bool is565, uint16_t s, uint16_t d)
{
    if (op == 0)
        return s;
    if (op == 1)
        return 0;
    const Field* fields = is565 ? kFields565 : kFields555;
    unsigned result = 0;
    for (int f = 0; f < 3; ++f)
    {
        const unsigned mask = (1u << fields[f].bits) - 1;
        const int cs = static_cast<int>((s >> fields[f].shift) & mask);
        const int cd = static_cast<int>((d >> fields[f].shift) & mask);
        const int r = ResultField(op, cs, cd);
        // A result wider than its field would spill into the neighbouring colour when shifted, so
        // it stops the test instead.
        if (r < 0 || static_cast<unsigned>(r) > mask)
            throw std::logic_error("field out of range");
        result |= static_cast<unsigned>(r) << fields[f].shift;
    }
    // In 5-5-5, op 5 on 0xFFFF turns each field from 31 to 30, giving 0x7BDE, and the source's bit
    // 15 makes it 0xFBDE. In 5-6-5 that bit already belongs to the top field.
    if (!is565 && KeepsSourceBit15(op))
        result |= s & 0x8000u;
    return static_cast<uint16_t>(result);
}

// A count must stay within 1 to 127: a literal count of 0 would read as the end code 0x00, and 128
// would set the bit that marks a transparent run. Five transparent columns become the single byte
// 0x85; five literals become 0x05 and ten pixel bytes, low byte first.
void AppendRow(std::vector<uint8_t>& stream, const std::vector<RowCode>& codes,
               const std::vector<uint16_t>& pixels, uint8_t endCode)
{
    size_t next = 0;
    for (const RowCode& code : codes)
    {
        stream.push_back(static_cast<uint8_t>(code.literal ? code.count : 0x80 | code.count));
        if (!code.literal)
            continue;
        for (int i = 0; i < code.count; ++i)
        {
            const uint16_t pixel = pixels.at(next++);
            stream.push_back(static_cast<uint8_t>(pixel & 0xFF));
            stream.push_back(static_cast<uint8_t>(pixel >> 8));
        }
    }
    stream.push_back(endCode);
}

Sprite RandomSprite(std::mt19937& random, int rowCount, int maxWidth, bool allowZeroEnd)
{
    Sprite sprite;
    std::uniform_int_distribution<int> shortRun(1, 9);
    std::uniform_int_distribution<int> anyRun(1, 127);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> pixel(0, 0xFFFF);
    for (int r = 0; r < rowCount; ++r)
    {
        std::vector<RowCode> codes;
        std::vector<uint16_t> pixels;
        SpriteRow columns;
        const int width = std::uniform_int_distribution<int>(0, maxWidth)(random);
        while (static_cast<int>(columns.size()) < width)
        {
            const bool literal = percent(random) < 55;
            int count = percent(random) < 15 ? anyRun(random) : shortRun(random);
            // The loop runs only while columns are missing, so the cut count is still at least 1
            // and the row ends at exactly `width`. A width of 0 leaves a row of just its end code.
            count = std::min(count, width - static_cast<int>(columns.size()));
            codes.push_back({literal, count});
            for (int i = 0; i < count; ++i)
            {
                if (literal)
                {
                    pixels.push_back(static_cast<uint16_t>(pixel(random)));
                    columns.push_back(pixels.back());
                }
                else
                {
                    columns.push_back(std::nullopt);
                }
            }
        }
        const uint8_t end = (allowZeroEnd && percent(random) < 30) ? 0x00 : 0x80;
        AppendRow(sprite.stream, codes, pixels, end);
        sprite.rows.push_back(std::move(columns));
    }
    return sprite;
}

// m_pixels is sized from m_stride, which therefore has to stay declared before it. Equal seeds and
// sizes give equal contents, so two canvases can be compared after drawing.
Canvas::Canvas(int rows, int left, int right, uint32_t seed)
    : m_rows(rows), m_left(left), m_right(right), m_stride(static_cast<size_t>(left + right)),
      m_pixels(static_cast<size_t>(rows) * m_stride)
{
    std::mt19937 random(seed);
    for (uint16_t& p : m_pixels)
        p = static_cast<uint16_t>(random());
}

bool Canvas::Contains(int row, int j) const
{
    return row >= 0 && row < m_rows && j >= -m_left && j < m_right;
}

size_t Canvas::Index(int row, int j) const
{
    if (!Contains(row, j))
        throw std::out_of_range("pixel outside the canvas");
    return static_cast<size_t>(row) * m_stride + static_cast<size_t>(j + m_left);
}

int GroupOf(Form form, bool is565)
{
    return 2 * static_cast<int>(form) + (is565 ? 1 : 0);
}

namespace
{

bool IsHalf(Form form)
{
    return form == Form::Half || form == Form::HalfMirrored;
}

bool IsMirrored(Form form)
{
    return form == Form::Mirrored || form == Form::HalfMirrored;
}

// Unsheared half size reads the odd rows 1, 3, 5. Sheared half size doubles the step instead: with
// srcRowsPerRow 2, output row 3 reads row 12.
int SourceRowOf(const DecodeCase& decode, int outputRow)
{
    if (decode.sheared)
        return outputRow * decode.srcRowsPerRow * (IsHalf(decode.form) ? 2 : 1);
    return IsHalf(decode.form) ? 2 * outputRow + 1 : outputRow;
}

// Rounds down for negative values too: -3 gives -2, where plain division would give -1.
int FloorHalf(int value)
{
    return value >= 0 ? value / 2 : -((1 - value) / 2);
}

} // namespace

// Column c of a row (the sheared column: the sprite column plus the row's offset) lands at output
// pixel j; half size draws the columns where the parity is 1.
void ReferenceDecode(const Sprite& sprite, const DecodeCase& decode, int op, bool is565,
                     Canvas& canvas)
{
    if (decode.clipped && IsHalf(decode.form) && decode.clipWidth == 0)
        return;
    int carriedParity = 0; // unclipped sheared half size carries the parity across rows
    for (int i = 0; i < decode.rows; ++i)
    {
        const SpriteRow& row = sprite.rows.at(static_cast<size_t>(SourceRowOf(decode, i)));
        int offset = 0;
        if (decode.sheared)
            offset = (IsMirrored(decode.form) ? decode.rows - 1 - i : i) * decode.shear;
        const int parity = (decode.sheared && !decode.clipped) ? carriedParity : 0;
        for (int x = 0; x < static_cast<int>(row.size()); ++x)
        {
            const int c = x + offset;
            int j;
            if (IsHalf(decode.form))
            {
                if (((parity + c) & 1) == 0)
                    continue;
                // The clip counts output pixels, so its bounds are doubled to compare with
                // columns. With clipLeft 3 and clipWidth 50, columns 6 to 105 pass; column 7 lands
                // at j = 0 and column 105 at j = 49.
                if (decode.clipped &&
                    (c < 2 * decode.clipLeft || c >= 2 * (decode.clipLeft + decode.clipWidth)))
                    continue;
                j = FloorHalf(parity + c) - (decode.clipped ? decode.clipLeft : 0);
            }
            else
            {
                if (decode.clipped &&
                    (c < decode.clipLeft || c >= decode.clipLeft + decode.clipWidth))
                    continue;
                j = c - (decode.clipped ? decode.clipLeft : 0);
            }
            // Mirrored output starts just left of the origin: j = 0 becomes -1.
            if (IsMirrored(decode.form))
                j = -1 - j;
            if (!row[static_cast<size_t>(x)])
                continue;
            uint16_t& d = canvas.At(i, j);
            d = ReferencePixel(op, is565, *row[static_cast<size_t>(x)], d);
        }
        // The row's full width counts, transparent columns included. Parity 0, offset 1 and 4
        // columns carry 1 into the next row.
        carriedParity = (parity + offset + static_cast<int>(row.size())) % 2;
    }
}

} // namespace SprindleTest
