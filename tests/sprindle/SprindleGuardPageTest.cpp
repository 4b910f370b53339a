// Run operations and decoders beside inaccessible memory: a run reads only its own source pixels
// (none for a count of 0, black and the darkenings) and writes only its own destination pixels;
// every decoder reads exactly its rows (twice the rows at half size, rows x N sheared, with the
// walk after the last drawn row) and never past them, so one row fewer makes it touch the guard
// page.
#include "SprindleDecoderCall.h"
#include "SprindleLibrary.h"
#include "SprindleReference.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using namespace SprindleTest;

// Pages with an inaccessible page on each side: Low() is the first readable byte, High() one past
// the last; Inaccessible() is an address in the page before Low().
class GuardedPages
{
public:
    explicit GuardedPages(size_t bytes)
    {
        m_page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        m_readable = (bytes + m_page - 1) / m_page * m_page;
        m_size = m_readable + 2 * m_page;
        void* map =
            mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED)
            throw std::runtime_error("mmap failed");
        m_map = static_cast<uint8_t*>(map);
        if (mprotect(m_map, m_page, PROT_NONE) != 0 ||
            mprotect(m_map + m_page + m_readable, m_page, PROT_NONE) != 0)
            throw std::runtime_error("mprotect failed");
    }
    GuardedPages(const GuardedPages&) = delete;
    GuardedPages& operator=(const GuardedPages&) = delete;
    ~GuardedPages() { munmap(m_map, m_size); }

    uint8_t* Low() const { return m_map + m_page; }
    uint8_t* High() const { return Low() + m_readable; }
    uint8_t* Inaccessible() const { return m_map + m_page / 2; }

private:
    uint8_t* m_map = nullptr;
    size_t m_page = 0;
    size_t m_readable = 0;
    size_t m_size = 0;
};

// Bytes placed so that the last one is followed by an inaccessible page.
class GuardedBytes
{
public:
    explicit GuardedBytes(const std::vector<uint8_t>& bytes) : m_pages(bytes.size())
    {
        m_data = m_pages.High() - bytes.size();
        if (!bytes.empty())
            std::memcpy(m_data, bytes.data(), bytes.size());
    }

    const uint8_t* Data() const { return m_data; }

private:
    GuardedPages m_pages;
    uint8_t* m_data = nullptr;
};

bool IsMirroredGroup(int group)
{
    return group % 4 >= 2;
}

bool IsHalfGroup(int group)
{
    return group >= 4;
}

// The destination pixels a run writes: its width in pixels.
int WrittenWidth(int group, int count, int parity)
{
    return IsHalfGroup(group) ? (parity + count) / 2 : count;
}

// Where source pixel i of a run goes, in pixels from the lowest pixel the run writes; -1 when the
// pixel is not drawn.
int SlotOf(int group, int count, int parity, int i)
{
    int offset = i;
    if (IsHalfGroup(group))
    {
        if ((parity + i) % 2 == 0)
            return -1;
        offset = (parity + i) / 2;
    }
    return IsMirroredGroup(group) ? WrittenWidth(group, count, parity) - 1 - offset : offset;
}

TEST(SprindleGuardPage, LongestRunReadsOnlyItsOwnPixels)
{
    std::vector<uint8_t> pixels(254);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i);
    const GuardedBytes source(pixels);
    for (int index = 0; index < SPRINDLE_TABLE_SIZE; ++index)
    {
        for (int parity = 0; parity <= 1; ++parity)
        {
            std::vector<uint16_t> dest(300);
            const bool mirrored = (index / SPRINDLE_OPS_PER_GROUP) % 4 >= 2;
            RunState run{source.Data(), reinterpret_cast<uint8_t*>(&dest[mirrored ? 299 : 1]),
                         parity};
            Apply(SprindleTest::Sprindle().table[index], run, 127);
            EXPECT_EQ(run.src, source.Data() + 254) << "entry " << index;
        }
    }
}

