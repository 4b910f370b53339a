/*
 * Builds animations and base objects as bytes in memory and lets character tests place them in a
 * world and step them frame by frame. The constructor packs them into two archives, and the base
 * objects refer to their animations by path, so a member renamed in one list must be renamed in
 * the other. Placing goes by base object name, with separate methods for characters, movers and
 * walls. Stepping writes the global frame time and clock before each update, and the speed scale
 * is global too, so the fixture sets these itself.
 */
#include "CharacterFixture.h"

#include "characters/MovingObject.h"
#include "world/art/BaseObjectHandle.h"

#include "app/match/Game.h"
#include "characters/Character.h"

#include <string>
#include <vector>

namespace CharacterTest
{

namespace
{

// The paths of the members that CharacterBaseObjects names "hero" plus an id from 0 to 5; the two
// have to stay in step.
const char* const kHeroes[6] = {"c\\hero0.bobj", "c\\hero1.bobj", "c\\hero2.bobj",
                                "c\\hero3.bobj", "c\\hero4.bobj", "c\\hero5.bobj"};

// Gives each of the count frames the same image and exactly one box, so an animation without boxes
// can't be made here.
std::vector<IsoFrame> Frames(int count, const BBoxKey& box, const std::string& image = "")
{
    std::vector<IsoFrame> frames(static_cast<size_t>(count));
    for (IsoFrame& frame : frames)
    {
        frame.image = image;
        frame.boxes = {box};
    }
    return frames;
}

// The iso part follows directly after the animation's own bytes, and both are made from the same
// frames, so their frame counts agree.
Bytes Animation(const std::vector<IsoFrame>& frames, uint8_t playMode, uint8_t framesPerSecond)
{
    Bytes bytes = AnimBytes(frames, playMode, 64, 64, framesPerSecond);
    ImageTest::Append(bytes, IsoPartBytes(frames));
    return bytes;
}

std::vector<Member> CharacterAnimations()
{
    // One frame built directly, with no box added, since Frames would give it one.
    std::vector<IsoFrame> boxless(1);
    // At 10 frames a second the four frames of walk.anm last 400 ms; the three of idle.anm at 4 a
    // second last 750 ms. The idle animation is also the only one with play mode 0.
    return {
        {"still.anm", Animation(Frames(1, kCharacterBox), 1, 10)},
        {"walk.anm", Animation(Frames(4, kCharacterBox), 1, 10)},
        {"idle.anm", Animation(Frames(3, kCharacterBox), 0, 4)},
        {"effect.anm", Animation(Frames(2, kCharacterBox), 1, 10)},
        {"wide.anm", Animation(Frames(1, {0, -80, 0, 0, 16, 16, 32}), 1, 10)},
        {"boxless.anm", Animation(boxless, 1, 10)},
        {"picture.anm", Animation(Frames(1, kCharacterBox, "t\\floor.img"), 1, 10)},
        {"mover.anm", Animation(Frames(1, {0, 0, 0, 0, 16, 16, 16}), 1, 10)},
        {"thin.anm", Animation(Frames(1, {0, 0, 0, 0, 1, 1, 1}), 1, 10)},
    };
}

std::vector<Member> CharacterBaseObjects()
{
    const Bytes threeHits = IntKeyList({{Character::kMaxPaintHitsProperty, 3}});
    std::vector<Member> members;
    for (uint16_t id = 0; id < 6; ++id)
    {
        // The name serves both as the member's file name and as the object's name, so id 3 gives
        // "hero3.bobj" holding "hero3".
        const std::string name = "hero" + std::to_string(id);
        members.push_back({name + ".bobj", BaseObjectBytes("ClassTypeCharacter", name, id,
                                                           HeroAnimations(), threeHits)});
    }
    // Leaves out the property list, so this character has no entry for its maximum of paint hits.
    members.push_back(
        {"nomax.bobj", BaseObjectBytes("ClassTypeCharacter", "nomax", 0, HeroAnimations())});
    // The id 9 lies outside the 0 to 5 used by the heroes; the rest is as for a hero.
    members.push_back({"invalid.bobj", BaseObjectBytes("ClassTypeCharacter", "invalid", 9,
                                                       HeroAnimations(), threeHits)});
    members.push_back({"wide.bobj", BaseObjectBytes("ClassTypeCharacter", "wide", 1,
                                                    {{0, "c\\wide.anm"}}, threeHits)});
    members.push_back({"boxless.bobj", BaseObjectBytes("ClassTypeCharacter", "boxless", 2,
                                                       {{0, "c\\boxless.anm"}}, threeHits)});
    members.push_back({"picture.bobj", BaseObjectBytes("ClassTypeCharacter", "picture", 0,
                                                       {{0, "c\\picture.anm"}}, threeHits)});
    // Uses the same animation as picture.bobj but another class type, so the two can be compared
    // as character and stationary object.
    members.push_back({"picwall.bobj", BaseObjectBytes("ClassTypeStationaryObject", "picwall", 0,
                                                       {{0, "c\\picture.anm"}})});
    members.push_back({"mover.bobj", BaseObjectBytes("ClassTypeMovingObject", "mover", 0,
                                                     {{0, "c\\mover.anm"}})});
    members.push_back(
        {"thin.bobj", BaseObjectBytes("ClassTypeMovingObject", "thin", 0, {{0, "c\\thin.anm"}})});
    return members;
}

} // namespace

// Ids without an entry are 81 to 126, 130 to 144, 156, 165 and 166, and anything above 167. A test
// that needs one of these has to extend the list.
std::vector<AnimationEntry> HeroAnimations()
{
    std::vector<AnimationEntry> entries = {{0, "c\\still.anm"}};
    const auto add = [&entries](int first, int last, const char* name)
    {
        // The last id is included, so add(167, 167, ...) makes one entry and add(1, 64, ...) makes
        // 64.
        for (int id = first; id <= last; ++id)
        {
            entries.push_back({static_cast<uint16_t>(id), name});
        }
    };
    add(1, 64, "c\\walk.anm");
    add(65, 80, "c\\still.anm");
    add(127, 129, "c\\effect.anm");
    add(145, 152, "c\\walk.anm");
    add(153, 155, "c\\idle.anm");
    add(157, 164, "c\\still.anm");
    add(167, 167, "c\\effect.anm");
    return entries;
}

// The id indexes the table unchecked and must be from 0 to 5.
const char* HeroBase(int32_t id)
{
    return kHeroes[id];
}

CharacterFixture::CharacterFixture()
{
    m_resources.Archive("c.a", CharacterAnimations());
    m_resources.Archive("c.o", CharacterBaseObjects());
    WorldSpeedScale = 0.25f;
    WorldFrameTime = kFrameTime;
}

CharacterFixture::~CharacterFixture()
{
    // Puts the global scale back, so a test that changed it doesn't affect tests that run later
    // without this fixture.
    WorldSpeedScale = 0.25f;
}

Character* CharacterFixture::AddCharacter(const char* base, int32_t x, int32_t y)
{
    // The cast gives null when the object placed is not a Character. That is reported as a failure
    // but doesn't stop the test, so the caller still gets the null.
    auto* character = dynamic_cast<Character*>(Place(base, x, y));
    EXPECT_NE(character, nullptr) << base;
    if (character)
    {
        character->AddToWorld();
    }
    return character;
}

// Unlike AddCharacter and AddWall, this does not call AddToWorld; a test that needs the mover in
// the world makes that call itself.
MovingObject* CharacterFixture::AddMover(const char* base, int32_t x, int32_t y)
{
    auto* mover = dynamic_cast<MovingObject*>(Place(base, x, y));
    EXPECT_NE(mover, nullptr) << base;
    return mover;
}

DaubrixObject* CharacterFixture::AddWall(const char* base, int32_t x, int32_t y)
{
    DaubrixObject* wall = Place(base, x, y);
    // A wall that could not be placed is returned as null without a reported failure, so the
    // caller has to check.
    if (wall)
    {
        wall->AddToWorld();
    }
    return wall;
}

void CharacterFixture::Block(int32_t firstX, int32_t firstY, int32_t lastX, int32_t lastY,
                             uint16_t values)
{
    m_world->GetBlockingMap().SetValues(firstX, firstY, lastX, lastY, values);
}

// The stamp is raised before use, so no two updates made through here share one until it wraps.
// The clock moves on with each call, not each round: stepping two characters once each advances it
// by twice kFrameTime.
void CharacterFixture::Frame(Character* character)
{
    WorldFrameTime = kFrameTime;
    WorldClock += kFrameTime;
    character->Update(++m_stamp);
}

// A count of zero or less does nothing; otherwise the clock ends up count times kFrameTime further
// on.
void CharacterFixture::Frames(Character* character, int count)
{
    for (int frame = 0; frame < count; ++frame)
    {
        Frame(character);
    }
}

} // namespace CharacterTest
