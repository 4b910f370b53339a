#pragma once

// Shared by the character tests: the art of a small character group "c" beside the world
// fixture's test group, characters and moving objects placed in a world, scripted controllers,
// and frames of a fixed length.

#include "../world/WorldFixture.h"

#include "characters/Controller.h"

#include <cstdint>
#include <functional>
#include <vector>

class Character;
class MovingObject;

namespace CharacterTest
{

using namespace WorldTest;

// The frame length every character test runs at.
inline constexpr uint32_t kFrameTime = 20;
// The characters' footprint from their position, 16 x 16 and 32 high.
inline constexpr BBoxKey kCharacterBox = {0, 0, 0, 0, 16, 16, 32};

// Base objects of the group "c".
// A character of id 0 to 5 (property 0: 3 paint hits) with every animation a character uses:
// 0, 65 to 80 and 157 to 164 one frame; 1 to 64 and 145 to 152 four frames looping at 10 fps;
// 153 to 155 three frames once at 4 fps; 127, 128, 129 and 167 two frames looping at 10 fps.
const char* HeroBase(int32_t id);
// Every animation id a character uses, over the group's animations.
std::vector<AnimationEntry> HeroAnimations();
inline constexpr const char* kNoMaximumHero = "c\\nomax.bobj"; // id 0 without property 0
inline constexpr const char* kInvalidHero = "c\\invalid.bobj"; // type number 9
inline constexpr const char* kWideHero = "c\\wide.bobj"; // id 1, its box 80 left of its position
inline constexpr const char* kBoxlessHero = "c\\boxless.bobj"; // id 2, frames without boxes
inline constexpr const char* kPictureHero = "c\\picture.bobj"; // id 0, a 64 x 64 image
inline constexpr const char* kPictureWall = "c\\picwall.bobj"; // static, 16 x 16, 64 x 64 image
inline constexpr const char* kMover = "c\\mover.bobj";         // moving object, 16 x 16 x 16
inline constexpr const char* kThinMover = "c\\thin.bobj";      // moving object, 1 x 1 x 1

// Takes the actions a test queues; its update answers what the test sets and can run a step of
// a script before the character reads its queue.
class ScriptedController : public Controller
{
public:
    bool Update() override
    {
        ++updates;
        if (script)
        {
            script(*this);
        }
        return skipFrame;
    }

    int updates = 0;
    bool skipFrame = false;
    std::function<void(ScriptedController&)> script;
};

class CharacterFixture : public WorldFixture
{
protected:
    CharacterFixture();
    ~CharacterFixture() override;

    // A character of the base placed at (x, y) and entered into the world.
    Character* AddCharacter(const char* base, int32_t x, int32_t y);
    Character* AddHero(int32_t id, int32_t x, int32_t y)
    {
        return AddCharacter(HeroBase(id), x, y);
    }
    // A moving object placed at (x, y), not in the grid.
    MovingObject* AddMover(const char* base, int32_t x, int32_t y);
    // A static object placed at (x, y) and entered into the world.
    DaubrixObject* AddWall(const char* base, int32_t x, int32_t y);
    // Marks the values in the blocking cells of the inclusive range.
    void Block(int32_t firstX, int32_t firstY, int32_t lastX, int32_t lastY, uint16_t values);

    // One frame of kFrameTime for the character.
    void Frame(Character* character);
    void Frames(Character* character, int count);

    uint16_t m_stamp = 0;
};

} // namespace CharacterTest
