/*
 * Builds a level's module archive in memory. Placing a thing turns it into finished record bytes
 * at once and enters its base object in a shared name table, which the record refers to by index.
 * Members() then puts the table and the records together, so it belongs after the last placement.
 */
#include "ModuleWriter.h"

#include "Sys/KSysKeyList.h"
#include "Sys/KSysMemFile.h"

#include <algorithm>
#include <cstring>

namespace SampleData
{

namespace
{

constexpr size_t kTextField = 64;
constexpr int kTileSize = 64;
constexpr int kRegionHeight = 64;

void Put8(Bytes& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
}

// Low byte first: 0x1234 becomes 34 12. Higher bits are dropped.
void Put16(Bytes& out, uint32_t value)
{
    Put8(out, value);
    Put8(out, value >> 8);
}

void Put32(Bytes& out, uint32_t value)
{
    Put16(out, value);
    Put16(out, value >> 16);
}

// The field has a fixed 64 bytes. Longer text is cut to 63, so at least one zero always ends it.
void PutText(Bytes& out, const std::string& text)
{
    char field[kTextField] = {};
    std::memcpy(field, text.data(), std::min(text.size(), kTextField - 1));
    out.insert(out.end(), field, field + kTextField);
}

// An empty property list still goes through the key list's writer, so a record without properties
// has its list in place too.
void PutKeyList(Bytes& out, const Properties& properties)
{
    Karvo::KSysKeyList list;
    for (const auto& [key, value] : properties)
    {
        list.SetInt(key, value);
    }
    Karvo::KSysMemFile file(64);
    list.Write(&file);
    out.insert(out.end(), file.GetBuffer(), file.GetBuffer() + file.GetLength());
}

} // namespace

// Returns the name's place in the table and appends it when new. Indices already stored in records
// depend on this order, so names must never be removed or sorted. The 16-bit index limits the
// table to 65536 names.
uint16_t ModuleWriter::BaseIndex(const std::string& baseObject)
{
    const auto found = std::find(m_bases.begin(), m_bases.end(), baseObject);
    if (found != m_bases.end())
    {
        return static_cast<uint16_t>(found - m_bases.begin());
    }
    m_bases.push_back(baseObject);
    return static_cast<uint16_t>(m_bases.size() - 1);
}

void ModuleWriter::Place(const std::string& baseObject, int x, int y, int z,
                         const Properties& properties)
{
    Bytes record;
    Put16(record, BaseIndex(baseObject));
    Put16(record, 0); // animation
    Put16(record, 0); // frame
    for (int field : {x, y, z})
    {
        // A negative coordinate keeps its low 16 bits in two's complement: -64 is written as C0
        // FF.
        Put16(record, static_cast<uint32_t>(field));
    }
    Put8(record, 0);
    PutKeyList(record, properties);
    m_records.push_back(std::move(record));
}

void ModuleWriter::PlaceRegion(const std::string& baseObject, int x, int y, int width, int length,
                               const Properties& properties)
{
    Bytes record;
    Put16(record, BaseIndex(baseObject));
    // The zero is z. Unlike Place, no animation and frame come before the position, and three
    // sizes follow it.
    for (int field : {x, y, 0, width, length, kRegionHeight})
    {
        Put16(record, static_cast<uint32_t>(field));
    }
    Put8(record, 0);
    PutKeyList(record, properties);
    m_records.push_back(std::move(record));
}

void ModuleWriter::PlaceFloor(const std::string& baseObject, int firstColumn, int firstRow,
                              int lastColumn, int lastRow)
{
    // Columns 2 to 4 give x = 128, 192 and 256. A last index below the first places nothing.
    for (int row = firstRow; row <= lastRow; ++row)
    {
        for (int column = firstColumn; column <= lastColumn; ++column)
        {
            Place(baseObject, column * kTileSize, row * kTileSize);
        }
    }
}

ResourceGroup::Members ModuleWriter::Members() const
{
    Bytes world;
    PutText(world, m_name);
    Put32(world, static_cast<uint32_t>(m_bases.size()));
    for (const std::string& base : m_bases)
    {
        PutText(world, base);
    }
    Bytes info;
    PutKeyList(info, {});
    Bytes objects;
    // The count has 16 bits, so a module can hold at most 65535 records.
    Put16(objects, static_cast<uint32_t>(m_records.size()));
    for (const Bytes& record : m_records)
    {
        objects.insert(objects.end(), record.begin(), record.end());
    }
    return {{"/World.dat", world}, {"/Info.dat", info}, {"/Objects.dat", objects}};
}

} // namespace SampleData
