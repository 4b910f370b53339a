#pragma once

// Shared by the world tests: the art of a small test group written into a resource folder, level
// files and module archives made by hand, a world over them, and the game object's fields reset
// for each test.

#include "../world_art/WorldTestSupport.h"

#include "world/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class DaubrixObject;

namespace WorldTest
{

// Records of "/Objects.dat": a base-object index and the record in the shape with animations
// (animation, frame, x, y, z, spare byte, properties) or without (x, y, z, width, length,
// height, spare byte, properties).
Bytes AnimatedRecord(uint16_t base, int16_t x, int16_t y, int16_t z = 0,
                     const Bytes& properties = EmptyKeyList(), uint16_t animation = 0,
                     uint16_t frame = 0);
Bytes PlainRecord(uint16_t base, int16_t x, int16_t y, int16_t width, int16_t length,
                  const Bytes& properties = EmptyKeyList());

// The three members of a module archive: "/World.dat" naming the base objects, an empty
// "/Info.dat" and "/Objects.dat" with the records.
std::vector<Member> ModuleMembers(const std::string& name, const std::vector<std::string>& bases,
                                  const std::vector<Bytes>& records);

// A plain 5-6-5 engine image of one colour, rows of width * 2 bytes.
Bytes PlainImageBytes(uint16_t width, uint16_t height, uint16_t pixel);

// Base objects of the test group "t", by resource name.
inline constexpr const char* kFloor = "t\\floor.bobj";          // one frame, 64 x 64
inline constexpr const char* kBlockedFloor = "t\\blocked.bobj"; // property 1 = 1
inline constexpr const char* kWater = "t\\water.bobj";          // 3 frames at 0 fps
inline constexpr const char* kBareFloor = "t\\bare.bobj";       // a floor without animations
inline constexpr const char* kBrokenFloor = "t\\broken.bobj";   // its animation is missing
inline constexpr const char* kWall = "t\\wall.bobj";            // 32 x 16 solid, kind-2 box
// A crate whose box reaches 32767 units east and one whose box has negative sizes.
inline constexpr const char* kLongCrate = "t\\longcrate.bobj";

inline constexpr const char* kBoundary = "t\\boundary.bobj"; // no animations
inline constexpr const char* kAnimatedBoundary = "t\\aboundary.bobj";
inline constexpr const char* kPatrol = "t\\patrol.bobj";
inline constexpr const char* kPaintSoapRegion = "t\\psregion.bobj";
inline constexpr const char* kPowerupRegion = "t\\puregion.bobj";
inline constexpr const char* kAnimatedRegion = "t\\aregion.bobj"; // a region with animations
inline constexpr const char* kFlag = "t\\flag.bobj";
inline constexpr const char* kUnknownType = "t\\unknown.bobj";
inline constexpr const char* kGrisby = "grisby\\grisby.bobj";
inline constexpr const char* kMrSprocket = "MrSprocket\\MrSprocket.bobj";
// Stepping and events: ids 0 (one frame), 1 (4 frames at 12 fps, loop), 2 (4 frames at 0 fps,
// loop), 3 (3 frames at 10 fps, once), 4 (4 frames at 10 fps, loop; frame 1 dispenses, frame 2
// fires), 5 (one frame), 89 (the overhead icon), 176 (the one-frame paint hit).
inline constexpr const char* kStepper = "t\\stepper.bobj";
// A stationary object without animation 176 or 89.
inline constexpr const char* kPlain = "t\\plain.bobj";
// One with the overhead icon but no animation 0.
inline constexpr const char* kIconOnly = "t\\icononly.bobj";

// A world over the test group's resource folder, with its levels in "Levels/" beside it. The game
// object's fields are reset before each test and the world is deleted after it.
class WorldFixture : public ::testing::Test
{
protected:
    WorldFixture();
    ~WorldFixture() override;

    // "Levels/<name>" of the given text.
    void LevelText(const std::string& name, const std::string& text) const;
    void Module(const std::string& file, const std::vector<std::string>& bases,
                const std::vector<Bytes>& records) const;
    // The folder argument of World::LoadLevel.
    std::string LevelsFolder() const;
    // A placed object of the base object, added to the world at (x, y).
    DaubrixObject* Place(const char* baseName, int32_t x, int32_t y);

    ResourceFixture m_resources;
    std::unique_ptr<World> m_world;
};

} // namespace WorldTest
