#pragma once

// A level's module archive ("/World.dat", "/Info.dat", "/Objects.dat"), written by hand: the
// table of the base objects the module places, then one record per placed thing, in the shape
// its base object asks for (with animations or without).

#include "ResourceGroup.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace SampleData
{

using Properties = std::vector<std::pair<uint16_t, int32_t>>;

class ModuleWriter
{
public:
    explicit ModuleWriter(std::string name) : m_name(std::move(name)) {}

    const std::string& Name() const { return m_name; }

    // A thing whose base object has animations, at (x, y, z) from the module's origin, showing
    // animation 0 at frame 0.
    void Place(const std::string& baseObject, int x, int y, int z = 0,
               const Properties& properties = {});
    // A marker without animations: a rectangle of width x length at (x, y).
    void PlaceRegion(const std::string& baseObject, int x, int y, int width, int length,
                     const Properties& properties = {});
    // Floor tiles of the base object over the tiles (column, row) of the rectangle, inclusive.
    void PlaceFloor(const std::string& baseObject, int firstColumn, int firstRow, int lastColumn,
                    int lastRow);
    int RecordCount() const { return static_cast<int>(m_records.size()); }

    ResourceGroup::Members Members() const;

private:
    uint16_t BaseIndex(const std::string& baseObject);

    std::string m_name;
    std::vector<std::string> m_bases; // in order of first use
    std::vector<Bytes> m_records;
};

} // namespace SampleData