// A count of 0 reads and writes nothing: source and destination may lie in inaccessible memory.
TEST(SprindleGuardPage, CountZeroTouchesNeitherSourceNorDestination)
{
    const GuardedPages pages(1);
    const uint8_t* src = pages.Inaccessible() + 1;
    uint8_t* dst = pages.Inaccessible() + 64;
    for (int index = 0; index < SPRINDLE_TABLE_SIZE; ++index)
    {
        for (int parity = 0; parity <= 1; ++parity)
        {
            RunState run{src, dst, parity};
            Apply(SprindleTest::Sprindle().table[index], run, 0);
            EXPECT_EQ(run.src, src) << "entry " << index;
            EXPECT_EQ(run.dst, dst) << "entry " << index;
            EXPECT_EQ(run.parity, parity) << "entry " << index;
        }
    }
}

// Black and the darkenings use the source only as a shape: they never read it, so it may lie in
// inaccessible memory, and the source position still moves past the whole run.
TEST(SprindleGuardPage, BlackAndDarkeningNeverReadTheSource)
{
    const GuardedPages pages(1);
    const uint8_t* src = pages.Inaccessible() - 300;
    std::mt19937 random(17);
    for (int group = 0; group < SPRINDLE_GROUP_COUNT; ++group)
    {
        for (int op : {SPRINDLE_OP_BLACK, SPRINDLE_OP_DARKEN_THREE_QUARTERS,
                       SPRINDLE_OP_DARKEN_HALF, SPRINDLE_OP_DARKEN_THREE_EIGHTHS})
        {
            for (int count = 1; count <= 127; ++count)
            {
                const int parity = count % 2;
                std::vector<uint16_t> dest(140);
                for (uint16_t& pixel : dest)
                    pixel = static_cast<uint16_t>(random());
                std::vector<uint16_t> expected = dest;
                const int width = WrittenWidth(group, count, parity);
                const int low = 6;
                for (int i = 0; i < count; ++i)
                {
                    const int slot = SlotOf(group, count, parity, i);
                    if (slot >= 0)
                    {
                        uint16_t& d = expected[static_cast<size_t>(low + slot)];
                        d = ReferencePixel(op, Is565Group(group), 0, d);
                    }
                }
                uint8_t* at = reinterpret_cast<uint8_t*>(
                    &dest[static_cast<size_t>(IsMirroredGroup(group) ? low + width : low)]);
                RunState run{src, at, parity};
                Apply(Entry(group, op), run, count);
                ASSERT_EQ(dest, expected)
                    << "group " << group << " op " << op << " count " << count;
                ASSERT_EQ(run.src, src + 2 * count);
            }
        }
    }
}

