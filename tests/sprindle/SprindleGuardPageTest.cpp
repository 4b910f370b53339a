// Sources that end exactly at the end of readable memory: every decoder reads exactly its rows
// (twice the rows at half size, rows x N sheared, with the walk after the last drawn row) and
// never past them; one row fewer makes it touch the guard page.
#include "SprindleDecoderCall.h"
#include "SprindleLibrary.h"
#include "SprindleReference.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

namespace
{

using namespace SprindleTest;

// Bytes placed so that the last one is followed by an inaccessible page.
class GuardedBytes
{
public:
    explicit GuardedBytes(const std::vector<uint8_t>& bytes)
    {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t readable = (bytes.size() + page - 1) / page * page + page;
        m_size = readable + page;
        void* map =
            mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED)
            throw std::runtime_error("mmap failed");
        m_map = static_cast<uint8_t*>(map);
        if (mprotect(m_map + readable, page, PROT_NONE) != 0)
            throw std::runtime_error("mprotect failed");
        m_data = m_map + readable - bytes.size();
        if (!bytes.empty())
            std::memcpy(m_data, bytes.data(), bytes.size());
    }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    ~GuardedBytes() { munmap(m_map, m_size); }

    const uint8_t* Data() const { return m_data; }

private:
    uint8_t* m_map = nullptr;
    uint8_t* m_data = nullptr;
    size_t m_size = 0;
};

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