// Every entry, every length, the source at every byte alignment and the destination at every
// 2-byte alignment, the end of the run (for the mirrored groups, the lowest pixel written) up to
// 15 bytes from an inaccessible page and exactly against it at offset 0: the wide words of a run
// and its tails are all checked against the reference, and the bytes between the run's end and
// the guard page keep their values.
TEST(SprindleGuardPage, EveryLengthAtEveryAlignmentWithItsEndAgainstAGuardPage)
{
    constexpr int kMargin = 24; // pixels checked on the far side of a run's start
    const GuardedPages source(1);
    const GuardedPages dest(1);
    std::mt19937 random(23);
    std::vector<uint16_t> pixels(127);
    std::vector<uint16_t> under(127);
    for (int i = 0; i < 127; ++i)
    {
        pixels[static_cast<size_t>(i)] = static_cast<uint16_t>(random());
        under[static_cast<size_t>(i)] = static_cast<uint16_t>(random());
    }
    auto filler = [](size_t byte) { return static_cast<uint8_t>(0x5A ^ (byte * 37)); };
    std::vector<uint8_t> expected;
    for (int index = 0; index < SPRINDLE_TABLE_SIZE; ++index)
    {
        const int group = index / SPRINDLE_OPS_PER_GROUP;
        const int op = index % SPRINDLE_OPS_PER_GROUP;
        const bool mirrored = IsMirroredGroup(group);
        std::vector<uint16_t> result(127);
        for (int i = 0; i < 127; ++i)
            result[static_cast<size_t>(i)] =
                ReferencePixel(op, Is565Group(group), pixels[static_cast<size_t>(i)],
                               under[static_cast<size_t>(i)]);
        for (int parity = 0; parity <= (IsHalfGroup(group) ? 1 : 0); ++parity)
        {
            for (int count = 1; count <= 127; ++count)
            {
                const int width = WrittenWidth(group, count, parity);
                const size_t span = 2 * static_cast<size_t>(width);
                for (int srcOffset = 0; srcOffset < 16; ++srcOffset)
                {
                    uint8_t* src = source.High() - srcOffset - 2 * count;
                    std::memcpy(src, pixels.data(), 2 * static_cast<size_t>(count));
                    for (int dstOffset = 0; dstOffset < 16; dstOffset += 2)
                    {
                        // The checked window: the written span, the gap to the guard page and a
                        // margin on the other side.
                        const size_t window = span + dstOffset + 2 * kMargin;
                        uint8_t* first = mirrored ? dest.Low() : dest.High() - window;
                        uint8_t* low =
                            mirrored ? dest.Low() + dstOffset : dest.High() - dstOffset - span;
                        for (size_t b = 0; b < window; ++b)
                            first[b] = filler(b);
                        for (int i = 0; i < count; ++i)
                        {
                            const int slot = SlotOf(group, count, parity, i);
                            if (slot >= 0)
                                std::memcpy(low + 2 * slot, &under[static_cast<size_t>(i)], 2);
                        }
                        RunState run{src, mirrored ? low + span : low, parity};
                        Apply(Entry(group, op), run, count);

                        auto where = [&]
                        {
                            return "entry " + std::to_string(index) + " count " +
                                   std::to_string(count) + " parity " + std::to_string(parity) +
                                   " source offset " + std::to_string(srcOffset) +
                                   " destination offset " + std::to_string(dstOffset);
                        };
                        ASSERT_EQ(run.src, src + 2 * count) << where();
                        ASSERT_EQ(run.dst, mirrored ? low : low + span) << where();
                        ASSERT_EQ(run.parity, IsHalfGroup(group) ? (parity + count) % 2 : parity)
                            << where();
                        expected.resize(window);
                        for (size_t b = 0; b < window; ++b)
                            expected[b] = filler(b);
                        for (int i = 0; i < count; ++i)
                        {
                            const int slot = SlotOf(group, count, parity, i);
                            if (slot >= 0)
                                std::memcpy(&expected[static_cast<size_t>(low - first) + 2 * slot],
                                            &result[static_cast<size_t>(i)], 2);
                        }
                        ASSERT_EQ(std::memcmp(first, expected.data(), window), 0) << where();
                    }
                }
            }
        }
    }
}

std::vector<DecodeCase> AllDecoders()
{
    std::vector<DecodeCase> cases;
    for (int form = 0; form < 4; ++form)
    {
        for (int variant = 0; variant < 4; ++variant)
        {
            // 4 rows, clip 3 + 5, 3 source rows per row, shear 1
            cases.push_back(
                {static_cast<Form>(form), (variant & 1) != 0, (variant & 2) != 0, 4, 3, 5, 3, 1});
        }
    }
    return cases;
}

std::string Describe(const DecodeCase& c)
{
    return "form " + std::to_string(static_cast<int>(c.form)) + " clipped " +
           std::to_string(c.clipped) + " sheared " + std::to_string(c.sheared);
}

void DrawFrom(const DecodeCase& c, const uint8_t* src)
{
    Canvas canvas(c.rows, 300, 300, 5);
    CallDecoder(c, src, canvas.Origin(), canvas.Pitch(), Entry(GroupOf(c.form, false), 0));
}

TEST(SprindleGuardPage, EveryDecoderReadsExactlyItsRows)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::mt19937 random(11);
    for (const DecodeCase& c : AllDecoders())
    {
        const int rows = RowsRead(c);
        const Sprite sprite = RandomSprite(random, rows, 40);
        const GuardedBytes exact(sprite.stream);
        DrawFrom(c, exact.Data());

        // The same stream without its last row: the decoder must reach past it.
        std::vector<uint8_t> shorter = RandomSprite(random, rows - 1, 40).stream;
        const GuardedBytes cut(shorter);
        EXPECT_DEATH(DrawFrom(c, cut.Data()), "") << Describe(c);
    }
}

// A sprite from rows of codes, literal pixels numbered from 0x0100 on.
Sprite SpriteOf(const std::vector<std::vector<RowCode>>& rows)
{
    Sprite sprite;
    uint16_t next = 0x0100;
    for (const std::vector<RowCode>& codes : rows)
    {
        std::vector<uint16_t> pixels;
        SpriteRow columns;
        for (const RowCode& code : codes)
        {
            for (int i = 0; i < code.count; ++i)
            {
                if (code.literal)
                    pixels.push_back(next++);
                columns.push_back(code.literal ? std::optional<uint16_t>(pixels.back())
                                               : std::nullopt);
            }
        }
        AppendRow(sprite.stream, codes, pixels);
        sprite.rows.push_back(std::move(columns));
    }
    return sprite;
}

BlitterSpan CopyThroughPointer(const uint8_t* src, uint8_t* dst, int32_t count, int32_t* parity)
{
    return Entry(SPRINDLE_GROUP_NORMAL_565, SPRINDLE_OP_COPY)(src, dst, count, parity);
}

BlitterSpan MirroredCopyThroughPointer(const uint8_t* src, uint8_t* dst, int32_t count,
                                       int32_t* parity)
{
    return Entry(SPRINDLE_GROUP_MIRRORED_565, SPRINDLE_OP_COPY)(src, dst, count, parity);
}

// The full-size decoders read the codes after a literal run before they need them, but never
// past the end code of the last row: whatever codes end the last row, a stream that ends at an
// inaccessible page draws as it should, with the operation inlined and through a pointer the
// decoder does not know.
TEST(SprindleGuardPage, FullSizeDecodersReadNothingPastTheLastEndCode)
{
    const std::vector<std::vector<RowCode>> lastRows = {
        {},
        {{true, 3}},
        {{false, 2}},
        {{true, 2}, {false, 3}},
        {{false, 1}, {true, 1}},
        {{true, 1}, {true, 20}},
        {{false, 4}, {false, 5}},
        {{false, 4}, {false, 5}, {true, 9}},
    };
    const std::vector<RowCode> before = {{false, 1}, {true, 5}, {false, 2}, {true, 17}};
    for (const std::vector<RowCode>& last : lastRows)
    {
        for (int rowCount = 1; rowCount <= 3; ++rowCount)
        {
            std::vector<std::vector<RowCode>> rows(static_cast<size_t>(rowCount - 1), before);
            rows.push_back(last);
            const Sprite sprite = SpriteOf(rows);
            const GuardedBytes stream(sprite.stream);
            for (Form form : {Form::Plain, Form::Mirrored})
            {
                const bool mirrored = form == Form::Mirrored;
                for (bool clipped : {false, true})
                {
                    const DecodeCase c{form, clipped, false, rowCount, 1, 30};
                    for (RunOp op : {Entry(GroupOf(form, true), SPRINDLE_OP_COPY),
                                     Entry(GroupOf(form, true), SPRINDLE_OP_BLEND_HALF),
                                     mirrored ? &MirroredCopyThroughPointer : &CopyThroughPointer})
                    {
                        const int refOp = op == Entry(GroupOf(form, true), SPRINDLE_OP_BLEND_HALF)
                                              ? SPRINDLE_OP_BLEND_HALF
                                              : SPRINDLE_OP_COPY;
                        Canvas expected(rowCount, 64, 64, 3);
                        Canvas actual = expected;
                        ReferenceDecode(sprite, c, refOp, true, expected);
                        CallDecoder(c, stream.Data(), actual.Origin(), actual.Pitch(), op);
                        EXPECT_EQ(actual.Pixels(), expected.Pixels())
                            << "last row of " << last.size() << " codes, " << rowCount
                            << " rows, form " << static_cast<int>(form) << " clipped " << clipped;
                    }
                }
            }
        }
    }
}

TEST(SprindleGuardPage, ClippedHalfSizeWithZeroWidthReadsNothing)
{
    const GuardedBytes nothing({});
    for (Form form : {Form::Half, Form::HalfMirrored})
    {
        for (bool sheared : {false, true})
        {
            DecodeCase c{form, true, sheared, 3, 2, 0, 2, 1};
            Canvas canvas(3, 8, 8, 1);
            const std::vector<uint16_t> before = canvas.Pixels();
            CallDecoder(c, nothing.Data(), canvas.Origin(), canvas.Pitch(),
                        Entry(GroupOf(form, false), 0));
            EXPECT_EQ(canvas.Pixels(), before);
        }
    }
}

} // namespace
